#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writer of "NANI" animation sets for the stand-in content, versions 1 and 2.
// Misuse (a version other than 1 or 2, a tag longer than 4 characters) throws
// std::invalid_argument.

struct NaniBox {
    int32_t left, top, right, bottom;
};

// A list without boxes is written as its count alone, with no tag.
struct NaniBoxList {
    std::string tag;
    std::vector<NaniBox> boxes;
};

struct NaniFrame {
    int32_t image = 0;  // version 1 only; version 2 frames use their position
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::vector<NaniBoxList> lists;
};

struct NaniKey {
    int32_t frame;
    int32_t duration;
};

struct NaniGroup {
    uint32_t loopWord = 0;  // 0 plays once, anything else loops
    std::vector<NaniKey> keys;
};

struct NaniSet {
    int version = 1;
    int32_t cellWidth = 0, cellHeight = 0;  // version 2: every frame's rectangle
    std::vector<NaniFrame> frames;
    std::vector<NaniGroup> groups;
};

std::vector<uint8_t> WriteNani(const NaniSet& set);
