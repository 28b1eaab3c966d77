#include "datastore/user_header.h"

char corp_data[corp_width + 1];
char name_data[name_width + 1];
char tel_shigai[shigai_width + 1];
char tel_data[25];
char date_data[date_width + 1];
char memo_data[memo_width + 1];
