#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file in the test's working directory, removed when the test ends.
class TempFile {
public:
    TempFile(const std::string& name, const std::vector<uint8_t>& bytes) : path_(name)
    {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (f) {
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};
