#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

// A file named by directory and name that must exist to be opened.
class NFILE {
public:
    NFILE();
    virtual ~NFILE();
    virtual bool Open(const char* dir, const char* name);

    bool Exists() const;
    void Close();
    FILE* Reopen(const char* mode);

    const std::string& Path() const { return path; }
    int Size() const { return size; }
    FILE* Stream() const { return stream; }

protected:
    FILE* stream;
    std::string path;  // directory + name, with "\\" separators
    int size;          // -1 until known
    bool found;        // Open saw the file exist

private:
    NFILE(const NFILE&) = delete;
    NFILE& operator=(const NFILE&) = delete;
};

// A library file: loaded on demand, entry points looked up by name. Only a file that
// Open found is ever loaded, so a missing file is never searched for elsewhere.
class NDLLFILE : public NFILE {
public:
    NDLLFILE();
    ~NDLLFILE() override;
    bool Open(const char* dir, const char* name) override;

    bool Load();
    void* GetProc(const char* name);
    HMODULE GetModule();

private:
    HMODULE module;
};
