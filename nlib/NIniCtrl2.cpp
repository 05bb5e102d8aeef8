/*
 * Caches the values of an ini file in memory. Open only sets the path, Register reads a value from
 * the file or takes its default, and the getters and setters then work on the cached copy through
 * Find. Changes reach the file only through Save, so it must run before Clear, another Open or
 * destruction. On Windows the system's profile functions do the reading and writing; elsewhere
 * NIniText does.
 */
#include "nlib/NIniCtrl2.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include "nlib/NIniText.h"
#include <fstream>
#include <sstream>
#endif

namespace {

// The terminator is included, so a value read holds at most 1023 bytes.
const int kValueBuffer = 1024;

#ifdef _WIN32

std::string ReadProfile(const char* section, const char* key, const char* def, const std::string& path)
{
    char buf[kValueBuffer] = {};
    // Windows looks for a file named without a directory in its own directory, not in the current
    // one.
    GetPrivateProfileStringA(section, key, def, buf, kValueBuffer, path.c_str());
    return buf;
}

bool WriteProfile(const char* section, const char* key, const char* value, const std::string& path)
{
    return WritePrivateProfileStringA(section, key, value, path.c_str()) != FALSE;
}

#else

// The native build stands in for the profile functions with the byte-level reader.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    text = ss.str();
    return true;
}

std::string ReadProfile(const char* section, const char* key, const char* def, const std::string& path)
{
    std::string text, value;
    if (!ReadFile(path, text) || !NIniText::GetValue(value, text.data(), text.size(), section, key)) {
        // The Windows function strips trailing blanks from a default too, so "abc  " becomes "abc"
        // in both builds.
        value = def;
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
    }
    if (value.size() > static_cast<size_t>(kValueBuffer - 1))
        value.resize(kValueBuffer - 1);
    return value;
}

bool WriteProfile(const char* section, const char* key, const char* value, const std::string& path)
{
    std::string text;
    // The result is ignored because a missing file just leaves text empty, and SetValue then
    // starts a new one with the section and key.
    ReadFile(path, text);
    const std::string out = NIniText::SetValue(text.data(), text.size(), section, key, value);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    return f.write(out.data(), static_cast<std::streamsize>(out.size())) && f.flush();
}

#endif

}  // namespace

NIniCtrl2::NIniCtrl2() {}

NIniCtrl2::~NIniCtrl2()
{
    Clear();
}

bool NIniCtrl2::Open(const char* dir, const char* fileName)
{
    Clear();
    if (!fileName)
        return false;
    path = std::string(dir ? dir : "") + fileName;
    return true;
}

bool NIniCtrl2::Register(const char* section, const char* key, const char* def)
{
    if (path.empty() || !section || !key || !def)
        return false;
    const std::string value = ReadProfile(section, key, def, path);
    // emplace does not overwrite: registering a key again gives false and keeps the cached value,
    // including one changed by SetString.
    return sections[section].emplace(key, value).second;
}

bool NIniCtrl2::Register(const char* section, const char* key, int def)
{
    // The longest int, -2147483648, needs 11 characters and a terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", def);
    return Register(section, key, buf);
}

// The pointer leads into the map and holds until Clear.
const std::string* NIniCtrl2::Find(const char* section, const char* key) const
{
    if (path.empty() || !section || !key)
        return nullptr;
    const auto s = sections.find(section);
    if (s == sections.end())
        return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

bool NIniCtrl2::GetString(std::string& out, const char* section, const char* key) const
{
    const std::string* v = Find(section, key);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool NIniCtrl2::GetInt(int& out, const char* section, const char* key) const
{
    std::string text;
    if (!GetString(text, section, key))
        return false;
    // The leading decimal number, as atoi reads it, but clamped instead of overflowing.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, "5000000000" is cut to INT_MAX here; where it has 32, strtol has
    // already stopped at that limit. "12abc" gives 12, and text without a leading number gives 0
    // and still true.
    if (v > INT_MAX)
        out = INT_MAX;
    else if (v < INT_MIN)
        out = INT_MIN;
    else
        out = static_cast<int>(v);
    return true;
}

bool NIniCtrl2::SetString(const char* section, const char* key, const char* value)
{
    if (!value)
        return false;
    // The const_cast lets Find serve both readers and writers; the map is not const here. An
    // unregistered key is refused, not added.
    std::string* v = const_cast<std::string*>(Find(section, key));
    if (!v)
        return false;
    *v = value;
    return true;
}

bool NIniCtrl2::SetInt(const char* section, const char* key, int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return SetString(section, key, buf);
}

bool NIniCtrl2::Save() const
{
    if (path.empty())
        return false;
    // Defaults are written as well, so the file ends up with every registered key. The first
    // failure stops the loop, and values written before it stay in the file.
    for (const auto& s : sections)
        for (const auto& k : s.second)
            if (!WriteProfile(s.first.c_str(), k.first.c_str(), k.second.c_str(), path))
                return false;
    return true;
}

void NIniCtrl2::Clear()
{
    sections.clear();
    // With an empty path, Register, Find and Save refuse to work until the next Open.
    path.clear();
}
