/*
 * Owns animation sets by name and hands out plain pointers to them. LoadEntry decodes a container
 * and passes the bytes to Load, which parses them and stores the set. The initialised_ flag gates
 * Find and Unload but not loading. A pointer from Find dies with its set, on Unload, UnloadAll,
 * Clear, Init or destruction of the manager.
 */
#include "module/graphics/NAnimManager.h"

#include "nlib/NNcmp.h"

#include <new>

NAnimManager::NAnimManager() : initialised_(false) {}

NAnimManager::~NAnimManager()
{
    Clear();
}

bool NAnimManager::Init()
{
    Clear();
    initialised_ = true;
    return true;
}

bool NAnimManager::Load(int flags, const char* name, const unsigned char* data, int length)
{
    // A negative length would become a huge size_t in the cast below.
    if (!name || !data || length < 0)
        return false;
    // Checked before parsing: a duplicate fails either way and must not disturb the first set.
    if (sets_.find(name) != sets_.end())
        return false;
    try {
        // The set enters the map only once fully read; until then the unique_ptr destroys it on a
        // false return or an exception.
        std::unique_ptr<NAniGroupCtrlType> set(new NAniGroupCtrlType());
        if (!ReadNaniSet(*set, flags, data, static_cast<size_t>(length)))
            return false;
        sets_.emplace(name, std::move(set));
        return true;
    } catch (const std::bad_alloc&) {
        // Counts are bounded by the file's bytes, but a large file can still exhaust memory.
        return false;
    }
}

bool NAnimManager::LoadEntry(int flags, const char* name, const void* container, size_t size)
{
    if (!name || !container)
        return false;
    void* block = nullptr;
    int blockSize = 0;
    if (!DecodeNcmp(&block, &blockSize, container, size))
        return false;
    const bool ok = Load(flags, name, static_cast<const unsigned char*>(block), blockSize);
    // Runs whether Load returned true or false.
    FreeDecodedBuffer(&block);
    return ok;
}

bool NAnimManager::Unload(const char* name)
{
    if (!initialised_ || !name)
        return false;
    const auto it = sets_.find(name);
    if (it != sets_.end())
        sets_.erase(it);
    return true;
}

NAniGroupCtrlType* NAnimManager::Find(const char* name) const
{
    if (!initialised_ || !name)
        return nullptr;
    const auto it = sets_.find(name);
    return it == sets_.end() ? nullptr : it->second.get();
}

void NAnimManager::UnloadAll()
{
    for (auto& entry : sets_)
        entry.second.reset();
    sets_.clear();
}

void NAnimManager::Clear()
{
    UnloadAll();
}
