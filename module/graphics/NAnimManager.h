#pragma once

#include "module/graphics/NAniGroupCtrlType.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// Names are compared byte by byte, so they are case-sensitive.
using NAniSetMap = std::map<std::string, std::unique_ptr<NAniGroupCtrlType>>;

// Every loaded "NANI" animation set of the module, by name. Controllers keep plain
// pointers into a set, so a set must stay loaded while any controller uses it; a set
// is never changed after Load.
class NAnimManager {
public:
    NAnimManager();
    virtual ~NAnimManager();

    NAnimManager(const NAnimManager&) = delete;
    NAnimManager& operator=(const NAnimManager&) = delete;

    // Destroys whatever was loaded before (sets loaded before Init are never visible)
    // and makes Find and Unload answer. Always true.
    bool Init();

    // Parses a whole "NANI" file of length bytes and stores it under name. False, with
    // nothing stored or changed, for a null name or data, a negative length, a file that
    // does not read, and a name already loaded (the first set stays). The set keeps
    // copies of everything, so data may be freed at once. Works before Init too.
    bool Load(int flags, const char* name, const unsigned char* data, int length);

    // An archive entry: an NCMP container whose decoded bytes are a "NANI" file, loaded
    // as Load would; the decoded block is freed before returning.
    bool LoadEntry(int flags, const char* name, const void* container, size_t size);

    // Destroys the set of that name. False before Init and for a null name; a name that
    // is not loaded changes nothing and is no failure.
    bool Unload(const char* name);

    // The set of that name; null before Init, for a null name and for a name not loaded.
    NAniGroupCtrlType* Find(const char* name) const;

    // Destroys every set. Clear does the same and keeps the initialised flag.
    void UnloadAll();
    void Clear();

    bool IsInitialised() const { return initialised_; }
    size_t GetCount() const { return sets_.size(); }

private:
    NAniSetMap sets_;
    bool initialised_;
};
