#include "datastore/row_files.h"

int import_command_rows(std::string_view) { return 0; }
int import_clear_areas() { return 1; }
std::string command_row_text(std::string_view) { return {}; }
