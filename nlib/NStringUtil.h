#pragma once

#include <string>
#include <vector>

// Multibyte-aware text helpers (system ANSI code page; 932 on the target systems):
// a trail byte of a double-byte character never matches a pattern's first byte.

// True when c starts a double-byte character.
bool IsMbLeadByte(unsigned char c);

// Byte index of the first occurrence of pattern that starts on a character
// boundary at or after byte offset start; -1 when none or an argument is null.
int FindSubstring(const char* text, const char* pattern, int start);

// Byte index of the last c that is a character of its own (never a trail byte); -1 when none.
int FindLastChar(const char* text, char c);

// Replaces every occurrence of from by to; the inserted text is not searched again.
bool ReplaceAll(std::string& s, const char* from, const char* to);

// Splits text at every separator character; n separators give n + 1 pieces.
bool SplitString(std::vector<std::string>& out, const char* text, char separator);
