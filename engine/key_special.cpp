// Keys of list entry, multi-part read, character entry, the clear command
// (0007) and the confirmed programmes. Not built yet: each of these keys
// refuses the entry as a refused line does (error line "--P", ENTRY_IDLE).

#include "engine/key_entry.h"

void list_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void list_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void list_read_next(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void list_full_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void list_full_back(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void more_read(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void char_high_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void char_low_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void char_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void char_full_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void clear_code_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void clear_code_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void clear_code_back(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void clear_answer_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void clear_answer_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void clear_answer_back(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void range_value_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void range_value_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void range_ask(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void range_answer_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void range_answer_end(T_TERM_REC* rec) { term_entry_error(rec, 1); }
