// The key-entry state machine of programme mode.

#include "engine/key_entry.h"

#include <cstring>

#include "engine/hooks.h"
#include "image/image.h"

// Shared by all tasks and zero at start; term_init_ports hands each entry on with its index.
std::uint16_t port_state_tbl[port_state_count] = {};
T_PRINT_CTX print_ctx[print_ctx_count] = {};

// print_ctx_index serves both arrays, so print_opt must have one byte for each context.
static_assert(image_size::print_opt == print_ctx_count);

namespace {

constexpr std::uint8_t result_mark = 0xFF;  // result_shown while a result is shown
constexpr std::uint8_t printer_class = 11;  // terminal class that prints
constexpr std::uint8_t mark_wide = 20;      // a read this long keeps write_pos on the 'c'

// Programmes whose address field takes '*' and '#' as dial characters, and
// those whose value does (keyed as 'A' and 'B').
constexpr std::uint16_t code_0080 = 10080;
constexpr std::uint16_t code_0081 = 10081;
constexpr std::uint16_t code_0206 = 10206;
constexpr std::uint16_t code_9211 = 9211;
constexpr std::uint16_t code_9274 = 9274;

// The key is read from the running task's row at each call and is not passed along, so a handler
// can call another handler for the same key.
std::uint16_t key_code() { return rd16(chan_row() + chan_key_code); }
std::uint16_t cur_terminal() { return rd16(chan_row() + chan_cur_terminal); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char line_at(const T_TERM_REC* rec, int pos) {
    // Outside the text a blank is returned. Callers rely on this when they look at write_pos - 1,
    // which is -1 on an empty line.
    return (pos >= 0 && pos < prog_text_len) ? rec->prog_line[pos] : ' ';
}
void blank_at(T_TERM_REC* rec, int pos) {
    if (pos >= 0 && pos < prog_text_len) rec->prog_line[pos] = ' ';
}
// One position back, blanking it.
void step_back(T_TERM_REC* rec) {
    // At the start of the line there is nothing to take back, and write_pos, being unsigned, must
    // not go below 0.
    if (rec->write_pos == 0) return;
    --rec->write_pos;
    blank_at(rec, rec->write_pos);
}

std::uint16_t line_code(const T_TERM_REC* rec) {
    // The number is three digits long, or four when prog_is_4digit says so, and starts at position
    // 0.
    return prog_code(rec, static_cast<std::uint8_t>(3 + prog_is_4digit(rec)), 0);
}

// The key as the character it writes: 'A' and 'B' stand for '*' and '#' in
// the dial fields of the programmes that have them.
char key_char(bool dial_field) {
    const std::uint16_t code = key_code();
    if (dial_field && code == key_code_dial_star) return '*';
    if (dial_field && code == key_code_dial_hash) return '#';
    return static_cast<char>(code);
}

std::uint8_t fields_total(const T_PROG_REC& r) {
    return static_cast<std::uint8_t>(prog_addr_count(r) + prog_value_count(r));
}

// Backspace at a field boundary or inside a field. The first field gives
// back the last programme digit; a later field gives back its separator and
// the previous field's last digit in one step.
void entry_back(T_TERM_REC* rec) {
    // A shown result is not editable; the next digit replaces it as a whole.
    if (rec->result_shown != 0) return;
    if (rec->field_digits > 0) {
        step_back(rec);
        --rec->field_digits;
        return;
    }
    if (rec->field_no <= 1) {
        rec->field_no = 0;
        // Steps over the '=' and onto the last programme digit. With three digits write_pos goes
        // from 4 to 2, with four from 5 to 3. Only the digit is blanked, so the '=' stays in place
        // for when the number is completed again.
        rec->write_pos = rec->write_pos >= 2 ? static_cast<std::uint8_t>(rec->write_pos - 2) : 0;
        blank_at(rec, rec->write_pos);
        rec->entry_state = prog_is_4digit(rec) ? ENTRY_PROG_NO4 : ENTRY_PROG_NO;
        return;
    }
    const T_PROG_REC& r = term_line_rec(rec);
    --rec->field_no;
    step_back(rec);
    // With "12," as the first field of a three-digit programme, write_pos goes from 7 to 6 (comma
    // gone), then to 5 ('2' gone), and one digit remains counted. A comma directly before means
    // the previous field is empty, so no digit is removed and field_digits stays 0.
    if (line_at(rec, rec->write_pos - 1) != ',') {
        step_back(rec);
        rec->field_digits = term_entry_digits_back(rec);
    }
    // Going back over the '-' leaves the value part, so the state has to follow into the address
    // part.
    if (rec->field_no == prog_addr_count(r)) rec->entry_state = ENTRY_ADDRESS;
}

// The PRINT key runs only on a printing terminal, outside a print, for a
// programme that can be printed; otherwise the key is ignored.
bool print_gate(T_TERM_REC* rec) {
    if (term_print_allowed() && prog_printable(rec) != 0) return true;
    // Reports the key as not taken. The PRINT handlers just return after a refusal.
    term_key_reset(rec);
    return false;
}

// Four blanks in place of a number mark an index that the step keys pass over.
bool no_step_text(std::uint16_t index) { return std::memcmp(prog_no_text[index], "    ", 4) == 0; }

// The line starts with a whole programme number followed by '='.
bool line_has_prog_no(const T_TERM_REC* rec) {
    const char* l = rec->prog_line;
    if (is_digit(l[0]) && is_digit(l[1]) && is_digit(l[2]) && l[3] == '=') return true;
    return (l[0] == '0' || l[0] == '9') && is_digit(l[1]) && is_digit(l[2]) && is_digit(l[3]) && l[4] == '=';
}

// Ends a pending data print of the terminal: print state 0, and the
// print-ended event queued when the terminal has print options.
void print_end_pending(std::uint16_t terminal) {
    T_PRINT_CTX& ctx = print_ctx_of(terminal);
    // The state is reset whether or not options are set; only the queued event depends on them.
    ctx.state = 0;
    if (print_opt_bits(terminal) != 0) key_queue_push(key_print_ended);
}

}  // namespace

// ---- the key event ----

void term_key_event() {
    std::uint8_t* row = chan_row();
    T_TERM_REC* rec = term_rec_of(rd16(row + chan_key_terminal));
    // A terminal without a record cannot handle the key, so it is reported as neither taken nor
    // having a result.
    if (rec == nullptr) {
        wr16(row + chan_key_taken, 0);
        wr16(row + chan_key_result, 0);
        return;
    }
    const std::uint8_t state = term_state_of(rec);
    const std::uint8_t cls = term_event_of();
    // These defaults must be written before the handler runs: an ignored key sets both back to 0
    // through term_key_reset, and a store raises the result to 2 through term_mark_stored.
    wr16(row + chan_key_taken, 1);
    wr16(row + chan_key_result, 1);
    term_key_table[state][cls](rec);
    // Applied after every handled key, so handlers need not keep scroll themselves. With write_pos
    // 25 the scroll is 5; up to 20 it is 0.
    rec->scroll = rec->write_pos > 20 ? static_cast<std::uint8_t>(rec->write_pos - 20) : 0;
}

std::uint8_t term_state_of(const T_TERM_REC* rec) {
    // Row of the first step of each kind, and the number of steps it has.
    static constexpr std::uint8_t base[12] = {0, 1, 3, 4, 6, 9, 14, 17, 21, 22, 23, 27};
    // The high four bits of entry_state are the kind, the low four the step. State 0x42 gives 6 +
    // 2 = row 8. Each base is the sum of the steps before it, so a new step shifts every later
    // base and the rows of term_key_table.
    static constexpr std::uint8_t steps[12] = {1, 2, 1, 2, 3, 5, 3, 4, 1, 1, 4, 7};
    const std::uint8_t kind = rec->entry_state >> 4;
    const std::uint8_t step = rec->entry_state & 0x0F;
    // An unknown kind or step falls back to row 0, the idle row, and so cannot index past the
    // table.
    if (kind >= 12 || step >= steps[kind]) return 0;
    return static_cast<std::uint8_t>(base[kind] + step);
}

std::uint8_t term_event_of() {
    const std::uint16_t code = key_code();
    // Digits and the letters A to F are recognised by their character code; the other classes have
    // one code each, except the two step keys.
    if (code >= '0' && code <= '9') return KEY_DIGIT;
    if (code >= 'A' && code <= 'F') return KEY_LETTER;
    switch (code) {
    case '*': return KEY_STAR;
    case '#': return KEY_HASH;
    case key_code_mem_forward: return KEY_MEM_FORWARD;
    case key_code_mem_back: return KEY_MEM_BACK;
    case key_code_mem_restart: return KEY_MEM_RESTART;
    case key_code_backspace: return KEY_BACKSPACE;
    case key_code_print: return KEY_PRINT;
    // Both directions share one column. term_prog_step reads the key code again to tell them
    // apart.
    case key_code_prog_prev:
    case key_code_prog_next: return KEY_PROG_STEP;
    default: return KEY_OTHER;
    }
}

// ---- common steps ----

void term_key_reset(T_TERM_REC*) {
    // Also the table's entry for an ignored key, which is why it takes a record it does not use.
    std::uint8_t* row = chan_row();
    wr16(row + chan_key_taken, 0);
    wr16(row + chan_key_result, 0);
}

void term_entry_error(T_TERM_REC* rec, std::uint8_t code) {
    // The entry is lost: the line becomes "--P" or "--c" and the state idle. '*' starts a new
    // entry; the step keys do nothing because the line no longer begins with a programme number.
    std::memset(rec->prog_line, ' ', prog_line_len);
    rec->write_pos = 0;
    rec->prog_line[0] = '-';
    rec->prog_line[1] = '-';
    rec->prog_line[2] = code == 1 ? 'P' : 'c';
    rec->entry_state = ENTRY_IDLE;
}

std::uint8_t term_entry_digits_back(const T_TERM_REC* rec) {
    std::uint8_t n = 0;
    // Counts leftwards from write_pos until something that is no digit, such as ',', '-' or '='.
    // In "200=12,34" with write_pos 9 the answer is 2.
    for (int pos = rec->write_pos - 1; pos >= 2 && n < prog_line_len && is_digit(line_at(rec, pos)); --pos) ++n;
    return n;
}

const T_PROG_REC& term_line_rec(const T_TERM_REC* rec) {
    // More than a lookup: it also sets prog_cur_index and prog_digit_shift from the line. Handlers
    // call it before they read or store, so that both match the programme on this line.
    prog_cur_index = prog_index_of_line(rec);
    prog_digit_shift = prog_is_4digit(rec);
    return prog_def_table[prog_cur_index];
}

std::uint8_t term_field_min(const T_PROG_REC& r, std::uint8_t k) {
    // Fields are numbered from 1 here and from 0 in the programme record. Outside 1..6 the minimum
    // is 0 and, in term_field_max, the maximum 16.
    return (k >= 1 && k <= 6) ? prog_field_min(r, static_cast<std::uint8_t>(k - 1)) : 0;
}

std::uint8_t term_field_max(const T_PROG_REC& r, std::uint8_t k) {
    return (k >= 1 && k <= 6) ? prog_field_max(r, static_cast<std::uint8_t>(k - 1)) : 16;
}

bool term_put(T_TERM_REC* rec, char c) {
    if (prog_line_put(rec, c) != 0) return true;
    // By the time false is returned the line has been wiped and the state is idle. A caller must
    // return at once, or it would put its own state over the error.
    term_entry_error(rec, 1);
    return false;
}

void term_erase_result(T_TERM_REC* rec) {
    if (rec->result_shown == 0) return;
    // Rewinds to field_start and blanks everything behind it, so the new entry overwrites the
    // result and not the fields before it.
    rec->write_pos = rec->field_start;
    rec->result_shown = 0;
    for (int pos = rec->write_pos; pos < prog_line_len; ++pos) rec->prog_line[pos] = ' ';
}

void term_addr_close(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Remembers where the field begins that entry returns to after a result. This must happen
    // before field_digits is cleared: two digits ending at write_pos 8 give field_start 6.
    if (rec->field_no == r.cont)
        rec->field_start = rec->write_pos >= rec->field_digits ? static_cast<std::uint8_t>(rec->write_pos - rec->field_digits) : 0;
    rec->field_digits = 0;
    if (rec->field_no != prog_addr_count(r)) {
        if (!term_put(rec, ',')) return;
    } else {
        if (!term_put(rec, '-')) return;
        // After the last address field the '-' is written and the programme record decides what
        // follows: no value, a character code, a list or ordinary values. A list also needs
        // field_start, as its values begin right behind the '-'.
        if (prog_value_count(r) == 0) {
            rec->entry_state = ENTRY_NO_FIELDS;
        } else if (r.special_id == 2) {
            rec->entry_state = ENTRY_CHAR_HIGH;
        } else if (r.special_id == 5) {
            rec->field_start = rec->write_pos;
            rec->entry_state = ENTRY_LIST_VALUE;
        } else {
            rec->entry_state = ENTRY_VALUE;
        }
    }
    // Not reached when the separator had no room, so an error leaves field_no unchanged.
    ++rec->field_no;
}

bool term_read(T_TERM_REC* rec, std::uint8_t mark) {
    const std::uint8_t start = rec->write_pos;
    // prog_get writes the value at write_pos and moves it on; the length is found by comparing
    // with start afterwards.
    const PROG_SET_RESULT r = prog_get(rec);
    if (r != prog_ok) {
        term_entry_error(rec, r);
        return false;
    }
    // Fewer than 20 characters count as short. Modes 1 and 2 treat longer values differently, mode
    // 3 does not.
    const bool short_value = rec->write_pos < start + mark_wide;
    switch (mark) {
    case 1:
        // 'c' behind the value; a long value keeps write_pos on it.
        if (rec->write_pos >= prog_text_len) {
            term_entry_error(rec, 1);
            return false;
        }
        rec->prog_line[rec->write_pos] = 'c';
        // After a long value write_pos stays on the 'c', so the scroll computed from it does not
        // move one further.
        if (short_value) ++rec->write_pos;
        return true;
    // A long value gets no 'c' in this mode, and that still counts as success.
    case 2: return !short_value || term_put(rec, 'c');
    case 3: return term_put(rec, 'c');
    default: return true;
    }
}

bool term_store(T_TERM_REC* rec) {
    // No room for the 'P' behind the line: refused before anything is stored.
    if (rec->write_pos >= prog_text_len) {
        term_entry_error(rec, 1);
        return false;
    }
    const PROG_SET_RESULT r = prog_set(rec);
    if (r != prog_ok) {
        term_entry_error(rec, r);
        return false;
    }
    // The 'P' is added only after the handler has accepted and stored the line; term_put has room
    // for it because of the check above.
    return term_put(rec, 'P');
}

void term_continue(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Without a field to return to, the entry is over and the line stays as it is.
    if (r.cont == 0) {
        rec->entry_state = ENTRY_IDLE;
        return;
    }
    // Back to address field cont with the result still visible. The next digit goes to
    // term_addr_digit, which erases from field_start before it writes.
    rec->field_no = r.cont;
    rec->result_shown = result_mark;
    rec->field_digits = 0;
    rec->entry_state = ENTRY_ADDRESS;
}

void term_mark_stored() {
    std::uint8_t* row = chan_row();
    // Raises the result only from the preset 1, so a key already reported as not taken stays at 0.
    if (rd16(row + chan_key_result) == 1) wr16(row + chan_key_result, 2);
}

std::uint16_t term_no_of(const T_TERM_REC* rec) {
    // The reverse of finding a record by number: the distance in records plus 1, so the second
    // record gives 2. rec must point into term_rec.
    const auto offset = reinterpret_cast<const std::uint8_t*>(rec) - term_rec;
    return static_cast<std::uint16_t>(offset / static_cast<std::ptrdiff_t>(sizeof(T_TERM_REC)) + 1);
}

std::uint8_t term_prog_kind(T_TERM_REC* rec) {
    // Called once the programme number is complete, with write_pos behind the '='. It returns the
    // next state and, where no address field comes first, records field_start here because
    // term_addr_close will not run.
    const T_PROG_REC& r = term_line_rec(rec);
    const bool has_addr = prog_addr_count(r) != 0;
    switch (r.special_id) {
    case 0: case 2: case 6: case 7: case 16: case 17: case 18: case 19: case 20: case 32:
        if (has_addr) return ENTRY_ADDRESS;
        if (prog_value_count(r) == 0) return ENTRY_NO_FIELDS;
        rec->field_start = rec->write_pos;
        return r.special_id == 2 ? ENTRY_CHAR_HIGH : ENTRY_VALUE;
    case 1: return ENTRY_CLEAR_CODE;
    case 3: case 4:
        rec->field_start = rec->write_pos;
        return ENTRY_MEM_START;
    case 5:
        if (has_addr) return ENTRY_ADDRESS;
        rec->field_start = rec->write_pos;
        return ENTRY_LIST_VALUE;
    case 8: return ENTRY_VALUE_FULL;
    case 15: case 21: case 31: return ENTRY_RANGE_VALUE;
    // A special_id with no kind of entry ends in the idle state, where digits are ignored.
    default: return ENTRY_IDLE;
    }
}

void term_init_ports() {
    for (std::uint16_t i = 0; i < port_state_count; ++i) hook_nop_42(i, port_state_tbl[i]);
}

// ---- data print gating ----

std::uint8_t print_ctx_index(std::uint16_t terminal) {
    // 257..260 map to 0..3. Any other terminal shares context 0 with 257.
    return (terminal >= 257 && terminal <= 260) ? static_cast<std::uint8_t>(terminal - 257) : 0;
}

T_PRINT_CTX& print_ctx_of(std::uint16_t terminal) { return print_ctx[print_ctx_index(terminal)]; }

// Only the low three bits count as options; the rest of the byte is masked off.
std::uint8_t print_opt_bits(std::uint16_t terminal) { return print_opt[print_ctx_index(terminal)] & 0x07; }

bool term_print_allowed() {
    const std::uint16_t t = cur_terminal();
    // A context that is pending or printing blocks another print until its state is 0 again.
    return term_type_if_idle(t) == printer_class && print_ctx_of(t).state == 0;
}

void term_enter_print(T_TERM_REC* rec) {
    (void)prog_mode_hook(199, 0, 0);
    // Called after a successful read, so the first value is already on the line. From here the
    // print rows of the table handle the keys.
    rec->entry_state = PRINT_RUN;
    print_ctx_of(term_no_of(rec)).state = print_pending;
}

void term_leave_print() { (void)prog_mode_hook(198, 0, 0); }

std::uint8_t prog_printable(const T_TERM_REC* rec) {
    switch (line_code(rec)) {
    case 729: case 10006: case 10007: case 10011: case 10012: case 10013: case 10014: case 10023: case 10024:
        return 0;
    default: return 1;
    }
}

// ---- entry start and the programme number ----

void term_entry_start(T_TERM_REC* rec) {
    rec->field_no = 0;
    rec->field_digits = 0;
    rec->list_count = 0;
    set_read_cursor(rec, 0);
    rec->write_pos = 0;
    rec->scroll = 0;
    rec->result_shown = 0;
    rec->field_start = 0;
    std::memset(rec->prog_line, ' ', prog_line_len);
    // The '=' is written ahead of the digits. A three-digit number fills up to it; a first digit
    // of 0 or 9 moves it on.
    rec->prog_line[3] = '=';
    const std::uint16_t t = term_no_of(rec);
    // Starting a new entry also ends a print still marked pending, so its context does not stay
    // blocked.
    if (print_ctx_of(t).state == print_pending) {
        (void)hook_false_41(4);
        print_end_pending(t);
    }
    rec->entry_state = ENTRY_PROG_NO;
}

void term_prog_digit(T_TERM_REC* rec) {
    const char key = key_char(false);
    if (!term_put(rec, key)) return;
    // The first digit alone decides the length: 0 or 9 begins a four-digit number, any other a
    // three-digit one.
    if (rec->write_pos == 1 && (key == '0' || key == '9')) {
        // A four-digit number: the '=' moves one place on.
        rec->prog_line[3] = ' ';
        rec->prog_line[4] = '=';
        rec->entry_state = ENTRY_PROG_NO4;
    } else if (rec->write_pos == 3) {
        // Skips the '=' already standing at position 3. field_no must be 1 before the state for
        // the first field is chosen.
        rec->write_pos = 4;
        rec->field_no = 1;
        rec->entry_state = term_prog_kind(rec);
    }
}

void term_prog_digit4(T_TERM_REC* rec) {
    if (!term_put(rec, key_char(false))) return;
    if (rec->write_pos == 4) {
        rec->write_pos = 5;
        rec->field_no = 1;
        rec->entry_state = term_prog_kind(rec);
    }
}

void term_prog_back(T_TERM_REC* rec) { step_back(rec); }

void term_prog_back4(T_TERM_REC* rec) {
    step_back(rec);
    // With no digit left the length is open again, so the '=' returns to position 3 and the
    // three-digit state is restored.
    if (rec->write_pos == 0) {
        rec->prog_line[3] = '=';
        rec->prog_line[4] = ' ';
        rec->entry_state = ENTRY_PROG_NO;
    }
}

// ---- address fields ----

void term_addr_digit(T_TERM_REC* rec) {
    // Must come first: it moves write_pos back to field_start, and the digit would otherwise land
    // behind the old result.
    term_erase_result(rec);
    const T_PROG_REC& r = term_line_rec(rec);
    const std::uint16_t code = line_code(rec);
    if (!term_put(rec, key_char(code == code_0080 || code == code_0206))) return;
    ++rec->field_digits;
    // A field with its maximum number of digits closes by itself. '#' is needed only for shorter
    // ones.
    if (rec->field_digits >= term_field_max(r, rec->field_no)) term_addr_close(rec, r);
}

void term_addr_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // Too few digits: the key has no effect and the field stays open.
    if (rec->field_digits < term_field_min(r, rec->field_no)) return;
    term_addr_close(rec, r);
}

void term_addr_letter(T_TERM_REC* rec) {
    const std::uint16_t code = line_code(rec);
    if (code != code_0080 && code != code_0206) return;
    const std::uint16_t key = key_code();
    // Only the two letters that stand for '*' and '#' are let through; term_addr_digit reads the
    // key again and writes the dial character.
    if (key == key_code_dial_star || key == key_code_dial_hash) term_addr_digit(rec);
}

void term_addr_back(T_TERM_REC* rec) { entry_back(rec); }

// ---- value fields ----

void term_value_digit(T_TERM_REC* rec) {
    term_erase_result(rec);
    const T_PROG_REC& r = term_line_rec(rec);
    const std::uint16_t code = line_code(rec);
    char c = key_char(code == code_0081 || code == code_9211 || code == code_9274);
    // Programmes of this kind take hex digits in lower case: 'C' is written as 'c'.
    if (r.special_id == 32 && c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!term_put(rec, c)) return;
    ++rec->field_digits;
    if (rec->field_digits < term_field_max(r, rec->field_no)) return;
    rec->field_digits = 0;
    if (rec->field_no < fields_total(r)) {
        if (!term_put(rec, ',')) return;
    } else {
        // The last field is full. No separator is written and the state now waits for '#'; kinds
        // 16..20 go to the range states instead.
        rec->entry_state = (r.special_id >= 16 && r.special_id <= 20) ? ENTRY_RANGE_FULL : ENTRY_VALUE_FULL;
    }
    // Also done after the last field, so field_no is then one past it. term_full_back undoes
    // exactly this step.
    ++rec->field_no;
}

void term_value_letter(T_TERM_REC* rec) {
    const std::uint16_t code = line_code(rec);
    if (code == code_0081 || code == code_9211 || code == code_9274) {
        const std::uint16_t key = key_code();
        if (key == key_code_dial_star || key == key_code_dial_hash) term_value_digit(rec);
        return;
    }
    const T_PROG_REC& r = term_line_rec(rec);
    // Of the other programmes, kinds 7 and 32 accept A to F as value digits.
    if (r.special_id == 7 || r.special_id == 32) term_value_digit(rec);
}

void term_value_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    if (r.special_id == 18 || rec->result_shown != 0) return;
    // Enough digits mean store. A field whose minimum is 0 stores even when it is empty, so such a
    // programme does not reach the read below.
    if (rec->field_digits >= term_field_min(r, rec->field_no)) {
        if (!term_store(rec)) return;
        term_mark_stored();
        term_continue(rec, r);
        return;
    }
    // '#' reads only at an untouched first value field. A partly keyed field, or an empty later
    // one below its minimum, leaves the key without effect.
    if (rec->field_digits != 0 || rec->field_no != prog_addr_count(r) + 1) return;
    if (!term_read(rec, 1)) return;
    // For kind 6 a non-zero read cursor after the read means that more is to come, and '#' then
    // continues through the read-more state.
    const bool more = r.special_id == 6 && read_cursor_of(rec) != 0;
    if (r.special_id == 6 ? !more : r.cont != 0) {
        rec->field_no = r.cont;
        rec->result_shown = result_mark;
        rec->entry_state = ENTRY_ADDRESS;
    } else if (more) {
        rec->entry_state = ENTRY_READ_MORE;
    } else {
        // No field to return to: the state stays at the value, and the next digit erases the
        // result and starts a new value.
        rec->result_shown = result_mark;
    }
}

void term_value_execute(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // The line is full here, so '#' stores without checking field lengths again. On failure
    // term_store has already shown the error.
    if (!term_store(rec)) return;
    term_mark_stored();
    term_continue(rec, r);
}

void term_value_back(T_TERM_REC* rec) { entry_back(rec); }

void term_full_back(T_TERM_REC* rec) {
    // Takes back the extra count made when the last field filled up. A three-digit value is then
    // open again with two digits.
    --rec->field_no;
    step_back(rec);
    rec->field_digits = term_entry_digits_back(rec);
    rec->entry_state = ENTRY_VALUE;
}

// ---- programmes without value fields ----

void nofield_read(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // term_continue runs only after a successful read, since it would otherwise replace the idle
    // state set by the error.
    if (term_read(rec, 3)) term_continue(rec, r);
}

void nofield_back(T_TERM_REC* rec) { entry_back(rec); }

// ---- the PRINT key ----

void term_value_print(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    const T_PROG_REC& r = term_line_rec(rec);
    // Printing needs an untouched first value field whose minimum is at least 1, the same position
    // in which '#' would read.
    if (rec->result_shown != 0 || rec->field_digits != 0 || rec->field_digits >= term_field_min(r, rec->field_no) ||
        rec->field_no != prog_addr_count(r) + 1)
        return;
    if (term_read(rec, 1)) term_enter_print(rec);
}

void nofield_print(T_TERM_REC* rec) {
    if (print_gate(rec) && term_read(rec, 3)) term_enter_print(rec);
}

void more_print(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    // Goes back to where the value began, so the next part overwrites the one shown before.
    rec->write_pos = rec->field_start;
    if (term_read(rec, 3)) term_enter_print(rec);
}

void list_print(T_TERM_REC* rec) {
    // Prints only before anything has been keyed or listed; later prints of the list go through
    // list_read_print.
    if (!print_gate(rec) || rec->field_digits != 0 || rec->list_count != 0) return;
    if (!term_read(rec, 3)) return;
    ++rec->list_count;
    term_enter_print(rec);
}

void list_read_print(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    // Clears the value on the line first, so that a shorter one leaves no remains behind it.
    term_erase_result(rec);
    if (!term_read(rec, 3)) return;
    ++rec->list_count;
    term_enter_print(rec);
}

void char_print(T_TERM_REC* rec) {
    if (!print_gate(rec) || rec->field_digits != 0) return;
    // Mark 2 leaves a long value without a 'c'.
    if (term_read(rec, 2)) term_enter_print(rec);
}

void range_value_print(T_TERM_REC* rec) {
    if (!print_gate(rec) || rec->field_digits != 0) return;
    if (!term_read(rec, 0)) return;
    rec->write_pos = rec->write_pos >= 2 ? static_cast<std::uint8_t>(rec->write_pos - 2) : 0;
    rec->field_digits = 0;
    term_enter_print(rec);
}

// ---- programme step keys and other keys ----

void term_prog_step(T_TERM_REC* rec) {
    const std::uint16_t terminal = rd16(chan_row() + chan_key_terminal);
    if (terminal == 0 || terminal > grp_no_base || !line_has_prog_no(rec)) return;
    std::uint16_t index = prog_index_of_line(rec);
    // An index without its own number text offers no starting point, so the key does nothing.
    if (no_step_text(index)) return;
    const bool forward = key_code() == key_code_prog_next;
    // Walks the indexes 0..prog_record_count as a ring. The limit allows one full turn, whose last
    // step is the starting index again, so the loop ends even if no other programme can be shown.
    for (std::uint16_t n = 0; n <= prog_record_count; ++n) {
        if (forward)
            index = index >= prog_record_count ? 0 : static_cast<std::uint16_t>(index + 1);
        else
            index = index == 0 ? prog_record_count : static_cast<std::uint16_t>(index - 1);
        // 771 has a record but its number finds none.
        if (!no_step_text(index) && std::strcmp(prog_no_text[index], "771") != 0) break;
    }
    // Wipes the line, so the index had to be taken from it before. It also ends a pending print,
    // as '*' does.
    term_entry_start(rec);
    std::size_t len = 0;
    while (len < 4 && prog_no_text[index][len] != '\0') ++len;
    std::memcpy(rec->prog_line, prog_no_text[index], len);
    // A three-character number uses the '=' that term_entry_start put at 3. Four characters have
    // just overwritten it, so it is written again at 4.
    if (len == 4) rec->prog_line[4] = '=';
    // Behind the '=': 4 for three characters, 5 for four, the same position as after keying the
    // number by hand.
    rec->write_pos = static_cast<std::uint8_t>(len + 1);
    rec->field_no = 1;
    rec->entry_state = term_prog_kind(rec);
}

void term_other_key(T_TERM_REC* rec) {
    const std::uint16_t t = cur_terminal();
    // The one key that ends a pending print from the entry states, and only on a printing
    // terminal. Like any other unknown key it is still reported as not taken.
    if (term_type_if_idle(t) == printer_class && key_code() == key_print_next && print_ctx_of(t).state == print_pending)
        print_end_pending(t);
    term_key_reset(rec);
}

// ---- the table: rows by entry state, columns by key class ----

namespace {
// Short names keep the table readable. Columns must follow the order of the key classes and rows
// the order computed by term_state_of, as term_key_event indexes with both directly.
constexpr TERM_KEY_HANDLER x_ = &term_key_reset;  // the key is ignored
constexpr TERM_KEY_HANDLER st = &term_entry_start;
constexpr TERM_KEY_HANDLER ps = &term_prog_step;
constexpr TERM_KEY_HANDLER ok = &term_other_key;
}  // namespace

// clang-format off
const TERM_KEY_HANDLER term_key_table[term_state_row_count][term_key_class_count] = {
    //  digit                  '*'            '#'                  A-F                 B03C            B03A            B056         8                     14                   314/315  other
    {x_,                    st,            x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  ps,      ok},  // ENTRY_IDLE
    {term_prog_digit,       st,            x_,                  x_,                 x_,             x_,             x_,          term_prog_back,       x_,                  x_,      ok},  // ENTRY_PROG_NO
    {term_prog_digit4,      st,            x_,                  x_,                 x_,             x_,             x_,          term_prog_back4,      x_,                  x_,      ok},  // ENTRY_PROG_NO4
    {term_addr_digit,       st,            term_addr_end,       term_addr_letter,   x_,             x_,             x_,          term_addr_back,       x_,                  ps,      ok},  // ENTRY_ADDRESS
    {term_value_digit,      st,            term_value_end,      term_value_letter,  x_,             x_,             x_,          term_value_back,      term_value_print,    ps,      ok},  // ENTRY_VALUE
    {x_,                    st,            term_value_execute,  x_,                 x_,             x_,             x_,          term_full_back,       x_,                  ps,      ok},  // ENTRY_VALUE_FULL
    {char_high_digit,       st,            char_end,            x_,                 x_,             x_,             x_,          x_,                   char_print,          x_,      ok},  // ENTRY_CHAR_HIGH
    {char_low_digit,        st,            x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      ok},  // ENTRY_CHAR_LOW
    {x_,                    st,            char_full_end,       x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      ok},  // ENTRY_CHAR_FULL
    {mem_addr_first,        st,            x_,                  mem_addr_first,     x_,             x_,             mem_restart, x_,                   x_,                  x_,      ok},  // ENTRY_MEM_START
    {mem_addr_digit,        st,            x_,                  mem_addr_digit,     x_,             x_,             mem_restart, x_,                   x_,                  x_,      ok},  // ENTRY_MEM_ADDR
    {mem_data_first,        st,            x_,                  mem_data_first,     mem_addr_next,  mem_addr_prev,  mem_restart, x_,                   x_,                  x_,      ok},  // ENTRY_MEM_SHOWN
    {mem_data_second,       st,            x_,                  mem_data_second,    mem_addr_next,  mem_addr_prev,  mem_restart, x_,                   x_,                  x_,      ok},  // ENTRY_MEM_DATA
    {x_,                    st,            mem_data_write,      x_,                 mem_addr_next,  mem_addr_prev,  mem_restart, x_,                   x_,                  x_,      ok},  // ENTRY_MEM_DATA_FULL
    {list_digit,            st,            list_end,            x_,                 x_,             x_,             x_,          term_value_back,      list_print,          x_,      ok},  // ENTRY_LIST_VALUE
    {x_,                    st,            list_read_next,      x_,                 x_,             x_,             x_,          x_,                   list_read_print,     x_,      ok},  // ENTRY_LIST_SHOWN
    {x_,                    st,            list_full_end,       x_,                 x_,             x_,             x_,          list_full_back,       x_,                  x_,      ok},  // ENTRY_LIST_FULL
    {clear_code_digit,      st,            x_,                  x_,                 x_,             x_,             x_,          term_value_back,      x_,                  ps,      ok},  // ENTRY_CLEAR_CODE
    {x_,                    st,            clear_code_end,      x_,                 x_,             x_,             x_,          clear_code_back,      x_,                  ps,      ok},  // ENTRY_CLEAR_CODE2
    {clear_answer_digit,    st,            x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  ps,      ok},  // ENTRY_CLEAR_ASK
    {x_,                    st,            clear_answer_end,    x_,                 x_,             x_,             x_,          clear_answer_back,    x_,                  ps,      ok},  // ENTRY_CLEAR_ANSWER
    {x_,                    st,            more_read,           x_,                 x_,             x_,             x_,          x_,                   more_print,          x_,      ok},  // ENTRY_READ_MORE
    {x_,                    st,            nofield_read,        x_,                 x_,             x_,             x_,          nofield_back,         nofield_print,       ps,      ok},  // ENTRY_NO_FIELDS
    {range_value_digit,     st,            range_value_end,     x_,                 x_,             x_,             x_,          x_,                   range_value_print,   ps,      x_},  // ENTRY_RANGE_VALUE
    {x_,                    st,            range_ask,           x_,                 x_,             x_,             x_,          x_,                   x_,                  ps,      x_},  // ENTRY_RANGE_FULL
    {range_answer_digit,    st,            x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  ps,      x_},  // ENTRY_RANGE_ASK
    {x_,                    st,            range_answer_end,    x_,                 x_,             x_,             x_,          x_,                   x_,                  ps,      x_},  // ENTRY_RANGE_ANSWER
    {x_,                    print_stop,    x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      print_event},             // PRINT_RUN
    {x_,                    print_abandon, print_paper_done,    x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      print_paper_event},       // PRINT_PAPER
    {x_,                    print_abandon, x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      x_},                      // PRINT_ERROR
    {x_,                    print_abandon, x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      print_last_event},        // PRINT_LAST
    {x_,                    print_abandon, print_paper_done,    x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      print_last_paper_event},  // PRINT_LAST_PAPER
    {x_,                    print_abandon, x_,                  x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      print_stop_event},        // PRINT_STOP
    {x_,                    print_abandon, print_paper_done,    x_,                 x_,             x_,             x_,          x_,                   x_,                  x_,      print_last_paper_event},  // PRINT_STOP_PAPER
};
// clang-format on
