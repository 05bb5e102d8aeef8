#include "nlib/NIniText.h"

#include <cstring>

namespace {

struct Line {
    size_t begin;    // first byte of the line
    size_t end;      // one past the last byte before the line end
    size_t next;     // first byte of the following line
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares a name from the text with a requested name, which is trimmed too.
bool EqualNoCase(const char* a, size_t alen, const char* b)
{
    while (IsBlank(*b))
        ++b;
    size_t blen = std::strlen(b);
    while (blen > 0 && IsBlank(b[blen - 1]))
        --blen;
    if (alen != blen)
        return false;
    for (size_t i = 0; i < alen; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

class Scanner {
public:
    Scanner(const char* text, size_t len) : t(text), n(text ? len : 0), pos(0) {}

    bool NextLine(Line& line)
    {
        if (pos >= n)
            return false;
        line.begin = pos;
        const void* nl = std::memchr(t + pos, '\n', n - pos);
        size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - t) : n;
        line.next = nl ? end + 1 : n;
        if (end > pos && t[end - 1] == '\r')
            --end;
        line.end = end;
        pos = line.next;
        return true;
    }

    // Trimmed [b, e) of the line's content.
    void Trim(const Line& line, size_t& b, size_t& e) const
    {
        b = line.begin;
        e = line.end;
        while (b < e && IsBlank(t[b]))
            ++b;
        while (e > b && IsBlank(t[e - 1]))
            --e;
    }

    // A section header "[name]", up to the last "]"; the name is trimmed.
    bool SectionName(const Line& line, size_t& nb, size_t& ne) const
    {
        size_t b, e;
        Trim(line, b, e);
        if (b >= e || t[b] != '[')
            return false;
        size_t close = e;
        while (close > b + 1 && t[close - 1] != ']')
            --close;
        if (close <= b + 1)
            return false;  // no "]": an ordinary line
        nb = b + 1;
        ne = close - 1;
        while (nb < ne && IsBlank(t[nb]))
            ++nb;
        while (ne > nb && IsBlank(t[ne - 1]))
            --ne;
        return true;
    }

    // A key line "name = value": the trimmed name and the position of "=" (npos when none).
    void KeyName(const Line& line, size_t& kb, size_t& ke, size_t& eq) const
    {
        size_t b, e;
        Trim(line, b, e);
        const void* p = std::memchr(t + b, '=', e - b);
        eq = p ? static_cast<size_t>(static_cast<const char*>(p) - t) : std::string::npos;
        kb = b;
        ke = p ? eq : e;
        while (ke > kb && IsBlank(t[ke - 1]))
            --ke;
    }

    const char* t;
    size_t n;
    size_t pos;
};

// Finds the section's first header; body runs from after it to the next header.
bool FindSection(Scanner& s, const char* section, Line& header)
{
    Line line;
    while (s.NextLine(line)) {
        size_t nb, ne;
        if (s.SectionName(line, nb, ne) && EqualNoCase(s.t + nb, ne - nb, section)) {
            header = line;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace NIniText {

bool GetValue(std::string& out, const char* text, size_t len, const char* section, const char* key)
{
    if (!section || !key)
        return false;
    Scanner s(text, len);
    Line header, line;
    if (!FindSection(s, section, header))
        return false;
    while (s.NextLine(line)) {
        size_t nb, ne;
        if (s.SectionName(line, nb, ne))
            return false;
        size_t kb, ke, eq;
        s.KeyName(line, kb, ke, eq);
        if (ke == kb || !EqualNoCase(s.t + kb, ke - kb, key))
            continue;
        if (eq == std::string::npos)
            continue;  // a name without "=" has no value to read
        size_t vb = eq + 1, ve = line.end;
        while (vb < ve && IsBlank(s.t[vb]))
            ++vb;
        while (ve > vb && IsBlank(s.t[ve - 1]))
            --ve;
        if (ve - vb >= 2 && (s.t[vb] == '"' || s.t[vb] == '\'') && s.t[ve - 1] == s.t[vb]) {
            ++vb;
            --ve;
        }
        out.assign(s.t + vb, ve - vb);
        return true;
    }
    return false;
}

std::string SetValue(const char* text, size_t len, const char* section, const char* key,
                     const char* value)
{
    std::string in(text ? text : "", text ? len : 0);
    if (!section || !key || !value)
        return in;
    const std::string entry = std::string(key) + "=" + value;
    Scanner s(in.data(), in.size());
    Line header;
    if (!FindSection(s, section, header)) {
        std::string out = in;
        if (!out.empty() && out.back() != '\n')
            out += "\r\n";
        if (!out.empty())
            out += "\r\n";
        return out + "[" + section + "]\r\n" + entry + "\r\n";
    }

    // Within the section: replace the key's line, or insert after the last non-blank line.
    size_t insertAt = header.next;
    Line line;
    while (s.NextLine(line)) {
        size_t nb, ne;
        if (s.SectionName(line, nb, ne))
            break;
        size_t kb, ke, eq;
        s.KeyName(line, kb, ke, eq);
        if (ke > kb && EqualNoCase(s.t + kb, ke - kb, key)) {
            // Keep the name as the file spells it.
            return in.substr(0, line.begin) + in.substr(kb, ke - kb) + "=" + value +
                   in.substr(line.end);
        }
        size_t b, e;
        s.Trim(line, b, e);
        if (e > b)
            insertAt = line.next;
    }
    // The line before the new entry may end the text without a line end.
    std::string added = entry + "\r\n";
    if (in[insertAt - 1] != '\n')  // insertAt > 0: a header line is never empty
        added = (in[insertAt - 1] == '\r' ? "\n" : "\r\n") + added;
    return in.substr(0, insertAt) + added + in.substr(insertAt);
}

}  // namespace NIniText
