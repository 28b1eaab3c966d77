#pragma once
// The rows of a name-list or directory page written into the store, every
// row as it stands; what the page does not edit is passed as zeros.

#include "framework/grid.h"

void WriteGroupNameRows(const fw::GridView& g);
void WriteClassNameRows(const fw::GridView& g);
void WritePhraseRows(const fw::GridView& g);
void WriteNaisenRows(const fw::GridView& g);
void WriteTokubanRows(const fw::GridView& g);
void WriteWirelessRows(const fw::GridView& g);
