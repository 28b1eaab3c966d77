/*
 * Builds the key label tables as compile-time constants and finds the record or label code for a
 * function number. A compact list of number runs is expanded into tables of 100 records, and the
 * half-width tables for 800 and 900 are derived from the same list, so a function is added in one
 * place. The 0..96 tables come from a plain count instead. At run time label_record picks the
 * table by number, display width and, for full-width 0..96, the model; label_code_of reads its
 * code from that record.
 */
#include "engine/labels.h"

#include <array>

#include "engine/model.h"

namespace {

// A run of function numbers first..last whose texts are head, a count of
// width digits starting at count_from, and tail (a single number: width 0).
struct LabelEntry {
    std::uint16_t first;
    std::uint16_t last;
    // Code page 932 bytes ended by a NUL; a kanji takes two of the 15 bytes of a text, a
    // half-width katakana one.
    const char* head;
    // Count shown for the first number of the run: 400..448 starts at 0 and shows 00 for 400,
    // while 451..498 starts at 1 and shows 01 for 451.
    std::uint8_t count_from;
    // At most 3, the size of the digit buffer in set_text.
    std::uint8_t width;
    const char* tail;
};

// Japanese texts of the functions 400..999; every other number there is
// unused.
// clang-format off
constexpr LabelEntry label_entries[] = {
    {400, 448, "\x82\xA8\x91\xD2\x82\xBD\x82\xB9", 0, 2, ""},  // お待たせ00..お待たせ48
    {451, 498, "\x8F\xC8\x93\x64\x97\xCD", 1, 2, ""},  // 省電力01..省電力48
    {501, 548, "\x93\xAF\x95\xF1\xB8\xDE\xD9\xB0\xCC\xDF", 1, 2, ""},  // 同報ｸﾞﾙｰﾌﾟ01..同報ｸﾞﾙｰﾌﾟ48
    {551, 598, "\x8D\xC4\x90\xB6", 1, 2, ""},  // 再生01..再生48
    {599, 599, "\x96\xE9\x8A\xD4\x90\xD8\x91\xD6" "DH", 0, 0, ""},  // 夜間切替DH
    {600, 648, "\x96\xE9\x8A\xD4\x90\xD8\x91\xD6", 0, 2, ""},  // 夜間切替00..夜間切替48
    {701, 706, "\xD2\xAF\xBE\xB0\xBC\xDE", 1, 1, ""},  // ﾒｯｾｰｼﾞ1..ﾒｯｾｰｼﾞ6
    {707, 707, "\xD2\xAF\xBE\xB0\xBC\xDE\x90\xD8\x91\xD6", 0, 0, ""},  // ﾒｯｾｰｼﾞ切替
    {710, 710, "V\xDC\xB0\xCC\xDFOFF", 0, 0, ""},  // VﾜｰﾌﾟOFF
    {711, 711, "V\xDC\xB0\xCC\xDF\x96\xB3\x8F\xF0\x8C\x8F", 0, 0, ""},  // Vﾜｰﾌﾟ無条件
    {712, 712, "V\xDC\xB0\xCC\xDF\x96\xB3\x89\x9E\x93\x9A", 0, 0, ""},  // Vﾜｰﾌﾟ無応答
    {713, 713, "V\xDC\xB0\xCC\xDF\x98\x62\x92\x86", 0, 0, ""},  // Vﾜｰﾌﾟ話中
    {714, 714, "V\xDC\xB0\xCC\xDF\x89\x9E\x93\x9A\x95\x73\x89\xC2", 0, 0, ""},  // Vﾜｰﾌﾟ応答不可
    {730, 730, "IVR\x91\xBCG\x8C\xC4\x8F\x6F\x89\x9E\x93\x9A", 0, 0, ""},  // IVR他G呼出応答
    {731, 731, "ACD\x90\xD8\x91\xD6", 0, 0, ""},  // ACD切替
    {732, 732, "\xB5\xCD\xDF\xDA\xB0\xC0\x8B\xC6\x96\xB1", 0, 0, ""},  // ｵﾍﾟﾚｰﾀ業務
    {733, 733, "\xB5\xCD\xDF\xDA\xB0\xC0\x8C\xE3\x8F\x88\x97\x9D", 0, 0, ""},  // ｵﾍﾟﾚｰﾀ後処理
    {734, 734, "\xD3\xB0\xC6\xDD\xB8\xDE\xBA\xB0\xD9", 0, 0, ""},  // ﾓｰﾆﾝｸﾞｺｰﾙ
    {735, 735, "\x95\x94\x89\xAE\x8F\xF3\x91\xD4\x95\x5C\x8E\xA6", 0, 0, ""},  // 部屋状態表示
    {741, 760, "\x8F\x6F\x91\xDE", 1, 2, ""},  // 出退01..出退20
    {761, 761, "\x93\xE0\x90\xFC\xCB\xDE\xC3\xDE\xB5\x89\xEF\x8B\x63", 0, 0, ""},  // 内線ﾋﾞﾃﾞｵ会議
    {762, 762, "\xCF\xD9\xC1\xCB\xDE\xC3\xDE\xB5\x89\xEF\x8B\x63", 0, 0, ""},  // ﾏﾙﾁﾋﾞﾃﾞｵ会議
    {769, 769, "\x95\x9C\x8B\x8C", 0, 0, ""},  // 復旧
    {771, 790, "\xD8\xD3\xBA\xDD", 1, 2, ""},  // ﾘﾓｺﾝ01..ﾘﾓｺﾝ20
    {801, 815, "FAX\x8E\xF3\x90\x4D", 1, 2, ""},  // FAX受信01..FAX受信15
    {820, 820, "\x93\xE0\x90\xFC\x88\xEA\x94\xCA\x92\x85\x93\x5D\x91\x97", 0, 0, ""},  // 内線一般着転送
    {821, 825, "\xCF\xD9\xC1\xD6\xCB\xDE\x90\xD8\x91\xD6", 1, 1, ""},  // ﾏﾙﾁﾖﾋﾞ切替1..ﾏﾙﾁﾖﾋﾞ切替5
    {831, 844, "\x93\x5D\x91\x97\x90\xE6", 1, 2, ""},  // 転送先01..転送先14
    {845, 845, "\x93\x5D\x91\x97\x90\xE6\x87\x40\x90\xD8\x91\xD6", 0, 0, ""},  // 転送先①切替
    {846, 846, "\x93\x5D\x91\x97\x90\xE6\x87\x41\x90\xD8\x91\xD6", 0, 0, ""},  // 転送先②切替
    {850, 850, "\x97\xAF\x8E\xE7\x98\x5E\x92\xCA\x92\x6D", 0, 0, ""},  // 留守録通知
    {851, 857, "\x97\xAF\x8E\xE7\x98\x5E\x92\xCA\x92\x6D\x90\xE6", 1, 1, ""},  // 留守録通知先1..留守録通知先7
    {858, 858, "\xD9\xBD\xDB\xB8\x92\xCA\x92\x6D\x90\xE6\x90\xD8\x91\xD6", 0, 0, ""},  // ﾙｽﾛｸ通知先切替
    {872, 872, "\x8D\xC4\x90\xB6\x8F\x87(\x8C\xC3\x81\xA8\x90\x56)", 0, 0, ""},  // 再生順(古→新)
    {873, 873, "\x8D\xC4\x90\xB6\x8F\x87(\x90\x56\x81\xA8\x8C\xC3)", 0, 0, ""},  // 再生順(新→古)
    {874, 874, "\xD2\xAF\xBE\xB0\xBC\xDE\x88\xDA\x93\xAE", 0, 0, ""},  // ﾒｯｾｰｼﾞ移動
    {875, 875, "\xD2\xAF\xBE\xB0\xBC\xDE\xBA\xCB\xDF\xB0", 0, 0, ""},  // ﾒｯｾｰｼﾞｺﾋﾟｰ
    {876, 876, "\x8D\xC4\x90\xB6\x91\xAC\x93\x78", 0, 0, ""},  // 再生速度
    {877, 877, "\x96\xDF\x82\xE8", 0, 0, ""},  // 戻り
    {878, 878, "\x91\x97\x82\xE8", 0, 0, ""},  // 送り
    {879, 879, "\x8F\xC1\x8B\x8E", 0, 0, ""},  // 消去
    {880, 880, "\x92\xE2\x8E\x7E", 0, 0, ""},  // 停止
    {881, 888, "\x82\xC8\x82\xF1\x82\xC5\x82\xE0", 1, 1, ""},  // なんでも1..なんでも8
    {901, 910, "\x89\xB9\x90\xBA\x89\xEF\x8B\x63\x8E\x51\x89\xC1", 1, 2, ""},  // 音声会議参加01..音声会議参加10
    {911, 916, "\xB2\xDD\xB6\xD1", 1, 1, "\x8E\x51\x89\xC1"},  // ｲﾝｶﾑ1参加..ｲﾝｶﾑ6参加
    {919, 919, "\x91\x97\x98\x62\xD0\xAD\xB0\xC4", 0, 0, ""},  // 送話ﾐｭｰﾄ
    {920, 920, "\xBA\xD2\xDD\xC4-VM", 0, 0, ""},  // ｺﾒﾝﾄ-VM
    {921, 921, "\x8C\xC4\x8F\x6F\x82\xC8\x82\xB5-VM", 0, 0, ""},  // 呼出なし-VM
    {922, 922, "\x8C\xC4\x8F\x6F\x82\xA0\x82\xE8-VM", 0, 0, ""},  // 呼出あり-VM
    {923, 923, "\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E", 0, 0, ""},  // 一時停止
    {927, 927, "\x98\x5E\x89\xB9\x8E\xE6\x8F\xC1", 0, 0, ""},  // 録音取消
    {932, 932, "\x89\xB9\x97\xCA\xB1\xAF\xCC\xDF", 0, 0, ""},  // 音量ｱｯﾌﾟ
    {933, 933, "\x8A\x4F\x95\x94\xBD\xCB\xDF\xB0\xB6", 0, 0, ""},  // 外部ｽﾋﾟｰｶ
    {934, 934, "\x8B\x4B\x90\xA7\x89\xF0\x8F\x9C", 0, 0, ""},  // 規制解除
    {935, 935, "\x94\xF1\x92\xCA\x92\x6D\x8B\x91\x94\xDB", 0, 0, ""},  // 非通知拒否
    {936, 936, "\x88\xEA\x8E\x9E\xCE\xAF\xC4\xD7\xB2\xDD", 0, 0, ""},  // 一時ﾎｯﾄﾗｲﾝ
    {937, 937, "\x94\xAD\x90\x4D\x8B\x4B\x90\xA7\x93\x6F\x98\x5E", 0, 0, ""},  // 発信規制登録
    {938, 938, "\x8B\x91\x94\xDB\x93\x6F\x98\x5E", 0, 0, ""},  // 拒否登録
    {939, 939, "\x94\xD4\x8D\x86\x92\xCA\x92\x6D", 0, 0, ""},  // 番号通知
    {940, 940, "\x94\xD4\x8D\x86\x94\xF1\x92\xCA\x92\x6D", 0, 0, ""},  // 番号非通知
    {941, 941, "\x93\x5D\x91\x97\x93\x64\x98\x62", 0, 0, ""},  // 転送電話
    {942, 942, "\x92\xC7\x82\xC1\x82\xA9\x82\xAF\x93\x5D\x91\x97", 0, 0, ""},  // 追っかけ転送
    {943, 943, "\xC2\xB2\xDD\x93\x5D\x91\x97", 0, 0, ""},  // ﾂｲﾝ転送
    {944, 944, "\x95\x73\x89\x9E\x93\x9A\x93\x5D\x91\x97", 0, 0, ""},  // 不応答転送
    {945, 945, "\x95\x73\x89\x9E\x93\x9A\x92\xC7\x82\xC1\x82\xA9\x82\xAF", 0, 0, ""},  // 不応答追っかけ
    {946, 946, "\x95\x73\x89\x9E\x93\x9A\xC2\xB2\xDD", 0, 0, ""},  // 不応答ﾂｲﾝ
    {947, 947, "\x97\xAF\x8E\xE7\x98\x5E", 0, 0, ""},  // 留守録
    {948, 948, "\x89\x9E\x93\x9A\x90\xEA\x97\x70", 0, 0, ""},  // 応答専用
    {949, 949, "\x98\x62\x92\x86\x8F\x88\x97\x9D", 0, 0, ""},  // 話中処理
    {950, 950, "\x93\x5D\x91\x97/\x97\xAF\x8E\xE7\x98\x5E", 0, 0, ""},  // 転送/留守録
    {951, 951, "\x92\xCA\x8F\xED\x92\x85\x90\x4D", 0, 0, ""},  // 通常着信
    {952, 952, "\x97\xAF\x8E\xE7\x98\x5E+\x93\x5D\x91\x97", 0, 0, ""},  // 留守録+転送
    {960, 960, "\x95\x73\x8D\xDD\x93\x5D\x91\x97(\x8A\x4F\x90\xFC)", 0, 0, ""},  // 不在転送(外線)
    {961, 961, "\xC1\xAC\xB2\xD1\x92\xE2\x8E\x7E", 0, 0, ""},  // ﾁｬｲﾑ停止
    {962, 962, "\x93\xE0\x90\xFC\x92\x85\x90\x4D\x97\x9A\x97\xF0", 0, 0, ""},  // 内線着信履歴
    {963, 963, "\xB1\xAF\xCC\xDF\xC3\xDE\xB0\xC4", 0, 0, ""},  // ｱｯﾌﾟﾃﾞｰﾄ
    {964, 964, "\x93\xE0\x90\xFC\x93\x64\x98\x62\x92\xA0", 0, 0, ""},  // 内線電話帳
    {965, 965, "\x94\xAD\x90\x4D", 0, 0, ""},  // 発信
    {966, 966, "\x97\xAF\x8E\xE7\x98\x5E\xD3\xC6\xC0", 0, 0, ""},  // 留守録ﾓﾆﾀ
    {967, 967, "\xCD\xAF\xC4\xDE\xBE\xAF\xC4\xD3\xB0\xC4\xDE", 0, 0, ""},  // ﾍｯﾄﾞｾｯﾄﾓｰﾄﾞ
    {968, 968, "\x8D\xC4\x94\xAD\x90\x4D", 0, 0, ""},  // 再発信
    {969, 969, "\x92\x5A\x8F\x6B", 0, 0, ""},  // 短縮
    {972, 972, "\x98\x5E\x89\xB9", 0, 0, ""},  // 録音
    {973, 973, "\x96\xDF\x82\xC1\x82\xC4\x98\x5E\x89\xB9", 0, 0, ""},  // 戻って録音
    {974, 974, "\xB1\xD7\xB0\xD1\x92\xCA\x92\x6D", 0, 0, ""},  // ｱﾗｰﾑ通知
    {975, 975, "\xCC\xDF\xD8\xBE\xAF\xC4", 0, 0, ""},  // ﾌﾟﾘｾｯﾄ
    {981, 981, "\x97\xAF\x8E\xE7\x90\xD8\x91\xD6", 0, 0, ""},  // 留守切替
    {982, 982, "\xCF\xB2\xB8", 0, 0, ""},  // ﾏｲｸ
    {983, 983, "\x89\xB9\x90\xBA\x89\xEF\x8B\x63", 0, 0, ""},  // 音声会議
    {984, 984, "\x95\x73\x8D\xDD", 0, 0, ""},  // 不在
    {985, 985, "\x93\x90\x92\xAE\x96\x68\x8E\x7E", 0, 0, ""},  // 盗聴防止
    {990, 990, "\x92\xAE\x98\x62", 0, 0, ""},  // 聴話
    {991, 991, "\xCE\xAF\xC4\xD7\xB2\xDD\x92\x85\x90\x4D", 0, 0, ""},  // ﾎｯﾄﾗｲﾝ着信
    {992, 992, "\xB7\xB0\xCA\xDF\xAF\xC4\xDE", 0, 0, ""},  // ｷｰﾊﾟｯﾄﾞ
    {993, 993, "\xBB\xB0\xCB\xDE\xBD", 0, 0, ""},  // ｻｰﾋﾞｽ
    {994, 994, "\xCC\xAF\xB8/\xB8\xD8\xB1", 0, 0, ""},  // ﾌｯｸ/ｸﾘｱ
    {995, 995, "\x93\x5D\x91\x97", 0, 0, ""},  // 転送
    {996, 996, "\x91\xE3\x97\x9D\x89\x9E\x93\x9A/\x90\xD8\x91\xD6", 0, 0, ""},  // 代理応答/切替
    {997, 997, "\x8E\xA9\x94\xD4\x8D\x86\x95\x5C\x8E\xA6", 0, 0, ""},  // 自番号表示
    {998, 998, "\x8E\xA9\x8C\xC8\x95\xDB\x97\xAF", 0, 0, ""},  // 自己保留
    {999, 999, "\xBD\xC0\xB0\xC4", 0, 0, ""},  // ｽﾀｰﾄ
};
// clang-format on

constexpr const char* text_unused = "(\x96\xA2\x8E\x67\x97\x70)";  // (未使用)
constexpr const char* text_no_function = "\x8B\x40\x94\x5C\x82\xC8\x82\xB5";  // 機能なし
constexpr const char* text_line = "\x8A\x4F\x90\xFC";  // 外線
constexpr const char* text_half_no_function = "\xB7\xC9\xB3\xC5\xBC";  // ｷﾉｳﾅｼ
constexpr const char* text_half_function = "\xB7\xC9\xB3";  // ｷﾉｳ
constexpr const char* text_half_unused = "\xD0\xBC\xD6\xB3";  // ﾐｼﾖｳ
// For variants 1, 2 and 3 in that order; set_english shifts the index by one because variant 0 is
// the Japanese text.
constexpr const char* text_english[3] = {"NO USE", "NULLO", "ERROR"};

constexpr std::uint16_t lines_count = 97;
constexpr std::uint16_t hundred = 100;

// Writes head, number as width digits, and tail into variant v, blanking
// the rest; a text that does not fit fails the build.
constexpr void set_text(T_LABEL_REC& rec, unsigned v, const char* head, unsigned number = 0, unsigned width = 0,
                        const char* tail = "") {
    // The record's text has no terminator: all 15 bytes are display text, and the blanks written
    // first pad a shorter one.
    char* d = rec.text[v];
    for (std::size_t i = 0; i < label_text_len; ++i) d[i] = ' ';
    std::size_t k = 0;
    auto put = [&](char c) {
        // A throw is not a constant expression, so the compiler rejects a constexpr table that
        // gets here. The limit counts bytes: a head of 14 bytes leaves no room for two digits.
        if (k >= label_text_len) throw "label text too long";
        d[k++] = c;
    };
    for (const char* p = head; *p != 0; ++p) put(*p);
    char digits[3] = {};
    // Digits are taken from the right: 7 with width 2 puts '7' in digits[1] and '0' in digits[0].
    // A number too large for the width loses its upper digits.
    for (unsigned i = width; i > 0; --i) {
        digits[i - 1] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    for (unsigned i = 0; i < width; ++i) put(digits[i]);
    for (const char* p = tail; *p != 0; ++p) put(*p);
}

// Low byte first; label_rec_code reads the pair back through rd16, so both must keep the same byte
// order.
constexpr void set_code(T_LABEL_REC& rec, std::uint16_t code) {
    rec.code[0] = static_cast<std::uint8_t>(code);
    rec.code[1] = static_cast<std::uint8_t>(code >> 8);
}

constexpr void set_english(T_LABEL_REC& rec) {
    for (unsigned v = 1; v <= 3; ++v) set_text(rec, v, text_english[v - 1]);
}

// The outside-line table: 0 "機能なし", n "外線" and n as two digits; the
// first `coded` lines carry their number as label code.
constexpr std::array<T_LABEL_REC, lines_count> build_lines(std::uint16_t coded) {
    std::array<T_LABEL_REC, lines_count> t{};
    set_code(t[0], 0);
    set_text(t[0], 0, text_no_function);
    set_english(t[0]);
    for (std::uint16_t n = 1; n < lines_count; ++n) {
        // Lines above coded keep their text but get code 0: with 8 coded lines, record 9 still
        // shows 09 but has no code.
        set_code(t[n], n <= coded ? n : 0);
        set_text(t[n], 0, text_line, n, 2);
        set_english(t[n]);
    }
    return t;
}

// Marks all 100 records unused, then overwrites those that a run covers, so gaps between runs need
// no entry. For a function only the code and the Japanese text change; variants 1 to 3 keep the
// texts of set_english. Should two runs overlap, the later one in the list wins.
constexpr std::array<T_LABEL_REC, hundred> build_hundred(std::uint16_t base) {
    std::array<T_LABEL_REC, hundred> t{};
    for (T_LABEL_REC& rec : t) {
        set_code(rec, 0);
        set_text(rec, 0, text_unused);
        set_english(rec);
    }
    for (const LabelEntry& e : label_entries) {
        for (std::uint16_t n = e.first; n <= e.last; ++n) {
            // The whole list is walked for each base; skipping the numbers of other hundreds keeps
            // n - base within 0..99.
            if (n < base || n >= base + hundred) continue;
            T_LABEL_REC& rec = t[n - base];
            // 400 becomes 100 and 999 becomes 699, so a function's code is at least 100 and cannot
            // be mistaken for the 0 of an unused number.
            set_code(rec, static_cast<std::uint16_t>(n - 300));
            // For 455 in the run 451..498 the count is 1 + (455 - 451) = 5, written as 05.
            set_text(rec, 0, e.head, e.count_from + (n - e.first), e.width, e.tail);
        }
    }
    // Record 99 of this table is function 999, the one number whose variants 1 to 3 differ from
    // the common texts.
    if (base == 900)
        for (unsigned v = 1; v <= 3; ++v) set_text(t[99], v, "START");
    return t;
}

// Half-width texts: "ｷﾉｳﾅｼ" and "CO," with the line number.
constexpr std::array<T_LABEL_REC, lines_count> build_half_lines() {
    std::array<T_LABEL_REC, lines_count> t{};
    set_code(t[0], 0);
    set_text(t[0], 0, text_half_no_function);
    set_english(t[0]);
    for (std::uint16_t n = 1; n < lines_count; ++n) {
        // Every line has its code here, whatever the model. label_code_of does not read this
        // table, as it asks for the full-width record.
        set_code(t[n], n);
        set_text(t[n], 0, "CO,", n, 2);
        set_english(t[n]);
    }
    return t;
}

// Half-width texts of a hundred: "ｷﾉｳ" and the number where the full-width
// table has a function, "ﾐｼﾖｳ" elsewhere; codes and English as there.
constexpr std::array<T_LABEL_REC, hundred> build_half_hundred(std::uint16_t base) {
    std::array<T_LABEL_REC, hundred> t = build_hundred(base);
    for (std::uint16_t i = 0; i < hundred; ++i) {
        // Both bytes must be tested: function 812 has code 512, or 0x0200, whose low byte is 0.
        // Testing the low byte alone would label it unused.
        if (t[i].code[0] != 0 || t[i].code[1] != 0)
            set_text(t[i], 0, text_half_function, base + i, 3);
        else
            set_text(t[i], 0, text_half_unused);
    }
    return t;
}

// The argument is the number of outside lines that carry a code. As constexpr objects with static
// storage, these tables live for the whole program, so pointers and spans into them stay valid.
constexpr auto tbl_lines_s = build_lines(8);
constexpr auto tbl_lines_m = build_lines(48);
constexpr auto tbl_lines_l = build_lines(96);
constexpr auto tbl_400 = build_hundred(400);
constexpr auto tbl_500 = build_hundred(500);
constexpr auto tbl_600 = build_hundred(600);
constexpr auto tbl_700 = build_hundred(700);
constexpr auto tbl_800 = build_hundred(800);
constexpr auto tbl_900 = build_hundred(900);
constexpr auto tbl_half_lines = build_half_lines();
constexpr auto tbl_half_800 = build_half_hundred(800);
constexpr auto tbl_half_900 = build_half_hundred(900);

}  // namespace

// A value without a case, label_table_count included, gives an empty span. label_record indexes
// the result without a check, so a new table needs its case here before it can be picked there.
std::span<const T_LABEL_REC> label_tables(LABEL_TABLE table) {
    switch (table) {
    case label_lines_s: return tbl_lines_s;
    case label_lines_m: return tbl_lines_m;
    case label_lines_l: return tbl_lines_l;
    case label_400: return tbl_400;
    case label_500: return tbl_500;
    case label_600: return tbl_600;
    case label_700: return tbl_700;
    case label_800: return tbl_800;
    case label_900: return tbl_900;
    case label_half_lines: return tbl_half_lines;
    case label_half_800: return tbl_half_800;
    case label_half_900: return tbl_half_900;
    default: return {};
    }
}

// The model is queried on each call and nothing is cached here. The board flag matters only when
// the model class is not 0.
LABEL_TABLE label_lines_table() {
    if (get_model_class() == 0) return label_lines_s;
    return is_board_b() != 0 ? label_lines_l : label_lines_m;
}

bool term_full_width(const T_TERM_REC* rec) {
    return rec != nullptr && term_type_of(rec) == 0 && (rec->sub_type == 16 || rec->sub_type == 17);
}

// Unused numbers have a record too: 449 gives one with code 0, so a non-null result does not prove
// that the function exists. The pointer leads into a constant table and must not be freed.
const T_LABEL_REC* label_record(std::uint16_t n, bool full_width) {
    if (n <= 96) return &label_tables(full_width ? label_lines_table() : label_half_lines)[n];
    if (n < 400 || n > 999) return nullptr;
    const auto h = static_cast<std::uint8_t>(n / 100);
    // Settles 700..999 for the half-width display; 400..699 fall through to the full-width tables
    // below.
    if (!full_width) {
        if (h == 7) return nullptr;
        if (h == 8) return &tbl_half_800[n - 800];
        if (h == 9) return &tbl_half_900[n - 900];
    }
    // Relies on label_400 to label_900 being consecutive in LABEL_TABLE. For 745, h is 7, which
    // selects label_400 + 3 = label_700 and record 45.
    return &label_tables(static_cast<LABEL_TABLE>(label_400 + (h - 4)))[n % 100];
}

// For 0..96 the result depends on the model: 20 gives 0 with the 8-line table and 20 with the
// other two. Codes are not unique, since 100 is its own code and 400 also gives 100.
std::uint16_t label_code_of(std::uint16_t n) {
    // Has to come before the lookup, as label_record returns null for this range and the result
    // would then be 0.
    if (n >= 97 && n <= 399) return n;
    const T_LABEL_REC* rec = label_record(n, true);
    return rec != nullptr ? label_rec_code(*rec) : 0;
}
