/*
 * Supplies the built-in control layout and connects a configuration to the input manager. Both
 * rest on position: entry i of a group drives the action firstAction + i, so the order of the
 * entry tables must follow InputActionEnum. Reordering a table or the enum alone would silently
 * swap controls.
 */
#include "module/input/KeyConfigDefaults.h"

#include "module/input/InputTypes.h"
#include "module/input/NInputManager.h"
#include "module/input/NKeyConfig.h"
#include "module/input/NPadCode.h"

namespace {

struct DefaultEntry {
    const char* label;
    int32_t keyCode;
    NPadCode padCode;
};

// count must match the length of the array behind entries, since the copy loop relies on it.
struct DefaultGroup {
    const char* name;
    int count;
    const DefaultEntry* entries;
};

const DefaultEntry kSystem[] = {
    {"決定", 13, MakePadButton(0, 1)},
    {"キャンセル", 27, MakePadButton(0, 2)},
    {"↑", 38, MakePadDirection(0, PadDirUp)},
    {"↓", 40, MakePadDirection(0, PadDirDown)},
    {"←", 37, MakePadDirection(0, PadDirLeft)},
    {"→", 39, MakePadDirection(0, PadDirRight)},
};

const DefaultEntry kAction[] = {
    {"パンチ", 'Z', MakePadButton(0, 1)},
    {"キック", 'X', MakePadButton(0, 2)},
    {"技", 'C', MakePadButton(0, 3)},
    {"ジャンプ", 38, MakePadDirection(0, PadDirUp)},
    {"しゃがみ", 40, MakePadDirection(0, PadDirDown)},
    {"左ステップ", 163, MakePadButton(0, 7)},
    {"右ステップ", 96, MakePadButton(0, 8)},
    {"ポーズ", 27, MakePadButton(0, 4)},
};

const DefaultEntry kNovel[] = {
    {"文章スキップ", 'S', MakePadButton(0, 7)},
};

const DefaultGroup kGroups[] = {
    {"システム", 6, kSystem},
    {"アクション", 8, kAction},
    {"ノベル", 1, kNovel},
};

// Which entries of which group drive which actions.
struct ActionSpan {
    unsigned group;
    int entries;
    int firstAction;
};

// Jump is entry 3 of group 1, so it binds to 6 + 3 = 9, InputActionJump. Together the spans cover
// actions 0 to 14.
const ActionSpan kSpans[] = {
    {0, 6, InputActionOk},
    {1, 8, InputActionPunch},
    {2, 1, InputActionSkipText},
};

}  // namespace

std::vector<NKeyGroup> DefaultKeyGroups()
{
    std::vector<NKeyGroup> groups;
    for (const DefaultGroup& d : kGroups) {
        NKeyGroup g;
        g.name = d.name;
        g.count = d.count;
        for (int i = 0; i < d.count; ++i) {
            g.entries[i].label = d.entries[i].label;
            g.entries[i].keyCode = d.entries[i].keyCode;
            g.entries[i].padCode = static_cast<int32_t>(d.entries[i].padCode);
        }
        groups.push_back(g);
    }
    return groups;
}

// All groups are checked before the first Bind, so a false result leaves input untouched. The
// checks also keep the pair index inside the group. Bindings are added to those already there, so
// replacing a layout needs Release first.
bool BindKeyConfig(NInputManager& input, const NKeyConfig& config)
{
    for (const ActionSpan& span : kSpans) {
        const NKeyCodeGroup* group = config.GetGroup(span.group);
        if (!group || group->count < span.entries || group->count > kKeyGroupEntries)
            return false;
    }
    for (const ActionSpan& span : kSpans) {
        const NKeyCodeGroup* group = config.GetGroup(span.group);
        for (int i = 0; i < span.entries; ++i) {
            input.Bind(span.firstAction + i, group->pairs[i].keyCode);
            input.Bind(span.firstAction + i, group->pairs[i].padCode);
        }
    }
    return true;
}
