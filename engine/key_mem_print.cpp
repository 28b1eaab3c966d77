// Keys of the memory-address commands (0023 shows a byte, 0024 also
// overwrites it) and of data print.
//
// Memory line, from field_start: the address in 8 hexadecimal characters, a
// blank, the byte in two, and for 0024 '-' and the new byte as it is keyed.

#include <cstddef>
#include <cstring>

#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/key_entry.h"
#include "engine/key_next.h"
#include "engine/mem_areas.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t printer_class = 11;
constexpr std::uint8_t mem_write_id = 4;    // special id of 0024
constexpr std::uint8_t mem_addr_len = 8;
constexpr std::uint8_t mem_byte_at = 9;     // from field_start
constexpr std::uint8_t mem_new_at = 12;
constexpr std::uint16_t key_terminal_done = 6;  // queued when a print ends on a flagged terminal
constexpr std::uint16_t key_star = '*';
constexpr std::uint16_t paper_blocked = 5;     // term_chan word that holds paper requests back
constexpr std::uint16_t key_result_paper = 10;
constexpr std::uint16_t key_result_resume = 11;
constexpr std::uint8_t mark_wide = 20;
constexpr std::uint8_t saved_len = 48;          // record bytes 49..96
constexpr std::size_t saved_from = offsetof(T_TERM_REC, prog_line);
static_assert(saved_from == 49 && saved_from + saved_len == 97);
static_assert(sizeof(T_PRINT_CTX::saved_text) == saved_len);

// Texts of data print, 20 bytes each (code page 932).
constexpr char text_paper[] = "\x8e\x86\x82\xf0\x93\xfc\x82\xea\x82\xc4\x81\x94\x82\xf0\x89\x9f\x82\xb7\x81\x42";
constexpr char text_error[] = "\xcc\xdf\xd8\xdd\xc0\xb4\xd7\xb0\x81\x42\x81\x96\x82\xf0\x89\x9f\x82\xb7\x81\x42";
constexpr char text_done[] = "\x83\x66\x81\x5b\x83\x5e\x88\xf3\x8e\x9a\x8f\x49\x97\xb9      ";
static_assert(sizeof text_paper == 21 && sizeof text_error == 21 && sizeof text_done == 21);

std::uint8_t* chan() { return chan_row(); }
std::uint16_t key_code() { return rd16(chan() + chan_key_code); }
std::uint16_t cur_terminal() { return rd16(chan() + chan_cur_terminal); }
void set_key_result(std::uint16_t v) { wr16(chan() + chan_key_result, v); }

bool is_hex_key(std::uint16_t k) { return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'F'); }

bool writes_memory(const T_TERM_REC* rec) { return term_line_rec(rec).special_id == mem_write_id; }

// Only the two terminals named in the system options use the memory commands.
bool memory_terminal(std::uint16_t terminal) {
    return terminal == rd16(sys_opt_b + 52) || terminal == rd16(sys_opt_b + 54);
}

// Blanks line positions from pos on, leaving write_pos where it is.
void blank_from(T_TERM_REC* rec, unsigned pos, unsigned count) {
    for (unsigned i = pos; i < pos + count && i < prog_line_len; ++i) rec->prog_line[i] = ' ';
}

// Shows the byte at write_pos (field_start + 9); 0024 then '-' and room for
// the new byte. The memory line ends well inside the line characters.
void show_byte(T_TERM_REC* rec, std::uint32_t addr) {
    fld_put_num(rec, mem_byte_get(addr), 2, 16);
    if (!writes_memory(rec)) return;
    prog_line_put(rec, '-');
    blank_from(rec, rec->write_pos, 2);
}

// Shows addr and its byte in place of the address on the line.
void show_address(T_TERM_REC* rec, std::uint32_t addr) {
    rec->write_pos = rec->field_start;
    fld_put_num32(rec, addr, mem_addr_len, 16);
    rec->write_pos = static_cast<std::uint8_t>(rec->field_start + mem_byte_at);
    show_byte(rec, addr);
    rec->entry_state = ENTRY_MEM_SHOWN;
}

void mem_step(T_TERM_REC* rec, std::int32_t delta) {
    const std::uint32_t addr = hex8_of_entry(rec) + static_cast<std::uint32_t>(delta);
    if (!mem_addr_readable(addr)) {
        term_entry_error(rec, 1);
        return;
    }
    show_address(rec, addr);
}

// ---- data print ----

bool printer_terminal() { return term_type_if_idle(cur_terminal()) == printer_class; }

// Every print key is ignored unless the terminal prints.
bool print_gate(T_TERM_REC* rec) {
    if (printer_terminal()) return true;
    term_key_reset(rec);
    return false;
}

void show_text(T_TERM_REC* rec, const char* text) {
    std::memset(rec->prog_line, ' ', prog_line_len);
    std::memcpy(rec->prog_line, text, 20);
}

void save_line(T_TERM_REC* rec) {
    T_PRINT_CTX& ctx = print_ctx_of(term_no_of(rec));
    std::memcpy(ctx.saved_text, reinterpret_cast<const std::uint8_t*>(rec) + saved_from, saved_len);
    ctx.saved_write_pos = rec->write_pos;
}

void restore_line(T_TERM_REC* rec) {
    const T_PRINT_CTX& ctx = print_ctx_of(term_no_of(rec));
    std::memcpy(reinterpret_cast<std::uint8_t*>(rec) + saved_from, ctx.saved_text, saved_len);
    rec->write_pos = ctx.saved_write_pos;
}

// The printer asks for paper: the line is kept aside while the request shows.
void paper_request(T_TERM_REC* rec, std::uint8_t state) {
    if (rd16(term_chan + chan_print_word) == paper_blocked) {
        term_key_reset(rec);
        return;
    }
    save_line(rec);
    show_text(rec, text_paper);
    rec->write_pos = 20;
    set_key_result(key_result_paper);
    rec->entry_state = state;
}

void printer_error(T_TERM_REC* rec) {
    show_text(rec, text_error);
    rec->write_pos = 0;
    rec->entry_state = PRINT_ERROR;
}

void end_print(T_TERM_REC* rec) {
    const std::uint16_t t = term_no_of(rec);
    print_ctx_of(t).state = 0;
    if (print_opt_bits(t) != 0) key_queue_push(key_print_ended);
}

// A terminal whose flag bits 0 or 1 are set is told that the print ended.
void queue_done_if_flagged(const T_TERM_REC* rec) {
    if (rec != nullptr && (rec->term_flags & 0x03) != 0) key_queue_push(key_terminal_done);
}

// The resume event after an error during a paper request.
void resume_then_error() {
    set_key_result(key_result_resume);
    key_queue_push(key_print_resume);
    key_queue_push(key_print_error);
}

}  // namespace

std::uint32_t hex8_of_entry(const T_TERM_REC* rec) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < mem_addr_len; ++i)
        value = value * 16 + hex_char_value(prog_line_char(rec, rec->field_start + i));
    return value;
}

// ---- memory-address commands ----

void mem_addr_first(T_TERM_REC* rec) {
    const std::uint16_t k = key_code();
    if (!is_hex_key(k)) {
        term_entry_error(rec, 1);
        return;
    }
    if (!term_put(rec, static_cast<char>(k))) return;
    rec->field_digits = 1;
    rec->entry_state = ENTRY_MEM_ADDR;
}

void mem_addr_digit(T_TERM_REC* rec) {
    if (!term_put(rec, static_cast<char>(key_code()))) return;
    if (++rec->field_digits < mem_addr_len) return;
    if (!term_put(rec, ' ')) return;
    const std::uint32_t addr = hex8_of_entry(rec);
    if (!mem_addr_readable(addr) || !memory_terminal(cur_terminal())) {
        term_entry_error(rec, 1);
        return;
    }
    show_byte(rec, addr);
    rec->entry_state = ENTRY_MEM_SHOWN;
}

void mem_addr_next(T_TERM_REC* rec) { mem_step(rec, 1); }
void mem_addr_prev(T_TERM_REC* rec) { mem_step(rec, -1); }

void mem_data_first(T_TERM_REC* rec) {
    if (!writes_memory(rec)) return;
    if (!term_put(rec, static_cast<char>(key_code()))) return;
    rec->entry_state = ENTRY_MEM_DATA;
}

void mem_data_second(T_TERM_REC* rec) {
    if (!term_put(rec, static_cast<char>(key_code()))) return;
    rec->entry_state = ENTRY_MEM_DATA_FULL;
}

void mem_data_write(T_TERM_REC* rec) {
    const std::uint32_t addr = hex8_of_entry(rec);
    if (!mem_addr_writable(addr)) {
        term_entry_error(rec, 1);
        return;
    }
    const char high = prog_line_char(rec, rec->field_start + mem_new_at);
    const char low = prog_line_char(rec, rec->field_start + mem_new_at + 1u);
    mem_byte_put(addr, static_cast<std::uint8_t>(hex_char_value(high) << 4 | hex_char_value(low)));
    rec->write_pos = static_cast<std::uint8_t>(rec->field_start + mem_byte_at);
    show_byte(rec, addr);
    rec->entry_state = ENTRY_MEM_SHOWN;
}

void mem_restart(T_TERM_REC* rec) {
    rec->write_pos = rec->field_start;
    blank_from(rec, rec->field_start, prog_line_len);
    rec->entry_state = ENTRY_MEM_START;
}

// ---- data print ----

void print_stop(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    term_leave_print();
    rec->entry_state = PRINT_STOP;
    term_key_reset(rec);
}

void print_event(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    switch (key_code()) {
    case key_print_next: {
        std::uint8_t start = 0;
        if (term_key_next(rec, &start) != 0) {
            term_leave_print();
            rec->entry_state = PRINT_LAST;
            term_key_reset(rec);
            return;
        }
        // 'c' behind the value; a long value keeps write_pos on it.
        if (rec->write_pos < prog_text_len) {
            rec->prog_line[rec->write_pos] = 'c';
            if (rec->write_pos < start + mark_wide) ++rec->write_pos;
        }
        term_enter_print(rec);
        return;
    }
    case key_print_paper: paper_request(rec, PRINT_PAPER); return;
    case key_print_error: printer_error(rec); return;
    default: term_key_reset(rec); return;
    }
}

void print_paper_done(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    (void)hook_false_41(2);
    set_key_result(key_result_resume);
    key_queue_push(key_print_resume);
}

void print_paper_event(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    switch (key_code()) {
    case key_print_resume:
        restore_line(rec);
        rec->entry_state = PRINT_RUN;
        return;
    case key_print_error: resume_then_error(); return;
    default: term_key_reset(rec); return;
    }
}

void print_abandon(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    const bool paper = rec->entry_state == PRINT_PAPER;
    (void)hook_false_41(4);
    end_print(rec);
    if (paper) {
        set_key_result(key_result_resume);
        key_queue_push(key_star);
    }
    term_entry_start(rec);
    queue_done_if_flagged(rec);
}

void print_last_event(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    switch (key_code()) {
    case key_print_next:
        show_text(rec, text_done);
        rec->write_pos = 0;
        rec->entry_state = ENTRY_IDLE;
        end_print(rec);
        queue_done_if_flagged(term_rec_of(cur_terminal()));
        return;
    case key_print_paper: paper_request(rec, PRINT_LAST_PAPER); return;
    case key_print_error: printer_error(rec); return;
    default: term_key_reset(rec); return;
    }
}

void print_last_paper_event(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    switch (key_code()) {
    case key_print_resume:
        restore_line(rec);
        rec->entry_state = PRINT_LAST;
        return;
    case key_print_error: resume_then_error(); return;
    default: term_key_reset(rec); return;
    }
}

void print_stop_event(T_TERM_REC* rec) {
    if (!print_gate(rec)) return;
    switch (key_code()) {
    case key_print_next:
        term_entry_start(rec);
        queue_done_if_flagged(rec);
        return;
    case key_print_paper: paper_request(rec, PRINT_STOP_PAPER); return;
    case key_print_error: printer_error(rec); return;
    default: term_key_reset(rec); return;
    }
}
