#pragma once
// The fixed texts of the phone-book grid's lists, in value order, shared by
// the form (its lists) and the bridge (its converters). CP932.

#include <array>
#include <string>

#include "framework/text.h"

// Dial types 0..4.
inline const std::array<std::string, 5>& dial_type_texts() {
    static const std::array<std::string, 5> texts = {fw::sjis("指定なし"), fw::sjis("代表番号"), fw::sjis("携帯電話"),
                                                     fw::sjis("ダイヤルイン"), "FAX"};
    return texts;
}

// Display modes 0..3; any other mode shows as mode 0.
inline const std::array<std::string, 4>& display_mode_texts() {
    static const std::array<std::string, 4> texts = {fw::sjis("付加情報なし"), fw::sjis("電話帳詳細"),
                                                     fw::sjis("前着信履歴"), fw::sjis("ユーザ定型文")};
    return texts;
}

// The block use that index 21 of the use box stands for.
inline constexpr int use_my_phone_book = 99;
inline constexpr int use_box_items = 22;
