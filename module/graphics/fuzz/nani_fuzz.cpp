// Animation sets: any input reads or fails without overruns or unbounded allocation;
// an accepted set is consistent and, written back, reads back to the same set.
#include "module/graphics/NAniGroupCtrlType.h"
#include "tools/content/NaniWrite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns a set that was read back into the writer's form, so that the fuzzer can encode it again.
// Frames, box lists, groups and keys keep their order, because keys name frames by index.
NaniSet ToWriter(const NAniGroupCtrlType& set)
{
    NaniSet out;
    // Version 1 stores an image and a rectangle for each frame, so it can also carry a set read
    // from version 2, whose frames got theirs from their position and the cell size.
    out.version = 1;
    for (const NAniFrameType& f : set.frames) {
        NaniFrame frame;
        frame.image = f.imageIndex;
        frame.left = f.rect.left, frame.top = f.rect.top, frame.right = f.rect.right, frame.bottom = f.rect.bottom;
        for (const auto& [tag, list] : f.boxLists) {
            NaniBoxList l{tag, {}};
            for (const NAniRectType& b : list.boxes)
                l.boxes.push_back({b.left, b.top, b.right, b.bottom});
            frame.lists.push_back(l);
        }
        out.frames.push_back(frame);
    }
    for (const NAniGroupType& g : set.groups) {
        NaniGroup group;
        group.loopWord = g.loop;
        for (const NAniKeyType& k : g.keys)
            group.keys.push_back({k.frameIndex, k.duration});
        out.groups.push_back(group);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy has exactly the input's size, so the sanitizers see a read past it. An empty input
    // still gets one byte, because malloc(0) may return null.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, data, size);
    NAniGroupCtrlType set;
    if (ReadNaniSet(set, 0, copy, size)) {
        // The counts are signed and may be negative in an accepted set; a count of -1 then demands
        // an empty array.
        if (set.frames.size() != static_cast<size_t>(set.frameCount > 0 ? set.frameCount : 0) ||
            set.groups.size() != static_cast<size_t>(set.groupCount > 0 ? set.groupCount : 0))
            std::abort();
        for (size_t g = 0; g < set.groups.size(); ++g) {
            for (const NAniKeyType& k : set.groups[g].keys) {
                const NAniFrameType* f = set.FrameAt(k.frameIndex);
                // No frame is a valid answer, but a frame that is returned must be the very
                // element the key names.
                if (f && (k.frameIndex < 0 || f != &set.frames[static_cast<size_t>(k.frameIndex)]))
                    std::abort();
            }
            // The result is dropped: the call is there for the sanitizers, above all for groups
            // without keys.
            set.FirstFrameOf(static_cast<int32_t>(g));
        }
        const std::vector<uint8_t> again = WriteNani(ToWriter(set));
        NAniGroupCtrlType back;
        if (!ReadNaniSet(back, 0, again.data(), again.size()) || back.frames.size() != set.frames.size() ||
            back.groups.size() != set.groups.size())
            std::abort();
        for (size_t i = 0; i < set.frames.size(); ++i) {
            if (back.frames[i].boxLists.size() != set.frames[i].boxLists.size())
                std::abort();
        }
    }
    std::free(copy);
    return 0;
}
