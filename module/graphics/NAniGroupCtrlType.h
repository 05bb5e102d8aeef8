#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One loaded "NANI" animation set: frames (an area of one image plus tagged box lists)
// and groups (sequences of keys that show a frame for some ticks, played once or looped).
// A set is never changed after it is read, so controllers may keep pointers into it.

struct NAniRectType {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Boxes in pixels from the top-left corner of the frame's rectangle.
class NAniBoxListType {
public:
    virtual ~NAniBoxListType() = default;
    int32_t boxCount = 0;
    std::vector<NAniRectType> boxes;
};

class NAniFrameType {
public:
    virtual ~NAniFrameType() = default;
    NAniRectType rect;
    int32_t imageIndex = 0;
    // Keyed by tag (at most 4 characters); the first list of a tag wins.
    std::map<std::string, NAniBoxListType> boxLists;

    // The list of that tag, or null.
    const NAniBoxListType* FindBoxList(const char* tag) const;
};

class NAniKeyType {
public:
    virtual ~NAniKeyType() = default;
    int32_t frameIndex = 0;
    int32_t duration = 0;
};

class NAniGroupType {
public:
    virtual ~NAniGroupType() = default;
    int32_t keyCount = 0;
    int32_t length = 0;  // sum of the key durations, in ticks
    std::vector<NAniKeyType> keys;
    bool loop = false;
};

class NAniGroupCtrlType {
public:
    virtual ~NAniGroupCtrlType() = default;

    void Clear();

    // The frame at that index, or null outside the frame array: key frame indices are
    // stored as read, and a controller asks here rather than indexing the array.
    const NAniFrameType* FrameAt(int32_t index) const;

    // The frame of a group's first key (what a rewound controller shows), or null when
    // the group does not exist, has no keys or names no frame.
    const NAniFrameType* FirstFrameOf(int32_t group) const;

    int32_t version = 0;
    int32_t flags = -1;
    int32_t frameCount = 0;  // as read; 0 or less means no frames
    std::vector<NAniFrameType> frames;
    int32_t groupCount = 0;  // as read; 0 or less means no groups
    std::vector<NAniGroupType> groups;
};

// Parses a whole "NANI" file of length bytes into set (cleared first). Every count is
// checked against the bytes that remain before anything is allocated for it, so a
// short or corrupt file fails instead of being read past its end. On failure the set
// is left cleared. Bytes after the last group are ignored.
bool ReadNaniSet(NAniGroupCtrlType& set, int flags, const void* data, size_t length);

constexpr int32_t kNaniFrameRecordV1 = 24;  // smallest frame record: image, rect, list count
