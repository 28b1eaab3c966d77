/*
 * Holds the user information in global buffers and fills them whole, terminators included. After a
 * fill with blanks no NUL is left, so readers must go by the widths.
 */
#include "datastore/user_header.h"

#include <cstring>

char corp_data[corp_width + 1];
char name_data[name_width + 1];
char tel_shigai[shigai_width + 1];
char tel_data[25];
char date_data[date_width + 1];
char memo_data[memo_width + 1];

void user_information_fill(char c) {
    std::memset(corp_data, c, sizeof corp_data);
    std::memset(name_data, c, sizeof name_data);
    std::memset(tel_shigai, c, sizeof tel_shigai);
    std::memset(tel_data, c, sizeof tel_data);
    std::memset(date_data, c, sizeof date_data);
    std::memset(memo_data, c, sizeof memo_data);
}
