/*
 * Searches, replaces and splits byte strings without mistaking the second byte of a double-byte
 * character for a character of its own. FindSubstring does the scanning for the other functions,
 * stepping by IsMbLeadByte from the start of the text. Positions are byte offsets, and -1 ends the
 * callers' loops.
 */
#include "nlib/NStringUtil.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

bool IsMbLeadByte(unsigned char c)
{
#ifdef _WIN32
    return IsDBCSLeadByte(c) != FALSE;
#else
    // Code page 932, as the target systems use.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
#endif
}

int FindSubstring(const char* text, const char* pattern, int start)
{
    if (!text || !pattern || !*pattern)
        return -1;
    if (start < 0)
        start = 0;
    const size_t len = std::strlen(text);
    const size_t plen = std::strlen(pattern);
    // Walk from the beginning so that lead and trail bytes stay in step.
    for (size_t i = 0; i < len && len - i >= plen;) {
        if (i >= static_cast<size_t>(start) && std::memcmp(text + i, pattern, plen) == 0)
            return static_cast<int>(i);
        // In code page 932 the bytes 83 5C form one character, so a step of 2 passes the 5C that
        // would match a backslash. A lead byte right before the terminator steps by 1, which keeps
        // i within the text.
        i += (IsMbLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0') ? 2 : 1;
    }
    return -1;
}

int FindLastChar(const char* text, char c)
{
    const char pattern[2] = {c, '\0'};
    int last = -1;
    for (int p = FindSubstring(text, pattern, 0); p >= 0; p = FindSubstring(text, pattern, p + 1))
        last = p;
    return last;
}

bool ReplaceAll(std::string& s, const char* from, const char* to)
{
    if (!from || !to)
        return false;
    const size_t flen = std::strlen(from);
    const size_t tlen = std::strlen(to);
    if (flen == 0)
        return true;
    int p = FindSubstring(s.c_str(), from, 0);
    while (p >= 0) {
        s.replace(static_cast<size_t>(p), flen, to, tlen);
        // Resumes past the inserted text: replacing "a" by "aa" in "ab" goes on at index 2 and
        // ends.
        p = FindSubstring(s.c_str(), from, p + static_cast<int>(tlen));
    }
    return true;
}

bool SplitString(std::vector<std::string>& out, const char* text, char separator)
{
    if (!text)
        return false;
    out.clear();
    const char sep[2] = {separator, '\0'};
    std::string rest = text;
    for (;;) {
        const int p = FindSubstring(rest.c_str(), sep, 0);
        if (p < 0) {
            out.push_back(rest);
            return true;
        }
        out.push_back(rest.substr(0, static_cast<size_t>(p)));
        // Drops the piece with its separator, so "a,,b" gives "a", "" and "b".
        rest.erase(0, static_cast<size_t>(p) + 1);
    }
}
