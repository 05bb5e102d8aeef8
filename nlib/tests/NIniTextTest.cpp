/*
 * Tests reading and replacing one value in ini text held in memory, without touching a file. The
 * getter reports whether the key was found, and the setter returns the whole new text, so edits
 * are chained by passing each result to the next call. Section and key names match regardless of
 * case.
 */
#include "nlib/NIniText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Get(std::string& out, const std::string& text, const char* section, const char* key)
{
    return NIniText::GetValue(out, text.data(), text.size(), section, key);
}

std::string Set(const std::string& text, const char* section, const char* key, const char* value)
{
    return NIniText::SetValue(text.data(), text.size(), section, key, value);
}

}  // namespace

TEST(IniText, Lookup)
{
    const std::string text =
        "top=1\r\n"
        "[Plugin]\r\n"
        "  ShowInfo =  1  \r\n"
        "Quoted=\"a b\"\n"
        "Single='x'\n"
        "Lone=\"\n"
        "NoValue\n"
        "[plugin]\n"
        "Second=2\n"
        "[ Spaced ]\n"
        "k=v\n"
        "[Broken\n"
        "after=3\n";
    // Spaces around names are ignored both in the text and in the query. Quotes are removed only
    // as a pair, so a lone one stays. A line without an equals sign is no key, and a key above the
    // first header belongs to no section.
    const struct {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"Plugin", "ShowInfo", true, "1"},
        {"PLUGIN", "showinfo", true, "1"},
        {"Plugin", "Quoted", true, "a b"},
        {"Plugin", "Single", true, "x"},
        {"Plugin", "Lone", true, "\""},
        {"Plugin", "NoValue", false, ""},
        {"Plugin", "Second", false, ""},   // only the first section of a name is read
        {"Plugin", "top", false, ""},
        {" Spaced ", "k", true, "v"},
        {"Spaced", " k ", true, "v"},
        {"Spaced", "[Broken", false, ""},
        {"Spaced", "after", true, "3"},  // "[Broken" is no section header
        {"Missing", "k", false, ""},
    };
    for (const auto& c : cases) {
        std::string v = "unset";
        EXPECT_EQ(Get(v, text, c.section, c.key), c.found) << c.section << "/" << c.key;
        if (c.found)
            EXPECT_EQ(v, c.value) << c.section << "/" << c.key;
    }
}

TEST(IniText, SetKeepsEverythingElse)
{
    const std::string text = "; comment\r\n[A]\r\nx = 1\r\ny=2\r\n\r\n[B]\nz=3\n";
    // The rewritten line keeps the key as spelled in the text, not as passed, and loses the spaces
    // around the equals sign.
    EXPECT_EQ(Set(text, "a", "X", "9"), "; comment\r\n[A]\r\nx=9\r\ny=2\r\n\r\n[B]\nz=3\n");
    // A new key goes after the last entry of its section, ahead of the blank line before the next
    // header.
    EXPECT_EQ(Set(text, "A", "w", "5"), "; comment\r\n[A]\r\nx = 1\r\ny=2\r\nw=5\r\n\r\n[B]\nz=3\n");
    // A blank line sets off a new section, except in an empty text.
    EXPECT_EQ(Set(text, "C", "k", "v"), text + "\r\n[C]\r\nk=v\r\n");
    EXPECT_EQ(Set("", "C", "k", "v"), "[C]\r\nk=v\r\n");
    // A last line without a line break gets one before the key is added.
    EXPECT_EQ(Set("[A]", "A", "k", "v"), "[A]\r\nk=v\r\n");
    EXPECT_EQ(Set("[A]\r\nx=1", "A", "k", "v"), "[A]\r\nx=1\r\nk=v\r\n");
    EXPECT_EQ(Set(text, nullptr, "k", "v"), text);
}

TEST(IniText, SetThenGetRoundTrips)
{
    std::string text;
    text = Set(text, "Graphics", "Windowed", "1");
    text = Set(text, "Graphics", "TexFmt", "0");
    text = Set(text, "GameOption", "MesSpd", "2");
    // Overwrites the first value in place; the keys added since then must keep theirs.
    text = Set(text, "Graphics", "Windowed", "0");
    std::string v;
    ASSERT_TRUE(Get(v, text, "Graphics", "Windowed"));
    EXPECT_EQ(v, "0");
    ASSERT_TRUE(Get(v, text, "Graphics", "TexFmt"));
    EXPECT_EQ(v, "0");
    ASSERT_TRUE(Get(v, text, "GameOption", "MesSpd"));
    EXPECT_EQ(v, "2");
}
