#pragma once
// The name tables that the editor, the name-list files and the transfer
// conversion read and write one entry at a time.
//
//   table               entries x bytes     index                 accessors
//   addinfo_text        999 x 21            0..998 (phrase - 1)   sys_addinfo_set / _get
//   trunk_grp_name      16 x 13             0..15 (group - 1)     sys_OutSideGroup_set / _get
//   partner_class_name  30 x 15             0..29 (class - 1)     sys_PartnerClassification_set / _get
//   ansmsg_name         300 x 21            1..300                SetAnsmsgName / GetAnsmsgName
//   tenant_name         48 x 17             1..48                 SetTenantName / GetTenantName
//   service_name        48 x 100 x 21       group 1..48, 1..100   SetServiceName / GetServiceName
//
// The first three feed the main unit's display and clean what they store:
// ',', '"', '\\', '<' and '>' become blanks and a double-byte character cut
// at the end of the field is dropped. The last three store a text as given.
// An index outside its table answers 0 and changes nothing.

#include "datastore/store_records.h"

// Store one name, cleaning the record's text in place. With single 0 (the
// editor rewrites a whole list from index 0 up) index 0 of the group and
// class tables clears the whole table first, and a phrase index that is a
// multiple of 100 clears the 100 phrases from it; with single 1 (the CSV
// imports) only the entry changes. 1 when stored.
int sys_addinfo_set(int index, T_ADDINFO_MESSAGE* rec, int single);
int sys_OutSideGroup_set(int index, T_CONAME* rec, int single);
int sys_PartnerClassification_set(int index, T_AITENAME_APL* rec, int single);

// Copy the stored name up to its NUL into the record (the caller zeroes it),
// '"' as a blank. 1 when read.
int sys_addinfo_get(int index, T_ADDINFO_MESSAGE* rec);
int sys_OutSideGroup_get(int index, T_CONAME* rec);
int sys_PartnerClassification_get(int index, T_AITENAME_APL* rec);

// Clear the entry and copy the text into it: 1 when stored; a text longer
// than the entry's width (20, 16, 20 bytes) leaves the entry empty and
// answers 0.
int SetAnsmsgName(int n, const char* text);
int SetTenantName(int n, const char* text);
int SetServiceName(int group, int n, const char* text);

// Copy the whole entry (21, 17, 21 bytes) into dst; 1 when read.
int GetAnsmsgName(int n, char* dst);
int GetTenantName(int n, char* dst);
int GetServiceName(int group, int n, char* dst);

// Zeroes the phrase table.
void addinfo_clear();

// Zeroes the restriction and rejection tables, the partner-class and
// outside-line group names and the wireless call-button names (the reset).
void clear_name_tables();
