// The command lists as transfer files and as the data setting content.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/print_queries.h"
#include "datastore/text_rows.h"
#include "files/data_convert.h"
#include "platform/window_messages.h"

namespace {

constexpr std::string_view progress_title = "ファイル作成中";

// ---- the tables of the transfer files ----

// The first file of lists 0 to 26; "|"-separated names by model size where
// they differ.
const char* const first_files[27] = {
    "vorn-000.txt",   "vorn-0070-1.txt", "vorn-100.txt",   "vorn-180-1.txt",
    "vorn-251.txt",   "vorn-300.txt",    "vorn-310-1.txt", "vorn-311-1.txt",
    "vorn-312-1.txt", "vorn-312-2.txt|vorn-312-5.txt|vorn-312-7.txt",
    "vorn-313-1.txt", "vorn-313-2.txt|vorn-313-7.txt|vorn-313-8.txt",
    "vorn-314.txt",   "vorn-366-1.txt",  "vorn-366-2.txt|vorn-366-5.txt|vorn-366-7.txt",
    "vorn-400.txt",   "vorn-500.txt",    "vorn-600.txt",   "vorn-700.txt",
    "vorn-800.txt",   "vorn-9100.txt",   "vorn-9200.txt",  "vorn-9300.txt",
    "vorn-9400.txt",  "vorn-9500.txt",   "vorn-9600.txt",  "vorn-web1.txt",
};

// A split inside a block: after the row whose command text begins with
// prefix the rows go to file.
struct InBlockSplit {
    std::string prefix;
    std::string file;
};

// Prefixes each followed by the next file of a numbered series.
void add_series(std::vector<InBlockSplit>& out, std::string_view stem, std::initializer_list<const char*> prefixes,
                int first_number) {
    // Numbers follow the order of the prefixes: with first number 2, the first prefix of vorn-362-
    // opens vorn-362-2.txt and the second vorn-362-3.txt. Number 1 is the file already open when
    // the block starts.
    int n = first_number;
    for (const char* p : prefixes) out.push_back({p, std::string(stem) + std::to_string(n++) + ".txt"});
}

// One prefix base followed by stepped two-digit suffixes.
void add_stepped(std::vector<InBlockSplit>& out, std::string_view base, std::string_view stem, int first_suffix,
                 int step, int count, int first_number) {
    // For base *310896#, first suffix 12, step 12, count 3 and first number 2 this gives
    // *310896#12, #24 and #36, which open vorn-310-2.txt to vorn-310-4.txt.
    char suffix[8];
    for (int i = 0; i < count; ++i) {
        std::snprintf(suffix, sizeof suffix, "%02d", first_suffix + i * step);
        out.push_back({std::string(base) + suffix, std::string(stem) + std::to_string(first_number + i) + ".txt"});
    }
}

// Each size has its own prefixes because the row that ends a file depends on it. Where a programme
// spans two lists, it has two stepped series with a gap in the numbers: the second list's first
// file comes from first_files.
std::vector<InBlockSplit> make_in_block_splits(std::uint8_t size) {
    std::vector<InBlockSplit> s;
    if (size == model_size_s) {
        add_series(s, "vorn-362-", {"*36227336", "*363134#16"}, 2);
        add_series(s, "vorn-652-", {"*65224436"}, 2);
        add_series(s, "vorn-653-", {"*65324436"}, 2);
        add_series(s, "vorn-9541-", {"*954108#820", "*954116#820", "*954124#820", "*954132#820", "*954140#820"}, 2);
    } else if (size == model_size_m) {
        add_series(s, "vorn-0030-", {"*0030256#36", "*0030556#36"}, 2);
        add_series(s, "vorn-113-", {"*113356#16"}, 2);
        add_series(s, "vorn-180-", {"*180156#48", "*180256#48", "*180356#48", "*180556#48", "*180656#48"}, 2);
        add_stepped(s, "*310896#", "vorn-310-", 12, 12, 3, 2);
        add_stepped(s, "*311896#", "vorn-311-", 8, 8, 5, 2);
        add_stepped(s, "*312896#", "vorn-312-", 12, 12, 3, 2);
        // Numbering resumes at 6: the first series ends with file 4, and list 9 itself opens
        // vorn-312-5.txt for this size.
        add_stepped(s, "*312896#", "vorn-312-", 60, 12, 3, 6);
        add_stepped(s, "*313896#", "vorn-313-", 8, 8, 5, 2);
        add_stepped(s, "*313896#", "vorn-313-", 56, 8, 5, 8);
        add_series(s, "vorn-362-", {"*36227436", "*363156#16", "*363651#16"}, 2);
        add_stepped(s, "*366896#", "vorn-366-", 12, 12, 3, 2);
        add_stepped(s, "*366896#", "vorn-366-", 60, 12, 3, 6);
        add_series(s, "vorn-642-", {"*642156#48", "*642256#48", "*642356#48", "*642556#48", "*642656#48"}, 2);
        add_series(s, "vorn-652-", {"*65224436"}, 2);
        add_series(s, "vorn-653-", {"*65324436"}, 2);
        add_series(s, "vorn-9150-",
                   {"*9150156#48", "*9150256#48", "*9150356#48", "*9150556#48", "*9150656#48", "*9150848#48"}, 2);
        add_series(s, "vorn-9541-", {"*954108#895", "*954116#895", "*954124#895", "*954132#895", "*954140#895"}, 2);
    } else {
        add_series(s, "vorn-0030-", {"*0030264#36", "*0030464#36", "*0030656#36"}, 2);
        add_series(s, "vorn-113-", {"*113464#16"}, 2);
        add_series(s, "vorn-180-",
                   {"*180150#96", "*180236#96", "*180322#96", "*180408#96", "*180458#96", "*180544#96", "*180638#96",
                    "*180732#96", "*180826#96", "*180876#96"},
                   2);
        add_stepped(s, "*310928#", "vorn-310-", 8, 8, 11, 2);
        add_stepped(s, "*311928#", "vorn-311-", 7, 7, 13, 2);
        add_stepped(s, "*312928#", "vorn-312-", 8, 8, 5, 2);
        // For this size list 9 opens vorn-312-7.txt, after 2 to 6 of the line above, so this
        // series starts at 8. A change to either count must be matched in first_files.
        add_stepped(s, "*312928#", "vorn-312-", 56, 8, 5, 8);
        add_stepped(s, "*313928#", "vorn-313-", 7, 7, 6, 2);
        add_stepped(s, "*313928#", "vorn-313-", 55, 7, 6, 9);
        add_series(s, "vorn-362-", {"*36228436", "*363164#16", "*363464#16", "*363756#16"}, 2);
        add_stepped(s, "*366928#", "vorn-366-", 8, 8, 5, 2);
        add_stepped(s, "*366928#", "vorn-366-", 56, 8, 5, 8);
        add_series(s, "vorn-642-",
                   {"*642164#48", "*642264#48", "*642364#48", "*642464#48", "*642556#48", "*642656#48", "*642756#48",
                    "*642890#48"},
                   2);
        add_series(s, "vorn-652-", {"*65224436"}, 2);
        add_series(s, "vorn-653-", {"*65324436"}, 2);
        add_series(s, "vorn-9150-",
                   {"*9150164#48", "*9150264#48", "*9150364#48", "*9150464#48", "*9150556#48", "*9150656#48",
                    "*9150848#48"},
                   2);
        add_series(s, "vorn-9541-", {"*954108#895", "*954116#895", "*954124#895", "*954132#895", "*954140#895"}, 2);
    }
    // Starts at 4 for every size, because ConvCmdtoXML itself opens vorn-9183-2.txt and
    // vorn-9183-3.txt for the group-clear lines and the first rows.
    add_series(s, "vorn-9183-", {"*918324100"}, 4);
    return s;
}

const std::vector<InBlockSplit>& in_block_splits(std::uint8_t size) {
    // Built once on the first call and kept until the program ends, so the pointers ConvCmdtoXML
    // takes to single splits stay valid.
    static const std::vector<InBlockSplit> tables[3] = {make_in_block_splits(0), make_in_block_splits(1),
                                                        make_in_block_splits(2)};
    // A size above 2 falls back to table 0 instead of reading past the array.
    return tables[size < 3 ? size : 0];
}

// A split after a block; sizes is a bit mask of the model sizes it applies to.
struct AfterBlockSplit {
    int list;
    const char* programme;
    unsigned sizes;
    const char* file;
};
// Bit n stands for model size n: sizes_12 = 6 has bits 1 and 2 set, so it applies to sizes 1 and 2
// and not to 0.
constexpr unsigned all_sizes = 7, sizes_12 = 6, size_1 = 2, size_2 = 4;
const AfterBlockSplit after_block_splits[] = {
    {0, "0026", sizes_12, "vorn-0030-1.txt"},   {0, "0030", sizes_12, "vorn-0031.txt"},
    {1, "0089", all_sizes, "vorn-0070-2.txt"},  {1, "0099", all_sizes, "vorn-0070-3.txt"},
    {1, "0208", size_2, "vorn-0070-4.txt"},     {1, "0214", size_2, "vorn-0070-5.txt"},
    {2, "112", all_sizes, "vorn-113-1.txt"},    {2, "113", all_sizes, "vorn-114.txt"},
    {2, "139", size_2, "vorn-140.txt"},         {3, "180", all_sizes, "vorn-181.txt"},
    {12, "361", all_sizes, "vorn-362-1.txt"},   {17, "618", all_sizes, "vorn-619.txt"},
    {17, "641", all_sizes, "vorn-642-1.txt"},   {17, "642", all_sizes, "vorn-643.txt"},
    {17, "651", all_sizes, "vorn-652-1.txt"},   {17, "652", all_sizes, "vorn-653-1.txt"},
    {17, "653", all_sizes, "vorn-654.txt"},     {18, "733", size_1, "vorn-735.txt"},
    {18, "717", size_2, "vorn-735.txt"},        {19, "835", sizes_12, "vorn-835.txt"},
    {20, "9149", all_sizes, "vorn-9150-1.txt"}, {20, "9150", all_sizes, "vorn-9151.txt"},
    {20, "9162", size_2, "vorn-9162.txt"},      {20, "9182", all_sizes, "vorn-9183-1.txt"},
    {20, "9183", all_sizes, "vorn-9184.txt"},   {20, "9189", all_sizes, "vorn-9190.txt"},
    {21, "9287", size_2, "vorn-9288.txt"},      {21, "9288", sizes_12, "vorn-9290.txt"},
    {22, "9322", all_sizes, "vorn-9321.txt"},   {23, "9419", size_2, "vorn-9420.txt"},
    {24, "9540", all_sizes, "vorn-9541-1.txt"},
};

const char* after_block_file(int list, std::string_view programme, std::uint8_t size) {
    // The first matching row wins, and the programme must match in full, leading zeros included.
    // Null tells the caller to stay in the current file.
    for (const AfterBlockSplit& a : after_block_splits)
        if (a.list == list && programme == a.programme && (a.sizes & (1u << size)) != 0) return a.file;
    return nullptr;
}

// The w025 files by model size, and the first three characters of the line
// that closes each file.
const char* const w025_files_s[] = {"w025-101.txt"};
const char* const w025_files_m[] = {"w025-101.txt", "w025-201.txt", "w025-301.txt", "w025-501.txt",
                                    "w025-601.txt", "w025-801.txt", "w025-857.txt"};
const char* const w025_files_l[] = {"w025-101.txt", "w025-201.txt", "w025-301.txt", "w025-401.txt", "w025-501.txt",
                                    "w025-601.txt", "w025-701.txt", "w025-801.txt", "w025-865.txt"};
// Entries are three digits and a space, so line_ends_w025_file steps by 4. The final entry has no
// effect, because the last file takes the rest without looking for a boundary.
constexpr std::string_view w025_ends_m = "156 256 356 556 656 856 896";
// Serves the large size in practice: the small size has a single file, which is also its last, and
// so looks for no boundary.
constexpr std::string_view w025_ends_other = "164 264 364 464 556 656 756 864 928";

// The blocks copied for the web files, in the order they are written again.
constexpr const char* copied_programmes[6] = {"0084", "0085", "280", "323", "9227", "9481"};

std::string* copy_slot(std::string_view programme) {
    // The order here must match copied_programmes, as must the copies arrays of both writers; a
    // block would otherwise be kept under another programme's name.
    std::string* const slots[6] = {&CDataConvert::m_str084_dl, &CDataConvert::m_str085_dl,
                                   &CDataConvert::m_str280_dl, &CDataConvert::m_str323_dl,
                                   &CDataConvert::m_str9227_dl, &CDataConvert::m_str9481_dl};
    for (int i = 0; i < 6; ++i)
        if (programme == copied_programmes[i]) return slots[i];
    return nullptr;
}

int copy_index(std::string_view programme) {
    for (int i = 0; i < 6; ++i)
        if (programme == copied_programmes[i]) return i;
    return -1;
}

// ---- rows ----

bool row_blank(std::size_t r) { return r >= lcd_all_rows || lcd_all[r][0] == ' '; }

// Lists 0, 1 and 20 upwards have four-digit programme numbers, the others three. A wrong width
// would take a data digit into the number or cut one off, and so group the wrong rows into a
// block.
int number_width(int list) { return list <= 1 || list >= 20 ? 4 : 3; }

// True when row r is not blank and holds the programme; the number follows
// the row's '*'.
bool same_programme(std::size_t r, const std::string& programme) {
    // A blank row, or one past the end of lcd_all, belongs to no programme, so callers may ask
    // about r + 1 on the last row.
    if (row_blank(r)) return false;
    const char* number = lcd_all[r].data() + 1;
    for (std::size_t i = 0; i < programme.size(); ++i)
        if (number[i] != programme[i]) return false;
    return true;
}

std::string row_programme(std::size_t r, int width) {
    return std::string(lcd_all[r].data() + 1, static_cast<std::size_t>(width));
}

// The record line of a row ("" when the row is refused), without line end.
bool row_record(std::size_t r, const std::string& programme, std::string& record) {
    // The row is copied into a zeroed buffer, so the converters work on a copy that ends in zero
    // bytes as long as the row part is shorter than 128.
    std::array<char, 128> buffer{};
    std::memcpy(buffer.data(), lcd_all[r].data(), usr_row::reply + usr_row::reply_len);
    if (!CDataConvert::CheckCmd_1Rec(buffer.data(), programme.c_str())) return false;
    record = CDataConvert::ConvCmdtoXML_1Rec(buffer.data(), programme.c_str(), static_cast<int>(r));
    return true;
}

// Adds the line of a row to the block text; the record of the only row of a
// block loses its trailing ','.
void append_row(std::string& block, std::size_t r, const std::string& programme, bool only_row) {
    std::string record;
    // A refused row adds nothing, not even an empty line. A block whose rows are all refused still
    // gets its opening and closing lines from the caller.
    if (!row_record(r, programme, record)) return;
    if (only_row && !record.empty() && record.back() == ',') record.pop_back();
    block += record;
    block += "\r\n";
}

std::string open_line(std::string_view programme) { return "<h" + std::string(programme) + ">\r\n"; }
std::string close_line(std::string_view programme) { return "</h" + std::string(programme) + ">\r\n"; }

// A transfer file being written.
class OutFile {
public:
    bool open(const std::filesystem::path& path) {
        // Closing a stream that is not open sets its fail bit, so the state is cleared before the
        // next file is opened. One OutFile can thus serve a whole series of files.
        out_.close();
        out_.clear();
        // Binary mode keeps the written "\r\n" as it is; text mode on Windows would turn it into
        // "\r\r\n".
        out_.open(path, std::ios::binary | std::ios::trunc);
        return out_.is_open();
    }
    void write(std::string_view s) { out_.write(s.data(), static_cast<std::streamsize>(s.size())); }
    bool close() {
        out_.flush();
        // A failed write leaves the stream bad, so this one test after the flush covers the writes
        // since open. Callers need not check each write.
        const bool ok = out_.good();
        out_.close();
        return ok;
    }

private:
    std::ofstream out_;
};

// The blocks of one rendered list, written in the shape both writers share.
// The block text is gathered whole and then put out, so that 830 can be
// held back until 831 has been written and the copied blocks kept.
class BlockWriter {
public:
    // Keeps references, so the file and the copies array must outlive the writer. The file behind
    // out may be switched between two calls of put.
    BlockWriter(OutFile& out, std::string (&copies)[6]) : out_(out), copies_(copies) {}

    void put(std::string_view programme, const std::string& block) {
        if (programme == "830") {
            // Appended, not assigned, since put may be called more than once for a programme that
            // is split. Returning here leaves the file untouched until 831 comes.
            held830_ += block;
            return;
        }
        out_.write(block);
        const int c = copy_index(programme);
        // The latest block replaces an earlier copy; pieces of one programme are not joined.
        if (c >= 0) copies_[c] = block;
        if (programme == "831") flush_held();
    }
    // A held block of 830 whose 831 did not follow is written at the end of
    // the list rather than lost.
    void flush_held() {
        out_.write(held830_);
        held830_.clear();
    }

private:
    OutFile& out_;
    std::string (&copies_)[6];
    std::string held830_;
};

void post_step(int progress, int& steps) {
    // The count rises just when progress is 1. steps belongs to the caller, so the numbers run on
    // through one conversion.
    if (progress == 1) winmsg::PostToTitle(progress_title, winmsg::WM_PRG_STEP, static_cast<winmsg::WPARAM>(++steps));
}

std::string format_group_clear(int first_group, int last_group) {
    std::string out;
    char line[32];
    // Groups 1 to 24 give 24 * 100 = 2400 lines, from 01_001@0000@, to 24_100@0000@, each closed
    // by a line end.
    for (int g = first_group; g <= last_group; ++g)
        for (int n = 1; n <= 100; ++n) {
            std::snprintf(line, sizeof line, "%02d_%03d@0000@,\r\n", g, n);
            out += line;
        }
    return out;
}

// Splits a text into its non-empty lines.
std::vector<std::string_view> text_lines(std::string_view text) {
    // The views point into the caller's text, which must stay unchanged while they are in use.
    // "a\r\n\r\nb" gives the two lines a and b.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        // What remains starts with a line-end character, and the loop below removes at least that
        // one, so each pass shortens the text and the loop ends.
        text.remove_prefix(end);
        while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
    }
    return lines;
}

bool line_ends_w025_file(std::string_view line, std::uint8_t size) {
    if (line.size() < 3) return false;
    const std::string_view head = line.substr(0, 3);
    // Tag lines and others that do not start with three digits are passed over here. For the
    // medium size a line starting with 156 ends a file, while one starting with 155 does not.
    if (!std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const std::string_view ends = size == model_size_m ? w025_ends_m : w025_ends_other;
    for (std::size_t at = 0; at + 3 <= ends.size(); at += 4)
        if (ends.substr(at, 3) == head) return true;
    return false;
}

// Spreads the one w025 text over the files of the model size. The text brings its own opening and
// closing lines, so the first file lacks just the closing tag, the last just the opening tag, and
// a file between them lacks both. With no lines, no file is created and the answer is still 1.
int write_w025(const std::filesystem::path& folder, std::string_view text, std::uint8_t size) {
    std::span<const char* const> files = size == model_size_m   ? std::span<const char* const>(w025_files_m)
                                         : size == model_size_l ? std::span<const char* const>(w025_files_l)
                                                                : std::span<const char* const>(w025_files_s);
    const std::vector<std::string_view> lines = text_lines(text);
    std::size_t next = 0;
    // Stops early when the text runs out, so the later files of the size may not be written.
    for (std::size_t f = 0; f < files.size() && next < lines.size(); ++f) {
        OutFile out;
        if (!out.open(folder / files[f])) return 0;
        out.write("<root>\r\n");
        if (f > 0) out.write("<w025>\r\n");
        // The last file takes the rest of the text, its closing line
        // included; the others close at their boundary line.
        const bool last_file = f + 1 == files.size();
        bool at_boundary = false;
        while (next < lines.size() && !at_boundary) {
            const std::string_view line = lines[next++];
            out.write(line);
            out.write("\r\n");
            // The boundary line itself has already been written, so it is the last record of this
            // file and not the first of the next.
            at_boundary = !last_file && line_ends_w025_file(line, size);
        }
        if (size != model_size_s && at_boundary) out.write("</w025>\r\n");
        out.write("</root>\r\n");
        if (!out.close()) return 0;
    }
    return 1;
}

// Writes the web files from the wcom texts, then the blocks that earlier ConvCmdtoXML calls left
// in the copy members. The lists holding those blocks must therefore be converted before list 26;
// a block not gathered adds nothing to vorn-web3.txt.
int convert_web(const std::filesystem::path& folder, int progress, int& steps) {
    post_step(progress, steps);
    OutFile out;
    if (!out.open(folder / first_files[26])) return 0;
    out.write("<root>\r\n");
    std::string text;
    for (int t = 0; CDataConvert::wcom[t][0] != '\0'; ++t) {
        const std::string_view tag = CDataConvert::wcom[t];
        text.clear();
        getWdata(tag, text);
        if (tag == "w023") {
            out.write("</root>\r\n");
            if (!out.close() || !out.open(folder / "vorn-web2.txt")) return 0;
            out.write("<root>\r\n");
            out.write(text);
        } else if (tag == "w025") {
            out.write("</root>\r\n");
            // The file stays closed after w025, so that tag has to be the last in wcom: text
            // written for a tag after it would have no open file to go to.
            if (!out.close()) return 0;
            if (!write_w025(folder, text, image_model_size())) return 0;
        } else {
            out.write(text);
        }
    }
    if (!out.open(folder / "vorn-web3.txt")) return 0;
    out.write("<root>\r\n");
    for (const char* p : copied_programmes) {
        std::string* slot = copy_slot(p);
        out.write(*slot);
        // Emptied once written, so a second web conversion does not repeat blocks from an earlier
        // run.
        slot->clear();
    }
    out.write("</root>\r\n");
    return out.close() ? 1 : 0;
}

}  // namespace

std::string cmd_list_first_file(int list, std::uint8_t model_size) {
    if (list < 0 || list > 26) return {};
    std::string_view names = first_files[list];
    // Drops one name per size step while a separator is left. List 9 gives vorn-312-2.txt for size
    // 0, vorn-312-5.txt for 1 and vorn-312-7.txt for 2; a single name serves every size.
    for (std::uint8_t i = 0; i < model_size && names.find('|') != std::string_view::npos; ++i)
        names.remove_prefix(names.find('|') + 1);
    return std::string(names.substr(0, names.find('|')));
}

// Renders one list into lcd_all, walks its rows programme by programme and cuts the output into
// files. Splits come from two tables: one by row inside a block, one after a whole block. Answers
// 1, or 0 for a bad index, an empty list or a file that cannot be opened or closed; files finished
// before a failure remain.
int CDataConvert::ConvCmdtoXML(int nCmdIndex, const std::filesystem::path& pszFilePath, int blnProgUpd) {
    if (nCmdIndex < 0 || nCmdIndex > 26) return 0;
    int steps = 0;
    if (blnProgUpd == 1) winmsg::PostToTitle(progress_title, winmsg::WM_PRG_STEP, 0);
    const std::uint8_t size = image_model_size();
    SetLastNo();
    if (nCmdIndex == 26) return convert_web(pszFilePath, blnProgUpd, steps);

    all_lcd(cmd_mode_first + static_cast<std::uint32_t>(nCmdIndex));
    post_step(blnProgUpd, steps);
    // Tested before the file is opened, so an empty list leaves no file behind.
    if (row_blank(0)) return 0;

    OutFile out;
    if (!out.open(pszFilePath / cmd_list_first_file(nCmdIndex, size))) return 0;
    out.write("<root>\r\n");
    // Starts from the members, so a list without one of these blocks keeps the copy from an
    // earlier list. The members are set again at the end, and an early return leaves them as they
    // were.
    std::string copies[6] = {m_str084_dl, m_str085_dl, m_str280_dl, m_str323_dl, m_str9227_dl, m_str9481_dl};
    BlockWriter blocks(out, copies);
    const auto switch_file = [&](const std::string& name) {
        out.write("</root>\r\n");
        // The old file must close without error before the next opens; a false answer makes the
        // caller give up with 0.
        if (!out.close() || !out.open(pszFilePath / name)) return false;
        out.write("<root>\r\n");
        return true;
    };
    const std::vector<InBlockSplit>& splits = in_block_splits(size);
    const int width = number_width(nCmdIndex);
    bool clear9183_done = false;
    int result = 1;

    std::size_t r = 0;
    while (result == 1 && !row_blank(r)) {
        const std::string programme = row_programme(r, width);
        // Goes straight to the file, ahead of the 0081 block, which is still being gathered at
        // this point.
        if (programme == "0081") out.write("<h0082>\r\n" + Make082ClrCmd() + "</h0082>\r\n");
        std::string block = open_line(programme);
        const std::size_t first = r;
        // The splits that can fall inside this block.
        const std::string head = "*" + programme;
        std::vector<const InBlockSplit*> block_splits;
        // Narrows the table to this programme once per block, so each row is compared with a few
        // prefixes. For programme 180 the head *180 keeps the *180... entries.
        for (const InBlockSplit& s : splits)
            if (s.prefix.starts_with(head)) block_splits.push_back(&s);
        const bool is9183 = programme == "9183";
        for (;;) {
            winmsg::PumpMessages(1);
            // Runs on the first 9183 row, while block holds just its opening line. Groups 1 to 24
            // end the current file, 25 to 48 fill vorn-9183-2.txt, and the rows themselves start
            // in vorn-9183-3.txt. The flag keeps a second pass from writing them again.
            if (!clear9183_done && is9183) {
                clear9183_done = true;
                blocks.put(programme, block + format_group_clear(1, 24) + close_line(programme));
                if (!switch_file("vorn-9183-2.txt")) return 0;
                out.write("<h9183>\r\n" + format_group_clear(25, 48) + "</h9183>\r\n");
                if (!switch_file("vorn-9183-3.txt")) return 0;
                block = open_line(programme);
            }
            const bool last = !same_programme(r + 1, programme);
            append_row(block, r, programme, last && r == first);
            // Leaving before the split test means a prefix that matches the last row opens no
            // file, so no empty block is written after it.
            if (last) break;
            const std::string_view command(lcd_all[r].data(), usr_row::command_len);
            // The row is already in the block, so the matching row ends the old file. For the
            // medium size, *180156#48 closes h180 in vorn-180-1.txt and opens it again in
            // vorn-180-2.txt. Prefixes must not be longer than command_len, since the last key is
            // read by position.
            for (const InBlockSplit* s : block_splits) {
                // Most rows differ from a prefix in its last key.
                if (command[s->prefix.size() - 1] != s->prefix.back() || !command.starts_with(s->prefix)) continue;
                blocks.put(programme, block + close_line(programme));
                if (!switch_file(s->file)) return 0;
                block = open_line(programme);
                break;
            }
            ++r;
            if (r % 10 == 0) post_step(blnProgUpd, steps);
        }
        blocks.put(programme, block + close_line(programme));
        // Comes after the block has been put, so the closing line lands in the old file and the
        // next programme starts the new one.
        if (const char* next = after_block_file(nCmdIndex, programme, size))
            if (!switch_file(next)) return 0;
        ++r;
        if (r % 10 == 0) post_step(blnProgUpd, steps);
    }
    // Needed before the closing root line, or a held 830 without its 831 would be missing from the
    // file.
    blocks.flush_held();
    m_str084_dl = copies[0];
    m_str085_dl = copies[1];
    m_str280_dl = copies[2];
    m_str323_dl = copies[3];
    m_str9227_dl = copies[4];
    m_str9481_dl = copies[5];
    out.write("</root>\r\n");
    return out.close() ? 1 : 0;
}

// Writes lists 0 to 25 and the name sections into one file, with no splits by size. An empty list
// before the last programme has been seen gives 0 and leaves a partly written file. Unlike
// ConvCmdtoXML it keeps its block copies local, so the members stay untouched.
int CDataConvert::ConvCmdtoXML_2(const std::filesystem::path& pszFilePath, const std::tm* now) {
    OutFile out;
    if (!out.open(pszFilePath)) return 0;
    out.write(setting_file_header(now));
    SetLastNo();

    std::string copies[6];
    BlockWriter blocks(out, copies);
    // Set once the block of m_strLastNo is written; from then on an empty list is the normal end
    // and not an error.
    bool past_last = false;
    for (int list = 0; list <= 25; ++list) {
        all_lcd(cmd_mode_first + static_cast<std::uint32_t>(list));
        if (row_blank(0)) {
            // Before the end of the data an empty list means one is missing.
            if (!past_last) return 0;
            break;
        }
        const int width = number_width(list);
        std::size_t r = 0;
        while (!row_blank(r)) {
            const std::string programme = row_programme(r, width);
            if (programme == "0081") out.write("<h0082>\r\n" + Make082ClrCmd() + "</h0082>\r\n");
            std::string block = open_line(programme);
            const std::size_t first = r;
            for (;;) {
                winmsg::PumpMessages(1);
                bool last = !same_programme(r + 1, programme);
                // Lists 8, 10 and 13 go on in lists 9, 11 and 14 under the
                // same programme.
                bool continued = false;
                if (last && row_blank(r + 1) && (list == 8 || list == 10 || list == 13)) {
                    // The row must be added before all_lcd below, which replaces the rows it is
                    // read from. It passes false because more rows follow, so its trailing comma
                    // stays.
                    append_row(block, r, programme, false);
                    // Moving list on here also keeps the outer loop from rendering the
                    // continuation a second time. The width stays right, since lists 8 to 14 all
                    // use three digits.
                    ++list;
                    all_lcd(cmd_mode_first + static_cast<std::uint32_t>(list));
                    if (row_blank(0)) return 0;
                    r = 0;
                    continued = true;
                }
                if (!continued) {
                    append_row(block, r, programme, last && r == first);
                    if (last) break;
                    ++r;
                }
            }
            blocks.put(programme, block + close_line(programme));
            ++r;
            if (programme == m_strLastNo) {
                past_last = true;
                // Puts out a waiting 830 block now, so that it stays among the command blocks and
                // does not land behind the name sections.
                blocks.flush_held();
                out.write("<m092>\r\n");
                // Twenty characters and a terminator. The buffer is zeroed before each call, so an
                // entry that sets nothing prints as an empty name, and %.20s caps the length.
                char name[21];
                char line[64];
                for (int n = 1; n <= 300; ++n) {
                    std::memset(name, 0, sizeof name);
                    GetAnsmsgName(n, name);
                    std::snprintf(line, sizeof line, "%03d,%.20s,\r\n", n, name);
                    out.write(line);
                }
                out.write("</m092>\r\n");
                std::string text;
                // An empty string ends the wcom table. The texts go into the one file as they are,
                // without the splitting that convert_web does.
                for (int t = 0; wcom[t][0] != '\0'; ++t) {
                    text.clear();
                    getWdata(wcom[t], text);
                    out.write(text);
                }
                // The copied blocks appear a second time here, in the order of copied_programmes
                // and after the web texts, as in the separate web files.
                for (const std::string& c : copies) out.write(c);
                out.write("<m048>\r\n");
                for (int n = 1; n <= 48; ++n) {
                    std::memset(name, 0, sizeof name);
                    GetTenantName(n, name);
                    std::snprintf(line, sizeof line, "%02d,%.20s,\r\n", n, name);
                    out.write(line);
                }
                out.write("</m048>\r\n");
                out.write("<m017>\r\n");
                // Writes 48 * 100 = 4800 lines with keys in the same form as format_group_clear,
                // such as 01_001@, followed by the name.
                for (int g = 1; g <= 48; ++g)
                    for (int n = 1; n <= 100; ++n) {
                        std::memset(name, 0, sizeof name);
                        GetServiceName(g, n, name);
                        std::snprintf(line, sizeof line, "%02d_%03d@%.20s,\r\n", g, n, name);
                        out.write(line);
                    }
                out.write("</m017>\r\n");
            }
        }
        // Runs after each list, so an 830 block cannot wait on into the output of a later list.
        blocks.flush_held();
    }
    out.write("</root>");
    return out.close() ? 1 : 0;
}
