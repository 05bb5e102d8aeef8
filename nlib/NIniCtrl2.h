#pragma once

#include <map>
#include <string>

// In-memory cache of one ini file over the profile functions. A key exists only
// after it is registered with its default; gets and sets touch only the cache, and
// Save writes every cached value back.
class NIniCtrl2 {
public:
    NIniCtrl2();
    virtual ~NIniCtrl2();

    bool Open(const char* dir, const char* fileName);
    bool Register(const char* section, const char* key, const char* def);
    bool Register(const char* section, const char* key, int def);
    bool GetString(std::string& out, const char* section, const char* key) const;
    bool GetInt(int& out, const char* section, const char* key) const;
    bool SetString(const char* section, const char* key, const char* value);
    bool SetInt(const char* section, const char* key, int value);
    bool Save() const;
    void Clear();

    const std::string& Path() const { return path; }

private:
    typedef std::map<std::string, std::string> KeyMap;

    const std::string* Find(const char* section, const char* key) const;

    std::map<std::string, KeyMap> sections;  // byte order, case-sensitive
    std::string path;
};
