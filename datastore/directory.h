#pragma once
// The extension directory and the call-button names of the wireless
// extensions.
//
// icm_rows: 2,000 rows in the layout of T_ICMNAME_APL; row n for port n
// (kind 1, extensions and virtual extensions) and row 1000 + f for function
// number f (kind 0). Only the reading and the name are read from a row: the
// number is the programme value of the port (0082) or function (0081), read
// back through the command-text driver.
//
// wireless_rows: a T_WIRELESSNAME_APL row per port number 0..756, of which
// only the eight call-button names are stored.

#include "datastore/store_records.h"

// Function number 0..990 valid for the model (kind 0 of the directory): 0,
// else -1.
int icm_no_check(int n);
// Port number valid for the model (kind 1 of the directory): 0, else -1.
int icm_no_check_b(int n);

// Reads directory entry n of kind 0 (function) or any other kind (port) into
// rec: the three fields are cleared, the number is read back through
// terminal 1 ("*0081nnn#" / "*0082nnn#", up to four characters from
// position 9 of the reply, up to its 'c'), reading and name from the row.
// -1 when n fails the check of its kind (or rec is null), else 1.
int eah_tel_get_ko(int kind, int n, T_ICMNAME_APL* rec);
// Stores the record's number, reading and name as entry n: the name is
// cleaned and a dangling lead byte cut; a reading holding a double-byte
// character is stored empty, one holding 0x80 or 0xA0 keeps the stored
// reading; in the number ',' becomes a blank and a blank a NUL. The record's
// texts are cleaned in place. -1 when n fails the check, else 1.
int eah_tel_set_ko(int kind, int n, T_ICMNAME_APL* rec);

// Reads the button names of wireless port `port` and its directory number
// and name into rec (zeroed first). 0 when the port is no wireless
// extension of the model, else 1.
int sys_Wireless_get(int port, T_WIRELESSNAME_APL* rec);
// Stores the eight button names, each cleaned in place as a directory name
// and cut to 7 bytes when its eighth byte is a dangling lead byte. The third
// argument is not used. 0 when the port is no wireless extension, else 1.
int sys_Wireless_set(int port, T_WIRELESSNAME_APL* rec, int unused);
