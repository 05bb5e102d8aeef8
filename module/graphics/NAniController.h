#pragma once

#include "module/graphics/NAniGroupCtrlType.h"

#include <cstdint>
#include <string>

class NAnimManager;

enum NAniStateEnum {
    kAniUnbound = -1,  // Advance changes nothing
    kAniHold = 0,      // only inside Play and Seek: show the current tick without moving
    kAniForward = 1,
    kAniBackward = 2,
    kAniStopped = 3,   // after Bind or Rewind, and at the end of a group that plays once
};

enum NAniSeekOriginEnum {
    kAniSeekStart = 0,
    kAniSeekEnd = 1,  // the tick one past the last
    kAniSeekCurrent = 2,
};

// Plays the groups of one animation set, a tick per Advance. A small value object:
// copies share the set (owned by the animation manager, which must keep it loaded)
// and continue independently from the same tick and state.
//
// The current frame is null whenever the tick's key names no frame of the set (its
// index lies outside the frame array) or group 0 has no keys at a rewind: callers and
// the sprite registry then show and collide nothing instead of reading past the set.
class NAniController {
public:
    NAniController();
    NAniController(const NAniController&) = default;
    NAniController& operator=(const NAniController&) = default;
    virtual ~NAniController();

    // Clears, then binds to the manager's set of that name and rewinds. False for a null
    // manager or name, a name the manager does not return and a set without groups; the
    // controller then stays unbound (keeping the name when one was given).
    bool Bind(NAnimManager* manager, const char* name);

    // Unbinds: every field as after construction.
    void Clear();

    // Group 0, its first key, tick 0, stopped. Does nothing on an unbound controller.
    void Rewind();

    // Selects a group and plays it from tick 0 (the last tick when reverse), or with
    // restart false from the current tick when the group is long enough. False, with the
    // controller rewound, for a group outside the set or shorter than one tick; false
    // and no change on an unbound controller.
    bool Play(int group, bool restart, bool reverse);

    // One tick; returns the state after it. A looping group wraps in one step; a group
    // that plays once stops on its last tick (first when backward).
    int Advance();

    // Moves to a tick of the current group (see NAniSeekOriginEnum; any other origin
    // means tick 0) and shows it, keeping the state. False, no change, for a target
    // outside the group or an unbound controller.
    bool Seek(int origin, int offset);

    // Points the key index and the frame at the key that covers the current tick. False,
    // no change, when the group has no keys or no key covers the tick.
    bool ApplyTick(const NAniGroupType& group, const NAniGroupCtrlType& set);

    const std::string& GetName() const { return name_; }
    const NAniGroupCtrlType* GetSet() const { return set_; }
    const NAniFrameType* GetFrame() const { return frame_; }
    int32_t GetGroupIndex() const { return group_; }
    int32_t GetKeyIndex() const { return key_; }
    int32_t GetTick() const { return tick_; }
    int32_t GetState() const { return state_; }

    // A group that plays once has finished (or the controller was rewound).
    bool IsStopped() const { return state_ == kAniStopped; }

    // The current frame's box list of that tag ("ATCK", "DAMG"), or null when there is
    // no frame or no such list.
    const NAniBoxListType* GetBoxList(const char* tag) const;

private:
    const NAniGroupType* CurrentGroup() const;

    std::string name_;
    const NAniGroupCtrlType* set_;
    const NAniFrameType* frame_;
    int32_t group_;
    int32_t key_;
    int32_t tick_;
    int32_t state_;
};
