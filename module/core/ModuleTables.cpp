/*
 * Serves the game's fixed tables of ini defaults, phrases, option values, sheet cells and picture
 * sizes through small lookup functions. The lookups pass their indices through Clamp, so a wild
 * option value gives the nearest row instead of a read outside the table. The tables are constant
 * and static, so returned pointers stay valid for the whole run. The directory strings are
 * writable globals kept apart from the tables, and the random functions share one helper.
 */
#include "module/core/ModuleTables.h"

#include <cstdlib>

std::string HostDirPath;
namespace {
std::string moduleDir;
std::string dataDir;
}  // namespace
// Both pointers hold the address of a file-local string from the start, so other files can read or
// assign through them without allocating anything.
std::string* ModuleDirPath = &moduleDir;
std::string* ModuleDataPath = &dataDir;

namespace {

// Needs a count of at least 1, since a count of 0 would give -1. With count 3, -3 becomes 0 and 7
// becomes 2.
int Clamp(int i, int count)
{
    return i < 0 ? 0 : (i >= count ? count - 1 : i);
}

const char* const kClearPhrases[kClearLevels] = {
    "まだ誰も見ぬ夜明け", "最初の灯がともる", "二つ目の灯がともる", "三つ目の灯がともる",
    "四つ目の灯がともる", "五つ目の灯がともる", "すべての灯がともる", "夜明けの向こうへ",
};

// A scan stops at the first default that atoi turns negative, so the "-1" row must stay last. The
// ClearFlag phrase has no leading digits and converts to 0, which keeps its row inside the scan.
const char* const kIniDefaults[kIniDefaultRows][3] = {
    {"Graphics", "Windowed", "1"}, {"Graphics", "TexFmt", "0"}, {"GameOption", "MesSpd", "2"},
    {"GameOption", "Diff", "1"},   {"GameOption", "Rest", "2"}, {"GameOption", "Bgm", "1"},
    {"GameOption", "Se", "1"},     {"Etc", "ClearFlag", kClearPhrases[0]}, {"-1", "-1", "-1"},
};

// In Direct3D's numbering 21 is A8R8G8B8 and 26 is A4R4G4B4.
const int32_t kTextureFormats[3] = {0, 21, 26};
const float kDifficulty[4] = {0.7f, 1.0f, 1.3f, 1.7f};
const int32_t kMessageSpeeds[3][2] = {{2, 16}, {4, 32}, {16, 64}};

const char* const kEnemyKinds[8] = {"ENE_ZEMO",  "ENE_YUREI",   "ENE_DASH",   "ENE_PUNCH",
                                    "ENE_NAIFU_NAGE", "ENE_NINGYO", "ENE_REIKON", "ENE_YOUSEI"};

// Letters 0..47, icons 48..53, digits 54..63.
struct Cell {
    int16_t x, y;
};
const Cell kIconCells[6] = {{8, 256}, {144, 256}, {280, 256}, {8, 296}, {280, 296}, {8, 336}};
const Cell kDigitCells[10] = {{8, 440},   {64, 440},  {120, 440}, {176, 440}, {232, 440},
                              {288, 440}, {344, 440}, {400, 440}, {344, 400}, {400, 400}};

const int32_t kFrontLayout[6][2] = {{280, 440}, {248, 448}, {336, 456}, {208, 312}, {336, 416}, {336, 496}};

// With eight pairs to a line, picture n stands on line n / 8 at place n % 8, counted from 0:
// picture 15 closes the second line with {320, 416}.
const int32_t kScreenLayout[kCutinPictures][2] = {
    {8, 8},     {224, 400}, {240, 400}, {280, 400}, {280, 400}, {264, 400}, {256, 400}, {296, 400},
    {272, 392}, {256, 400}, {256, 400}, {256, 400}, {272, 328}, {272, 392}, {280, 400}, {320, 416},
    {272, 456}, {336, 416}, {320, 416}, {336, 448}, {296, 440}, {272, 456}, {336, 456}, {336, 456},
    {336, 456}, {336, 456}, {336, 456}, {336, 456}, {336, 456}, {336, 456}, {336, 456}, {336, 456},
    {240, 360}, {216, 320}, {208, 312}, {296, 416}, {296, 416}, {296, 416}, {296, 416}, {296, 416},
    {296, 416}, {296, 416}, {296, 408}, {296, 408}, {296, 408}, {264, 416}, {264, 416}, {264, 416},
    {224, 416}, {264, 416}, {336, 496}, {336, 496}, {336, 496}, {336, 496}, {336, 496}, {336, 496},
    {256, 280}, {240, 432}, {256, 432}, {280, 448}, {280, 448}, {280, 448}, {336, 432}, {336, 432},
    {336, 432}, {272, 448}, {336, 496}, {312, 376}, {280, 376}, {280, 464}, {296, 448}, {280, 448},
    {336, 456}, {264, 400}, {336, 496}, {328, 440}, {328, 400}, {328, 320}, {288, 440}, {312, 448},
    {240, 392}, {240, 312}, {264, 392}, {312, 384}, {304, 456}, {288, 392}, {288, 400}, {336, 416},
    {328, 440}, {336, 416}, {280, 448}, {296, 448},
};

// The fraction is at most 0.9999, and floats near 200 are fine enough that 200.9999 does not round
// up to 201. Each call advances the shared rand sequence.
float RandomPlus(float base)
{
    return base + static_cast<float>(std::rand() % 10000) / 10000.0f;
}

}  // namespace

const char* IniDefaultCell(int row, int column)
{
    return kIniDefaults[Clamp(row, kIniDefaultRows)][Clamp(column, 3)];
}

const char* ClearPhrase(int level)
{
    return kClearPhrases[Clamp(level, kClearLevels)];
}

int32_t TextureFormatOf(int option)
{
    return kTextureFormats[Clamp(option, 3)];
}

float DifficultyScale(int option)
{
    return kDifficulty[Clamp(option, 4)];
}

int32_t MessageSpeedParam(int speed, int which)
{
    return kMessageSpeeds[Clamp(speed, 3)][Clamp(which, 2)];
}

const char* EnemyKindName(int kind)
{
    return kEnemyKinds[Clamp(kind, 8)];
}

// The sheet has 12 letters to a row, 40 texels apart: cell 13 is column 1, so x is 8 + 40 = 48.
int LetterCellX(int cell)
{
    return 8 + 40 * (Clamp(cell, 48) % 12);
}

int LetterCellY(int cell)
{
    return 56 + 40 * (Clamp(cell, 48) / 12);
}

int IconCellX(int cell)
{
    return kIconCells[Clamp(cell, 6)].x;
}

int IconCellY(int cell)
{
    return kIconCells[Clamp(cell, 6)].y;
}

int DigitCellX(int cell)
{
    return kDigitCells[Clamp(cell, 10)].x;
}

int DigitCellY(int cell)
{
    return kDigitCells[Clamp(cell, 10)].y;
}

const int32_t* FrontLayoutPair(int fighter)
{
    return kFrontLayout[Clamp(fighter, 6)];
}

const int32_t* ScreenLayoutPair(int picture)
{
    return kScreenLayout[Clamp(picture, kCutinPictures)];
}

float RandomPlus50()
{
    return RandomPlus(50.0f);
}

float RandomPlus100()
{
    return RandomPlus(100.0f);
}

float RandomPlus150()
{
    return RandomPlus(150.0f);
}

float RandomPlus200()
{
    return RandomPlus(200.0f);
}
