// The first byte picks the reader. "keycfg.dat": any input parses or fails without
// overruns, and an accepted file writes back to the bytes it was read from. The
// shared block: any view is read within its size, and an accepted view holds the
// published block's bytes everywhere but the codes.
#include "module/input/KeyConfigDefaults.h"
#include "module/input/NIptCfgBlock.h"
#include "module/input/NKeyCfgFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void CheckFile(const uint8_t* data, size_t size)
{
    std::vector<NKeyCodeGroup> groups;
    if (!ParseKeyCfgFile(data, size, groups))
        return;
    std::vector<uint8_t> written;
    if (!WriteKeyCfgFile(groups, written) || written.size() > size ||
        std::memcmp(written.data(), data, written.size()) != 0)
        std::abort();
}

void CheckBlock(const uint8_t* data, size_t size)
{
    static const std::vector<NKeyGroup> published = DefaultKeyGroups();
    static const char title[] = "title";
    std::vector<NKeyCodeGroup> codes;
    if (!ReadIptCfgCodes(data, size, title, published, codes))
        return;
    std::vector<NKeyGroup> echoed = published;
    for (size_t g = 0; g < echoed.size(); ++g) {
        if (codes[g].count != echoed[g].count)
            std::abort();
        for (int i = 0; i < echoed[g].count; ++i) {
            echoed[g].entries[i].keyCode = static_cast<int32_t>(codes[g].pairs[i].keyCode);
            echoed[g].entries[i].padCode = static_cast<int32_t>(codes[g].pairs[i].padCode);
        }
    }
    uint8_t rebuilt[kIptCfgBlockCapacity];
    size_t length = 0;
    if (!BuildIptCfgBlock(title, echoed, rebuilt, sizeof rebuilt, length) || length > size ||
        std::memcmp(rebuilt, data, length) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // An exact-size copy, so any read past the end is caught.
    std::vector<uint8_t> rest(data + 1, data + size);
    if (data[0] & 1)
        CheckBlock(rest.data(), rest.size());
    else
        CheckFile(rest.data(), rest.size());
    return 0;
}
