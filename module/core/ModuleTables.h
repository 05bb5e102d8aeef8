#pragma once

#include <cstdint>
#include <string>

// The game module's directories ("/" separators, trailing "/"), set at start-up.
extern std::string HostDirPath;
extern std::string* ModuleDirPath;
extern std::string* ModuleDataPath;

// Constant tables. An index outside a table's range is clamped to its nearest
// row: option values come from a hand-editable ini file.

// Row, column (0 section, 1 key, 2 default) of the ini default keys; the row whose
// default converts to a negative number ends the table.
const char* IniDefaultCell(int row, int column);
const int kIniDefaultRows = 9;

// The ini "ClearFlag" phrase of clear level 0..7.
const char* ClearPhrase(int level);
const int kClearLevels = 8;

// Direct3D texture format of the "TexFmt" option 0..2 (0: the texture manager chooses).
int32_t TextureFormatOf(int option);

// Factor of the "Diff" option 0..3.
float DifficultyScale(int option);

// The two typewriter arguments (which 0..1) of the "MesSpd" option 0..2.
int32_t MessageSpeedParam(int speed, int which);

// Texture and animation-set name of field-enemy kind 0..7.
const char* EnemyKindName(int kind);

// Top-left texels of the front-end letter sheet's cells.
int LetterCellX(int cell);  // 0..47
int LetterCellY(int cell);
int IconCellX(int cell);    // 0..5
int IconCellY(int cell);
int DigitCellX(int cell);   // 0..9
int DigitCellY(int cell);

// Width and height of fighter 0..5's front-end picture, and of cut-in picture 0..91.
const int32_t* FrontLayoutPair(int fighter);
const int32_t* ScreenLayoutPair(int picture);
const int kCutinPictures = 92;

// base + a random fraction below 1, for sprite depths within one layer.
float RandomPlus50();
float RandomPlus100();
float RandomPlus150();
float RandomPlus200();
