// Keys of the memory-address commands (0023, 0024) and of data print.
// Not built yet: each of these keys refuses the entry as a refused line does
// (error line "--P", ENTRY_IDLE).

#include "engine/key_entry.h"

void mem_addr_first(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_addr_digit(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_addr_next(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_addr_prev(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_data_first(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_data_second(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_data_write(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void mem_restart(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_stop(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_event(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_paper_done(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_paper_event(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_abandon(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_last_event(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_last_paper_event(T_TERM_REC* rec) { term_entry_error(rec, 1); }
void print_stop_event(T_TERM_REC* rec) { term_entry_error(rec, 1); }
