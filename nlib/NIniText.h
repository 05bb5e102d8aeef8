#pragma once

#include <cstddef>
#include <string>

// Byte-level reading and editing of ini text with the lookup rules of the Windows
// profile functions: sections and keys match without regard to ASCII case, names
// and values are trimmed of blanks, a value in matching quotes loses them, a line
// without "=" has no value, and the first section and key of a name win. Lines end
// in LF or CR LF.
namespace NIniText {

// The value of key in section; false when the section or the key is missing.
bool GetValue(std::string& out, const char* text, size_t len, const char* section, const char* key);

// The text with key set to value: an existing key line is replaced, a new key goes
// after the last line of its section, a new section is appended. Everything else
// (other keys, comments, blank lines, line ends) is kept byte for byte.
std::string SetValue(const char* text, size_t len, const char* section, const char* key,
                     const char* value);

}  // namespace NIniText
