/*
 * Checks the host's rules for version texts, titles, file names and safe mode on fixed inputs
 * alone, so it needs no window or module file.
 */
#include "host/HostRules.h"

#include <gtest/gtest.h>

TEST(HostRules, LeadingInt)
{
    // A max of -1 sets no digit limit, while 3 stops "1234" at 123; a number too large for int
    // ends at 2147483647.
    const struct {
        const char* text;
        int max;
        int want;
    } cases[] = {
        {"1, 0, 0, 0", -1, 1}, {"", -1, 0},     {nullptr, -1, 0}, {"abc", -1, 0},
        {" 30", -1, 30},       {"12ab", -1, 12}, {"-5", -1, -5},  {"1234", 3, 123},
        {"99999999999", -1, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInt(c.text, c.max), c.want) << (c.text ? c.text : "(null)");
}

TEST(HostRules, FrameRateAndVersion)
{
    EXPECT_EQ(FrameRateFromPrivateBuild("30"), 30);
    // Text without a positive number falls back to 60.
    for (const char* text : {"", " ", "0", "-3", "abc"})
        EXPECT_EQ(FrameRateFromPrivateBuild(text), 60) << text;
    EXPECT_EQ(FrameRateFromPrivateBuild(nullptr), 60);

    EXPECT_TRUE(ModuleVersionAccepted("1", "1, 0, 0, 0"));
    EXPECT_TRUE(ModuleVersionAccepted("1", ""));
    EXPECT_TRUE(ModuleVersionAccepted("1", nullptr));
    EXPECT_FALSE(ModuleVersionAccepted("1", "2, 0, 0, 0"));
}

TEST(HostRules, TitlesAndNames)
{
    EXPECT_EQ(BaseTitleFromProductName("Lumivane\r\nTrial"), "Lumivane Trial");
    // Each "\r\n" pair turns into one space and a lone "\n" stays, so two pairs in a row leave two
    // spaces.
    EXPECT_EQ(BaseTitleFromProductName("a\r\n\r\nb\nc"), "a  b\nc");
    EXPECT_EQ(BaseTitleFromProductName(nullptr), "");

    EXPECT_TRUE(IsModuleFileName("game.qzd"));
    EXPECT_TRUE(IsModuleFileName("GAME.QZD"));
    EXPECT_TRUE(IsModuleFileName(".qzd"));
    EXPECT_FALSE(IsModuleFileName("game.qzdx"));
    EXPECT_FALSE(IsModuleFileName("qzd"));
    EXPECT_FALSE(IsModuleFileName("game.dll"));
    EXPECT_TRUE(IsManualFileName("help.CHM"));
    EXPECT_FALSE(IsManualFileName("help.chm1"));
    EXPECT_EQ(GameNameOf("Lumivane.QZD"), "Lumivane");
    EXPECT_EQ(GameNameOf(".qzd"), "");
}

TEST(HostRules, FileVersionComparesAsText)
{
    // The first differing character decides: '9' sorts after '1', so 9 replaces 10. Equal texts do
    // not replace.
    EXPECT_TRUE(FileVersionReplaces("1, 0, 9, 0", "1, 0, 10, 0"));
    EXPECT_FALSE(FileVersionReplaces("1, 0, 10, 0", "1, 0, 9, 0"));
    EXPECT_FALSE(FileVersionReplaces("1, 0, 0, 0", "1, 0, 0, 0"));
    EXPECT_FALSE(FileVersionReplaces("", "1"));
    EXPECT_TRUE(FileVersionReplaces("1", ""));
}

TEST(HostRules, SafeMode)
{
    EXPECT_TRUE(ContinueAfterSafeModeCheck(0, false));
    EXPECT_TRUE(ContinueAfterSafeModeCheck(1, true));
    // A nonzero mode goes on only when the second argument is true.
    EXPECT_FALSE(ContinueAfterSafeModeCheck(1, false));
    EXPECT_FALSE(ContinueAfterSafeModeCheck(2, false));
}
