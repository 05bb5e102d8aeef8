// Ini text: lookups never overrun, and a value that was set reads back.
#include "nlib/NIniText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Simple(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Layout: section NUL key NUL value NUL text.
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    std::string parts[3];
    for (std::string& part : parts) {
        const char* z = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        if (!z)
            return 0;
        part.assign(p, z);
        p = z + 1;
    }
    // An exact-size heap copy, so that reading one byte too far is caught.
    const size_t len = static_cast<size_t>(end - p);
    char* text = static_cast<char*>(std::malloc(len ? len : 1));
    std::memcpy(text, p, len);

    std::string value;
    NIniText::GetValue(value, text, len, parts[0].c_str(), parts[1].c_str());
    const std::string edited = NIniText::SetValue(text, len, parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
    if (Simple(parts[0]) && Simple(parts[1]) && Simple(parts[2])) {
        std::string back;
        if (!NIniText::GetValue(back, edited.data(), edited.size(), parts[0].c_str(), parts[1].c_str()) ||
            back != parts[2])
            std::abort();
    }
    std::free(text);
    return 0;
}
