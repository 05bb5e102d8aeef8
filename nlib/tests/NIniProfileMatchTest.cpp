// The byte-level ini reader stands in for the profile functions in the native build:
// it must read and write what they read and write.
#include "nlib/NIniText.h"

#include "nlib/tests/TestDir.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Inputs for both tests: mixed line endings, a key above the first header, repeated sections,
// padded and unclosed headers, quotes, a missing final line break and an empty file.
const char* const kTexts[] = {
    "[Plugin]\r\nShowInfo=1\r\nSyncRender=0\r\n[System]\r\nCheckExit=1\r\n",
    "top=1\r\n[Plugin]\r\n  ShowInfo =  1  \r\nQuoted=\"a b\"\nSingle='x'\nLone=\"\nNoValue\n"
    "[plugin]\nSecond=2\n[ Spaced ]\nk=v\n[Broken\nafter=3\n",
    "; comment\n[Etc]\nName=ソフト表示\nClearFlag=  \n\n[Graphics]\nWindowed=0\nTexFmt=1",
    "[A]\r\n\r\nx=1\r\n[A]\r\ny=2\r\n",
    "",
};

// Each of the 9 sections is tried with each of the 19 keys, so the two readers must also agree on
// what is absent.
const char* const kSections[] = {"Plugin", "plugin", "System", "Etc", "Graphics", "A",
                                 " Spaced ", "Spaced", "Missing"};
const char* const kKeys[] = {"ShowInfo", "showinfo", "SyncRender", "CheckExit", "Quoted", "Single",
                             "Lone", "NoValue", "Second", "top", "k", "after", "Name", "ClearFlag",
                             "Windowed", "TexFmt", "x", "y", "New"};

// The profile call returns the default for a missing key and gives no other sign of it. A default
// starting with byte 1, which occurs in none of the texts, marks that case, so an empty value
// still counts as found.
std::string Profile(const std::string& path, const char* section, const char* key, bool& found)
{
    char buf[1024];
    GetPrivateProfileStringA(section, key, "\x01missing", buf, sizeof buf, path.c_str());
    found = std::string(buf) != "\x01missing";
    return found ? buf : "";
}

// The profile functions read the file at path, while NIniText parses text. The two need not hold
// the same bytes, which lets the write test compare one side's output with the other's.
void ExpectSameReads(const std::string& path, const std::string& text, const std::string& label)
{
    for (const char* section : kSections)
        for (const char* key : kKeys) {
            bool found = false;
            const std::string want = Profile(path, section, key, found);
            std::string got;
            const bool ours = NIniText::GetValue(got, text.data(), text.size(), section, key);
            EXPECT_EQ(ours, found) << label << " [" << section << "] " << key;
            if (ours && found)
                EXPECT_EQ(got, want) << label << " [" << section << "] " << key;
        }
}

}  // namespace

TEST(IniProfileMatch, ReadsAsTheProfileFunctions)
{
    const std::string dir = FreshTestDir();
    int i = 0;
    for (const char* text : kTexts) {
        // Each text has its own file, so nothing held for one path can affect the next.
        const std::string path = dir + "t" + std::to_string(i++) + ".ini";
        WriteWholeFile(path, text);
        ExpectSameReads(path, text, path);
    }
}

TEST(IniProfileMatch, WritesAsTheProfileFunctions)
{
    const std::string dir = FreshTestDir();
    // Applied in this order to one growing text, so later writes meet the results of earlier ones.
    // The first two name the same key in different case and must leave 6; others add keys or
    // sections where the text lacks them, and the last stores an empty value.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } writes[] = {
        {"Plugin", "ShowInfo", "5"}, {"plugin", "SHOWINFO", "6"}, {"Etc", "Name", "表示"},
        {"A", "y", "3"},             {"A", "New", "n"},           {"Missing", "New", "m"},
        {"Graphics", "TexFmt", ""},
    };
    int i = 0;
    for (const char* text : kTexts) {
        const std::string theirs = dir + "w" + std::to_string(i) + ".ini";
        const std::string ours = dir + "o" + std::to_string(i) + ".ini";
        ++i;
        WriteWholeFile(theirs, text);
        std::string mine = text;
        for (const auto& w : writes) {
            ASSERT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, theirs.c_str()));
            // Edits stay in memory and reach the disk once, after the loop, while the profile
            // function edits its file at each step.
            mine = NIniText::SetValue(mine.data(), mine.size(), w.section, w.key, w.value);
        }
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());  // flush the cache
        WriteWholeFile(ours, mine);
        // Our text reads back like theirs, both through us and through the profile functions.
        const std::string written = ReadWholeFile(theirs);
        // Three crossings: their file against our text, our file against our text, and their file
        // against their text. The files are not compared byte for byte, so the layout may differ
        // as long as the values agree.
        ExpectSameReads(theirs, mine, ours + " (ours)");
        ExpectSameReads(ours, mine, ours + " (profile)");
        ExpectSameReads(theirs, written, theirs);
    }
}
