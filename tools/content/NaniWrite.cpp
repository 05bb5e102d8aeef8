/*
 * Serialises an animation set: signature, version, frames with their box lists, then groups with
 * their keys. Numbers are 32-bit little-endian, and counts precede the items they cover, so the
 * order of writes is the format.
 */
#include "tools/content/NaniWrite.h"

#include "tools/content/ContentBytes.h"

#include <stdexcept>

using content::Bytes;
using content::PutLe32;

namespace {

void PutInt(Bytes& out, int32_t v)
{
    PutLe32(out, static_cast<uint32_t>(v));
}

void PutBoxLists(Bytes& out, const NaniFrame& frame)
{
    PutInt(out, static_cast<int32_t>(frame.lists.size()));
    for (const NaniBoxList& list : frame.lists) {
        if (list.tag.size() > 4)
            throw std::invalid_argument("box list tag longer than 4 characters");
        PutInt(out, static_cast<int32_t>(list.boxes.size()));
        // An empty list is stored as its zero count alone, with neither tag nor boxes after it.
        if (list.boxes.empty())
            continue;
        // The tag takes exactly four bytes, zero-filled: "AB" becomes 'A', 'B', 0, 0.
        for (size_t i = 0; i < 4; ++i)
            out.push_back(i < list.tag.size() ? static_cast<uint8_t>(list.tag[i]) : 0);
        for (const NaniBox& b : list.boxes) {
            PutInt(out, b.left);
            PutInt(out, b.top);
            PutInt(out, b.right);
            PutInt(out, b.bottom);
        }
    }
}

}  // namespace

std::vector<uint8_t> WriteNani(const NaniSet& set)
{
    if (set.version != 1 && set.version != 2)
        throw std::invalid_argument("NANI version is 1 or 2");
    Bytes out = {'N', 'A', 'N', 'I'};
    PutInt(out, set.version);
    // Version 2 stores one cell size for the whole set, where version 1 stores an image and
    // rectangle in each frame.
    if (set.version == 2) {
        PutInt(out, set.cellWidth);
        PutInt(out, set.cellHeight);
    }
    PutInt(out, static_cast<int32_t>(set.frames.size()));
    for (const NaniFrame& frame : set.frames) {
        if (set.version == 1) {
            PutInt(out, frame.image);
            PutInt(out, frame.left);
            PutInt(out, frame.top);
            PutInt(out, frame.right);
            PutInt(out, frame.bottom);
        }
        PutBoxLists(out, frame);
    }
    PutInt(out, static_cast<int32_t>(set.groups.size()));
    for (const NaniGroup& group : set.groups) {
        PutInt(out, static_cast<int32_t>(group.keys.size()));
        // The loop word sits between the key count and the keys, and is written even for a group
        // without keys.
        PutLe32(out, group.loopWord);
        for (const NaniKey& key : group.keys) {
            PutInt(out, key.frame);
            PutInt(out, key.duration);
        }
    }
    return out;
}
