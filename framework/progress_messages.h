#pragma once
// The messages with which long operations move the bars of the progress
// windows, and the titles by which they find those windows. lParam is
// always 0.

#include "framework/types.h"

namespace fw {

inline constexpr unsigned WM_PRG_POS = WM_USER + 100;    // wParam: bar position; above the maximum fills the bar
inline constexpr unsigned WM_PRG_START = WM_USER + 101;  // wParam: position where the current step starts
inline constexpr unsigned WM_PRG_END = WM_USER + 102;    // wParam: position where it ends
inline constexpr unsigned WM_PRG_RANGE = WM_USER + 103;  // wParam: the count that completes the step
inline constexpr unsigned WM_PRG_STEP = WM_USER + 104;   // wParam: the count done within the step

// The position that fills any bar at the end of an operation.
inline constexpr int PRG_FULL = 999;
// The step range while the size of a step is not yet known.
inline constexpr int PRG_RANGE_UNKNOWN = 2147483647;

// Titles (CP932) of the windows that understand these messages.
inline constexpr char kComStsTitle[] = "\x83\x66\x81\x5b\x83\x5e\x92\xca\x90\x4d\x8e\xc0\x8d\x73\x92\x86";  // データ通信実行中
inline constexpr char kFileMakeTitle[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x8d\xec\x90\xac\x92\x86";  // ファイル作成中
inline constexpr char kLogGetTitle[] = "\x8e\xe5\x91\x95\x92\x75\x83\x8d\x83\x4f\x8e\xe6\x93\xbe\x92\x86";  // 主装置ログ取得中

}  // namespace fw
