// Writes the library's code-table data as C++ source, from the C library's iconv (and ICU or the
// published layout for the few tables glibc lacks), so that the library never converts through
// iconv per character at run time.
#pragma once

#include <string>

namespace zolt::code_tables {

// src/text/code_table_data.cpp: the single-byte tables, the reverse index the encoder walks, and
// the character widths. Empty when a source cannot be opened (the message goes to *error).
std::string single_byte_source(std::string *error);

// src/text/double_byte_data.cpp: for each double-byte set, its two-byte codes by Unicode character.
std::string double_byte_source(std::string *error);

}  // namespace zolt::code_tables
