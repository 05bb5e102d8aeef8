#pragma once

#include "module/input/NKeyConfigTypes.h"

#include <vector>

class NInputManager;
class NKeyConfig;

// The three groups the configuration offers: system, action, novel.
std::vector<NKeyGroup> DefaultKeyGroups();

// Binds each configured entry's keyboard code, then its pad code, to its action.
// False when a group is missing or holds fewer entries than its actions need; a
// single refused code leaves only that control unbound.
bool BindKeyConfig(NInputManager& input, const NKeyConfig& config);
