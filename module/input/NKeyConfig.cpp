/*
 * Loads and saves the key codes of a configuration file and exchanges them through a block of
 * bytes. Load reads the codes, the owner appends named groups, PrepareBlock reconciles both lists
 * and builds the block, CollectBlock takes changed codes back, and Save writes them. New codes
 * from CollectBlock reach codeGroups alone; the named groups receive them at the next
 * PrepareBlock.
 */
#include "module/input/NKeyConfig.h"

#include "module/input/NIptCfgBlock.h"
#include "module/input/NKeyCfgFile.h"

#include <sys/stat.h>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool PathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// On Windows an existing target needs the replace flag; POSIX rename replaces it without one.
bool ReplaceFile(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool NKeyConfig::Load(const char* newPath, const char* newTitle)
{
    Close();
    if (!newPath || !newTitle)
        return false;
    path = newPath;
    title = newTitle;
    if (!ReadFile()) {
        Close();
        return false;
    }
    return true;
}

bool NKeyConfig::ReadFile()
{
    codeGroups.clear();
    // Reset on every read, so that the save lock of an earlier file does not carry over to this
    // one.
    keepFile = false;
    std::FILE* f = IsRegularFile(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f) {
        // Something is there but cannot be opened as a regular file, for example a directory or a
        // file without read permission. Loading succeeds without code groups, and Save will refuse
        // to touch it.
        if (PathExists(path)) {
            keepFile = true;
            return true;
        }
        f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        std::fclose(f);
        return true;
    }
    // The largest well-formed file has 10 + 16 * (1 + 8 * 16) = 2074 bytes; a longer one is cut
    // where the parser would stop reading anyway.
    std::vector<uint8_t> data(kKeyCfgMaxSize);
    const size_t got = std::fread(data.data(), 1, data.size(), f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    // The parse result can be ignored, since failure leaves codeGroups empty. Unlike an unreadable
    // file, a malformed one leaves keepFile false, so a later Save replaces it.
    if (readError)
        keepFile = true;
    else
        ParseKeyCfgFile(data.data(), got, codeGroups);
    return true;
}

bool NKeyConfig::Save() const
{
    std::vector<uint8_t> bytes;
    if (keepFile || path.empty() || !WriteKeyCfgFile(codeGroups, bytes))
        return false;
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call comes before "&& ok" so that it runs even after a failed write: the handle must be
    // closed in any case, and buffered data can still fail here.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        ok = ReplaceFile(temp, path);
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

const NKeyCodeGroup* NKeyConfig::GetGroup(unsigned index) const
{
    return index < codeGroups.size() ? &codeGroups[index] : nullptr;
}

void NKeyConfig::Reconcile()
{
    // With equal group counts the stored codes override the defaults group by group; a group whose
    // entry count differs keeps its defaults.
    if (codeGroups.size() == namedGroups.size()) {
        for (size_t i = 0; i < codeGroups.size(); ++i) {
            const NKeyCodeGroup& stored = codeGroups[i];
            NKeyGroup& named = namedGroups[i];
            if (stored.count != named.count || stored.count <= 0 || stored.count > kKeyGroupEntries)
                continue;
            for (int e = 0; e < stored.count; ++e) {
                named.entries[e].keyCode = static_cast<int32_t>(stored.pairs[e].keyCode);
                named.entries[e].padCode = static_cast<int32_t>(stored.pairs[e].padCode);
            }
        }
        return;
    }
    // The group counts differ, as after an empty file: all stored codes are dropped and rebuilt
    // from the named groups.
    codeGroups.assign(namedGroups.size(), NKeyCodeGroup());
    for (size_t i = 0; i < namedGroups.size(); ++i) {
        const NKeyGroup& named = namedGroups[i];
        // Clamped to 0..16 to stay inside the fixed pairs array.
        const int count = named.count < 0 ? 0 : named.count > kKeyGroupEntries ? kKeyGroupEntries : named.count;
        codeGroups[i].count = count;
        for (int e = 0; e < count; ++e) {
            codeGroups[i].pairs[e].keyCode = static_cast<uint32_t>(named.entries[e].keyCode);
            codeGroups[i].pairs[e].padCode = static_cast<uint32_t>(named.entries[e].padCode);
        }
    }
}

bool NKeyConfig::PrepareBlock(uint8_t* buffer, size_t capacity, size_t& written)
{
    written = 0;
    if (namedGroups.empty())
        return false;
    Reconcile();
    return BuildIptCfgBlock(title, namedGroups, buffer, capacity, written);
}

bool NKeyConfig::CollectBlock(const uint8_t* view, size_t size)
{
    if (codeGroups.size() != namedGroups.size())
        return false;
    return ReadIptCfgCodes(view, size, title, namedGroups, codeGroups);
}
