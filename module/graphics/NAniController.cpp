/*
 * Steps through the groups of a bound animation set and keeps the current key and frame matched to
 * the tick. Bind comes first, then Play, then one Advance per tick. Play and Seek set the tick
 * themselves and borrow Advance in the hold state to show it without moving. ApplyTick does the
 * lookup from tick to key to frame. The set and frame are borrowed, so they last only as long as
 * the manager keeps the set loaded.
 */
#include "module/graphics/NAniController.h"

#include "module/graphics/NAnimManager.h"

NAniController::NAniController()
    : set_(nullptr), frame_(nullptr), group_(0), key_(0), tick_(0), state_(kAniUnbound)
{
}

NAniController::~NAniController()
{
    Clear();
}

bool NAniController::Bind(NAnimManager* manager, const char* name)
{
    Clear();
    if (!manager || !name)
        return false;
    name_ = name;
    const NAniGroupCtrlType* set = manager->Find(name);
    if (!set || set->groups.empty())
        return false;
    // Assigned only after the test for groups, so a bound controller has a group 0 for Rewind.
    set_ = set;
    Rewind();
    return true;
}

void NAniController::Clear()
{
    name_.clear();
    set_ = nullptr;
    frame_ = nullptr;
    group_ = 0;
    key_ = 0;
    tick_ = 0;
    state_ = kAniUnbound;
}

void NAniController::Rewind()
{
    if (!set_)
        return;
    group_ = 0;
    key_ = 0;
    tick_ = 0;
    state_ = kAniStopped;
    // Null when group 0 has no keys or its first key names no frame.
    frame_ = set_->FirstFrameOf(0);
}

bool NAniController::Play(int group, bool restart, bool reverse)
{
    if (!set_)
        return false;
    // Stored before it is checked because CurrentGroup reads group_; Rewind puts a bad number back
    // to 0.
    group_ = group;
    const NAniGroupType* g = CurrentGroup();
    if (!g || g->length < 1) {
        Rewind();
        return false;
    }
    if (restart)
        tick_ = reverse ? g->length - 1 : 0;
    else if (tick_ < 0 || tick_ >= g->length)
        tick_ = 0;
    // Holding shows the starting tick itself. With the direction set first, Advance would step
    // past it before it was ever seen.
    state_ = kAniHold;
    Advance();
    state_ = reverse ? kAniBackward : kAniForward;
    return true;
}

int NAniController::Advance()
{
    if (!set_)
        return kAniUnbound;
    if (state_ != kAniHold && state_ != kAniForward && state_ != kAniBackward)
        return state_;
    const NAniGroupType* g = CurrentGroup();
    if (!g)
        return state_;
    // tick_ lies in 0 .. length - 1 here, so neither step overflows.
    if (state_ == kAniForward) {
        ++tick_;
        // With length 10, the step from tick 9 reaches 10 and becomes 0 in a looping group, or 9
        // and stopped otherwise.
        if (tick_ >= g->length) {
            if (g->loop) {
                tick_ = 0;
            } else {
                state_ = kAniStopped;
                tick_ = g->length - 1;
            }
        }
    } else if (state_ == kAniBackward) {
        --tick_;
        if (tick_ < 0) {
            if (g->loop) {
                tick_ = g->length - 1;
            } else {
                tick_ = 0;
                state_ = kAniStopped;
            }
        }
    }
    // Also runs on the step that stops. If no key covers the tick, the previous key and frame
    // stay.
    ApplyTick(*g, *set_);
    return state_;
}

bool NAniController::Seek(int origin, int offset)
{
    const NAniGroupType* g = set_ ? CurrentGroup() : nullptr;
    if (!g)
        return false;
    // 64 bits keep length or tick plus offset from overflowing. From the end, offset -1 is the
    // last tick.
    int64_t target = 0;
    if (origin == kAniSeekStart)
        target = offset;
    else if (origin == kAniSeekEnd)
        target = static_cast<int64_t>(g->length) + offset;
    else if (origin == kAniSeekCurrent)
        target = static_cast<int64_t>(tick_) + offset;
    if (target < 0 || target >= g->length)
        return false;
    // Advance does nothing while stopped, so the state is swapped for hold and put back; this lets
    // a stopped controller show another tick.
    const int32_t saved = state_;
    state_ = kAniHold;
    tick_ = static_cast<int32_t>(target);
    Advance();
    state_ = saved;
    return true;
}

bool NAniController::ApplyTick(const NAniGroupType& group, const NAniGroupCtrlType& set)
{
    if (group.keyCount <= 0)
        return false;
    // Summed with 32-bit wrap-around like the group's stored length, so that a tick
    // below the length is always covered by some key.
    uint32_t sum = 0;
    // Takes the smaller of the stored count and the real number of keys, so the loop stays inside
    // the vector.
    const size_t keys = group.keys.size() < static_cast<size_t>(group.keyCount) ? group.keys.size()
                                                                               : static_cast<size_t>(group.keyCount);
    for (size_t i = 0; i < keys; ++i) {
        sum += static_cast<uint32_t>(group.keys[i].duration);
        // With durations 3 and 5 the sums are 3 and 8, so tick 2 falls to key 0 and tick 3 to key
        // 1.
        if (tick_ < static_cast<int32_t>(sum)) {
            key_ = static_cast<int32_t>(i);
            frame_ = set.FrameAt(group.keys[i].frameIndex);
            return true;
        }
    }
    return false;
}

const NAniBoxListType* NAniController::GetBoxList(const char* tag) const
{
    return frame_ ? frame_->FindBoxList(tag) : nullptr;
}

// Reads through set_ without a test, so callers must first make sure that a set is bound.
const NAniGroupType* NAniController::CurrentGroup() const
{
    if (group_ < 0 || static_cast<size_t>(group_) >= set_->groups.size())
        return nullptr;
    return &set_->groups[static_cast<size_t>(group_)];
}
