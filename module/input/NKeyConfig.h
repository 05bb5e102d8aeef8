#pragma once

#include "module/input/NKeyConfigTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The assignable inputs: code groups as "keycfg.dat" stores them, and the named
// groups (names, labels, default codes) that the owner appends after Load. The
// shared block is assembled and read back here from bytes; the mapping that
// carries it belongs to the caller.
class NKeyConfig {
public:
    NKeyConfig() {}
    virtual ~NKeyConfig() {}

    // Drops the named groups, then reads the file; a missing file is created
    // empty. False without path or title, or when the file can be neither read nor
    // created. A malformed file leaves no code groups, so the defaults stand.
    bool Load(const char* path, const char* title);
    bool ReadFile();
    // Replaces the file through a temporary one; the old file survives any failure.
    bool Save() const;

    // Null when index is not below the number of code groups.
    const NKeyCodeGroup* GetGroup(unsigned index) const;
    size_t GroupCount() const { return codeGroups.size(); }

    std::vector<NKeyGroup>& NamedGroups() { return namedGroups; }
    const std::string& Title() const { return title; }
    const std::string& Path() const { return path; }

    // Takes the stored codes into the named groups where they fit and builds the
    // block; afterwards there is one code group per named group.
    bool PrepareBlock(uint8_t* buffer, size_t capacity, size_t& written);
    // Reads the codes back from the view; false, with the codes unchanged, when it
    // does not hold what PrepareBlock published.
    bool CollectBlock(const uint8_t* view, size_t size);

    void Close() { namedGroups.clear(); }

private:
    void Reconcile();

    std::string path;
    std::string title;
    std::vector<NKeyCodeGroup> codeGroups;
    std::vector<NKeyGroup> namedGroups;
    // The file exists but could not be read: it is kept, never replaced by defaults.
    bool keepFile = false;
};
