/*
 * Exercises the string helpers on code page 932 text, where the second byte of a two-byte
 * character can equal an ASCII character such as the backslash. The first test pins the bytes of
 * the literals, and the later searches, splits and replacements rest on them. Null input is
 * expected to give false or -1.
 */
#include "nlib/NStringUtil.h"

#include <gtest/gtest.h>

TEST(StringUtil, LiteralsAreShiftJis)
{
    // The whole project relies on the compiler turning UTF-8 literals into code page 932.
    EXPECT_STREQ("\x95\x4b\x97\x76\x82\xc8", "必要な");
    EXPECT_STREQ("\x83\x5c", "ソ");
}

TEST(StringUtil, ReplaceAllSkipsTrailBytes)
{
    // ソ is 83 5C and 表 is 95 5C, so a bytewise replacement would turn their second bytes into
    // slashes and destroy both characters.
    std::string path = "C:\\ゲーム\\ソフト\\表示\\x.qzd";
    ASSERT_TRUE(ReplaceAll(path, "\\", "/"));
    EXPECT_EQ(path, "C:/ゲーム/ソフト/表示/x.qzd");
}

TEST(StringUtil, ReplaceAllDoesNotSearchInsertedText)
{
    std::string s = "abcab";
    // The search must go on behind the inserted "aa"; looking at it again would find a new "a"
    // each time and never end.
    ASSERT_TRUE(ReplaceAll(s, "a", "aa"));
    EXPECT_EQ(s, "aabcaab");
    s = "xyz";
    EXPECT_TRUE(ReplaceAll(s, "", "q"));
    EXPECT_EQ(s, "xyz");
    EXPECT_FALSE(ReplaceAll(s, nullptr, "q"));
    EXPECT_FALSE(ReplaceAll(s, "x", nullptr));
}

TEST(StringUtil, FindSubstring)
{
    EXPECT_EQ(FindSubstring("abcabc", "bc", 0), 1);
    EXPECT_EQ(FindSubstring("abcabc", "bc", 2), 4);
    EXPECT_EQ(FindSubstring("abcabc", "bc", 5), -1);
    EXPECT_EQ(FindSubstring("ソ\\", "\\", 0), 2);
    EXPECT_EQ(FindSubstring("ソ", "\\", 0), -1);
    EXPECT_EQ(FindSubstring(nullptr, "a", 0), -1);
    EXPECT_EQ(FindSubstring("a", nullptr, 0), -1);
    // A lead byte at the very end does not swallow the terminator.
    EXPECT_EQ(FindSubstring("a\x83", "\x83", 0), 1);
}

TEST(StringUtil, SplitString)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"S00, X09, P01", {"S00", " X09", " P01"}},
        {"a,,b", {"a", "", "b"}},
        {"", {""}},
        {"a,", {"a", ""}},
        {"ソ\\表\\x", {"ソ", "表", "x"}},
    };
    for (const Case& c : cases) {
        // The old entry must be gone afterwards, since the result replaces the contents of out.
        std::vector<std::string> out{"stale"};
        const char sep = (c.text[0] == '\x83') ? '\\' : ',';
        ASSERT_TRUE(SplitString(out, c.text, sep));
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    std::vector<std::string> out;
    EXPECT_FALSE(SplitString(out, nullptr, ','));
}

TEST(StringUtil, FindLastChar)
{
    EXPECT_EQ(FindLastChar("a/b/c", '/'), 3);
    EXPECT_EQ(FindLastChar("abc", '/'), -1);
    // "ソ" ends in the byte of "\\", which is no separator.
    EXPECT_EQ(FindLastChar("a\\ソ", '\\'), 1);
    EXPECT_EQ(FindLastChar(nullptr, '/'), -1);
}
