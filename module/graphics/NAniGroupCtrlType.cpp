/*
 * Turns the bytes of a NANI block into a NAniGroupCtrlType and answers lookups in it. ReadNaniSet
 * makes one Cursor and hands it from reader to reader, so each part begins where the one before
 * stopped: header, frames in the layout of the version, then groups. A false from a reader passes
 * up to ReadNaniSet, which clears the half-filled set. Key frame indices are not checked while
 * reading, so the lookups answer null for one that names no frame.
 */
#include "module/graphics/NAniGroupCtrlType.h"

#include "nlib/NByteOrder.h"

#include <cstring>

namespace {

// A forward read position that never passes end.
struct Cursor {
    const uint8_t* p;
    const uint8_t* end;

    size_t Left() const { return static_cast<size_t>(end - p); }

    bool Int(int32_t& v)
    {
        if (Left() < 4)
            return false;
        v = static_cast<int32_t>(ReadLe32(p));
        p += 4;
        return true;
    }

    // A count of records of at least minBytes each, bounded by what remains.
    bool Count(int32_t& v, size_t minBytes)
    {
        // A count of 0 or less passes, so callers must test for it before resizing. The product is
        // taken in 64 bits and cannot wrap.
        return Int(v) && (v <= 0 || static_cast<uint64_t>(v) * minBytes <= Left());
    }
};

bool ReadRect(Cursor& c, NAniRectType& r)
{
    return c.Int(r.left) && c.Int(r.top) && c.Int(r.right) && c.Int(r.bottom);
}

bool ReadBoxLists(Cursor& c, NAniFrameType& frame)
{
    int32_t lists = 0;
    // Four bytes is the smallest list: one without boxes stores only its count, with no tag.
    if (!c.Count(lists, 4))
        return false;
    for (int32_t i = 0; i < lists; ++i) {
        NAniBoxListType list;
        std::string tag;
        if (!c.Int(list.boxCount))
            return false;
        if (list.boxCount > 0) {
            // Tag and boxes together: 2 boxes need 4 + 32 = 36 bytes. Testing for 4 first keeps
            // the subtraction from wrapping, and the ReadRect calls below then cannot fail.
            if (c.Left() < 4 || static_cast<uint64_t>(list.boxCount) * 16 > c.Left() - 4)
                return false;
            // A four-character tag has no terminator, so the scan must stop at 4.
            tag.assign(reinterpret_cast<const char*>(c.p), strnlen(reinterpret_cast<const char*>(c.p), 4));
            c.p += 4;
            list.boxes.resize(static_cast<size_t>(list.boxCount));
            for (NAniRectType& box : list.boxes)
                ReadRect(c, box);
        }
        // A repeated tag is still read, to move the cursor on, but emplace drops it. Lists without
        // boxes all go under the empty tag.
        frame.boxLists.emplace(tag, std::move(list));
    }
    return true;
}

bool ReadFramesV1(Cursor& c, NAniGroupCtrlType& set)
{
    if (!c.Count(set.frameCount, kNaniFrameRecordV1))
        return false;
    if (set.frameCount <= 0)
        return true;
    set.frames.resize(static_cast<size_t>(set.frameCount));
    for (NAniFrameType& frame : set.frames) {
        if (!c.Int(frame.imageIndex) || !ReadRect(c, frame.rect) || !ReadBoxLists(c, frame))
            return false;
    }
    return true;
}

bool ReadFramesV2(Cursor& c, NAniGroupCtrlType& set)
{
    int32_t width = 0, height = 0;
    if (!c.Int(width) || !c.Int(height) || !c.Count(set.frameCount, 4))
        return false;
    if (set.frameCount <= 0)
        return true;
    set.frames.resize(static_cast<size_t>(set.frameCount));
    for (int32_t i = 0; i < set.frameCount; ++i) {
        NAniFrameType& frame = set.frames[static_cast<size_t>(i)];
        // Left and top stay 0, so the rectangle is the whole shared width and height, and frame i
        // shows image i.
        frame.imageIndex = i;
        frame.rect.right = width;
        frame.rect.bottom = height;
        if (!ReadBoxLists(c, frame))
            return false;
    }
    return true;
}

bool ReadGroups(Cursor& c, NAniGroupCtrlType& set)
{
    if (!c.Count(set.groupCount, 8))
        return false;
    if (set.groupCount <= 0)
        return true;
    set.groups.resize(static_cast<size_t>(set.groupCount));
    for (NAniGroupType& group : set.groups) {
        int32_t loopWord = 0;
        if (!c.Int(group.keyCount) || !c.Int(loopWord))
            return false;
        group.loop = loopWord != 0;
        if (group.keyCount <= 0)
            continue;
        // Each key takes 8 bytes, so the unchecked reads below cannot fail.
        if (static_cast<uint64_t>(group.keyCount) * 8 > c.Left())
            return false;
        group.keys.resize(static_cast<size_t>(group.keyCount));
        // Summed in 64 bits, since overflowing a signed 32-bit sum is undefined: two durations of
        // 2147483647 give 4294967294, stored as -2.
        int64_t length = 0;
        for (NAniKeyType& key : group.keys) {
            c.Int(key.frameIndex);
            c.Int(key.duration);
            length += key.duration;
        }
        // Stored wrapped like the 32-bit sum it is; a controller refuses lengths below 1.
        group.length = static_cast<int32_t>(static_cast<uint32_t>(length));
    }
    return true;
}

}  // namespace

const NAniBoxListType* NAniFrameType::FindBoxList(const char* tag) const
{
    if (!tag)
        return nullptr;
    const auto it = boxLists.find(tag);
    return it == boxLists.end() ? nullptr : &it->second;
}

void NAniGroupCtrlType::Clear()
{
    frames.clear();
    groups.clear();
    version = 0;
    flags = -1;
    frameCount = 0;
    groupCount = 0;
}

const NAniFrameType* NAniGroupCtrlType::FrameAt(int32_t index) const
{
    // Tests the array's real size, since frameCount may be negative as read.
    if (index < 0 || static_cast<size_t>(index) >= frames.size())
        return nullptr;
    return &frames[static_cast<size_t>(index)];
}

const NAniFrameType* NAniGroupCtrlType::FirstFrameOf(int32_t group) const
{
    if (group < 0 || static_cast<size_t>(group) >= groups.size() || groups[static_cast<size_t>(group)].keys.empty())
        return nullptr;
    return FrameAt(groups[static_cast<size_t>(group)].keys[0].frameIndex);
}

bool ReadNaniSet(NAniGroupCtrlType& set, int flags, const void* data, size_t length)
{
    set.Clear();
    if (!data || length < 8)
        return false;
    Cursor c = {static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length};
    if (std::memcmp(c.p, "NANI", 4) != 0)
        return false;
    c.p += 4;
    // Cannot fail: the 8 bytes tested above hold the tag and this word.
    c.Int(set.version);
    set.flags = flags;
    bool ok = false;
    if (set.version == 1)
        ok = ReadFramesV1(c, set);
    else if (set.version == 2)
        ok = ReadFramesV2(c, set);
    ok = ok && ReadGroups(c, set);
    if (!ok)
        set.Clear();
    return ok;
}
