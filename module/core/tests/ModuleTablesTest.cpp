/*
 * Pins the lookup functions by their results: the scan over the ini defaults, sample values from
 * the tables, clamping at both ends and the range of the random depths.
 */
#include "module/core/ModuleTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

TEST(ModuleTables, IniDefaultsEndAtTheNegativeRow)
{
    int registered = 0;
    // Clamping repeats the last row for larger indices, so this loop ends only because some row's
    // default is negative.
    for (int row = 0; std::atoi(IniDefaultCell(row, 2)) >= 0; ++row)
        ++registered;
    EXPECT_EQ(registered, 8);
    EXPECT_STREQ(IniDefaultCell(8, 2), "-1");
    EXPECT_STREQ(IniDefaultCell(7, 1), "ClearFlag");
    EXPECT_STREQ(IniDefaultCell(7, 2), ClearPhrase(0));
    EXPECT_EQ(std::atoi(ClearPhrase(0)), 0);
    EXPECT_STREQ(IniDefaultCell(2, 0), "GameOption");
    EXPECT_STREQ(IniDefaultCell(2, 1), "MesSpd");
    EXPECT_STREQ(IniDefaultCell(2, 2), "2");

    std::set<std::string> phrases;
    for (int level = 0; level < kClearLevels; ++level)
        phrases.insert(ClearPhrase(level));
    // The set drops duplicates, so a size of 8 means that no two levels share a phrase.
    EXPECT_EQ(phrases.size(), 8u);
}

TEST(ModuleTables, Values)
{
    EXPECT_EQ(TextureFormatOf(0), 0);
    EXPECT_EQ(TextureFormatOf(1), 21);
    EXPECT_EQ(TextureFormatOf(2), 26);
    EXPECT_FLOAT_EQ(DifficultyScale(3), 1.7f);
    EXPECT_EQ(MessageSpeedParam(2, 1), 64);
    EXPECT_EQ(MessageSpeedParam(0, 0), 2);
    EXPECT_STREQ(EnemyKindName(4), "ENE_NAIFU_NAGE");
    // Cell 13 is row 1, column 1, which gives 8 + 40 and 56 + 40.
    EXPECT_EQ(LetterCellX(13), 48);
    EXPECT_EQ(LetterCellY(13), 96);
    EXPECT_EQ(LetterCellX(47), 448);
    EXPECT_EQ(LetterCellY(47), 176);
    EXPECT_EQ(IconCellX(4), 280);
    EXPECT_EQ(DigitCellY(8), 400);
    EXPECT_EQ(FrontLayoutPair(5)[1], 496);
    EXPECT_EQ(ScreenLayoutPair(0)[0], 8);
    EXPECT_EQ(ScreenLayoutPair(15)[1], 416);
    EXPECT_EQ(ScreenLayoutPair(91)[0], 296);
}

TEST(ModuleTables, OutOfRangeOptionsClampToTheTable)
{
    // Values from a hand-edited ini file never index past a table.
    EXPECT_EQ(TextureFormatOf(7), 26);
    EXPECT_EQ(TextureFormatOf(-3), 0);
    EXPECT_FLOAT_EQ(DifficultyScale(99), 1.7f);
    // Both indices clamp: speed -1 to row 0 and argument 5 to column 1, where 16 stands.
    EXPECT_EQ(MessageSpeedParam(-1, 5), 16);
    EXPECT_STREQ(ClearPhrase(8), ClearPhrase(7));
    // Compares addresses, so the very same row must come back, not just equal sizes.
    EXPECT_EQ(ScreenLayoutPair(92), ScreenLayoutPair(91));
}

TEST(ModuleTables, RandomDepthsStayInTheirLayer)
{
    for (int i = 0; i < 2000; ++i) {
        const float v = RandomPlus150();
        EXPECT_GE(v, 150.0f);
        EXPECT_LT(v, 151.0f);
    }
    EXPECT_GE(RandomPlus50(), 50.0f);
    EXPECT_LT(RandomPlus200(), 201.0f);
}
