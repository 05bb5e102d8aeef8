/*
 * Tests a cache of settings kept over an ini file. Open sets the file, Register brings one key
 * into the cache from the file or from a default, the getters and setters work on the cache, and
 * Save writes it out. Calls must come in that order; one made too early returns false and leaves
 * its output variable alone. Several tests open a second object on the same file to see what
 * reached the disk.
 */
#include "nlib/NIniCtrl2.h"

#include "nlib/tests/TestDir.h"

#include <gtest/gtest.h>

namespace {

// System is registered before Plugin, so the sorted sections in the saved file cannot simply
// follow the order of registration.
void RegisterHostKeys(NIniCtrl2& ini)
{
    ASSERT_TRUE(ini.Register("System", "CheckExit", 0));
    ASSERT_TRUE(ini.Register("Plugin", "ShowInfo", 0));
    ASSERT_TRUE(ini.Register("Plugin", "SyncRender", 1));
    ASSERT_TRUE(ini.Register("Plugin", "SyncStart", 3));
    ASSERT_TRUE(ini.Register("Plugin", "UseQpc", 0));
}

}  // namespace

TEST(IniCtrl, MissingFileGivesDefaultsAndSaveWritesSectionsInByteOrder)
{
    const std::string dir = FreshTestDir();
    NIniCtrl2 ini;
    ASSERT_TRUE(ini.Open(dir.c_str(), "config.ini"));
    RegisterHostKeys(ini);
    int v = -1;
    ASSERT_TRUE(ini.GetInt(v, "Plugin", "SyncStart"));
    EXPECT_EQ(v, 3);
    // Neither Open nor Register creates the file; that waits for Save.
    EXPECT_FALSE(FileExists(dir + "config.ini"));

    ASSERT_TRUE(ini.SetInt("Plugin", "ShowInfo", 1));
    // Keys that were registered but never set are written too, which is why defaults such as
    // SyncStart=3 are expected in the text.
    ASSERT_TRUE(ini.Save());
    const std::string text = ReadWholeFile(dir + "config.ini");
    const size_t plugin = text.find("[Plugin]");
    const size_t system = text.find("[System]");
    ASSERT_NE(plugin, std::string::npos);
    ASSERT_NE(system, std::string::npos);
    EXPECT_LT(plugin, system);
    // Keys in byte order within the section.
    const size_t showInfo = text.find("ShowInfo=1");
    const size_t syncRender = text.find("SyncRender=1");
    const size_t syncStart = text.find("SyncStart=3");
    const size_t useQpc = text.find("UseQpc=0");
    // A missing key gives npos, the largest size_t, so this chain of comparisons up to the System
    // header also fails if a key is absent.
    EXPECT_LT(plugin, showInfo);
    EXPECT_LT(showInfo, syncRender);
    EXPECT_LT(syncRender, syncStart);
    EXPECT_LT(syncStart, useQpc);
    EXPECT_LT(useQpc, system);
    EXPECT_NE(text.find("CheckExit=0"), std::string::npos);

    NIniCtrl2 again;
    ASSERT_TRUE(again.Open(dir.c_str(), "config.ini"));
    RegisterHostKeys(again);
    // The stored 1 wins over the default of 0 given at registration.
    ASSERT_TRUE(again.GetInt(v, "Plugin", "ShowInfo"));
    EXPECT_EQ(v, 1);
}

TEST(IniCtrl, RegistrationReadsTheFileOnce)
{
    const std::string dir = FreshTestDir();
    WriteWholeFile(dir + "a.ini", "; settings\r\n[Plugin]\r\nShowInfo=7\r\nOther=x\r\n");
    NIniCtrl2 ini;
    ASSERT_TRUE(ini.Open(dir.c_str(), "a.ini"));
    ASSERT_TRUE(ini.Register("Plugin", "ShowInfo", 0));
    // Changes only the cache; the file keeps ShowInfo=7 until Save.
    ASSERT_TRUE(ini.SetString("Plugin", "ShowInfo", "9"));
    // A second registration keeps the cached value and does not read again.
    EXPECT_FALSE(ini.Register("Plugin", "ShowInfo", "5"));
    std::string s;
    ASSERT_TRUE(ini.GetString(s, "Plugin", "ShowInfo"));
    EXPECT_EQ(s, "9");
    // The cache is case-sensitive even though the file is not.
    ASSERT_TRUE(ini.Register("Plugin", "showinfo", "0"));
    // This spelling is a new cache entry, so it was read from the file, where the value is still 7
    // and not the cached 9.
    ASSERT_TRUE(ini.GetString(s, "Plugin", "showinfo"));
    EXPECT_EQ(s, "7");

    ASSERT_TRUE(ini.Save());
    const std::string text = ReadWholeFile(dir + "a.ini");
    // Unregistered keys and comments survive a save.
    EXPECT_NE(text.find("; settings"), std::string::npos);
    EXPECT_NE(text.find("Other=x"), std::string::npos);
}

TEST(IniCtrl, UnregisteredAndUnopenedFail)
{
    const std::string dir = FreshTestDir();
    NIniCtrl2 ini;
    // These two values must survive each failing getter below; they are compared at the end.
    std::string s = "keep";
    int v = 42;
    EXPECT_FALSE(ini.Register("A", "b", "c"));  // not opened
    EXPECT_FALSE(ini.Save());
    EXPECT_FALSE(ini.Open(dir.c_str(), nullptr));

    // The failed Open with a null name does not block this one.
    ASSERT_TRUE(ini.Open(dir.c_str(), "b.ini"));
    EXPECT_FALSE(ini.SetString("A", "b", "x"));
    EXPECT_FALSE(ini.GetString(s, "A", "b"));
    EXPECT_FALSE(ini.Register(nullptr, "b", "c"));
    EXPECT_FALSE(ini.Register("A", nullptr, "c"));
    EXPECT_FALSE(ini.Register("A", "b", static_cast<const char*>(nullptr)));
    // The refused registrations above left no entry behind, so the same key can still be
    // registered.
    ASSERT_TRUE(ini.Register("A", "b", "c"));
    EXPECT_FALSE(ini.SetString("A", "b", nullptr));
    EXPECT_FALSE(ini.GetInt(v, "A", "missing"));
    EXPECT_TRUE(ini.Save());  // nothing else registered: only A/b written

    // Clear drops the entries and also the opened file, so Save fails again as it did before Open.
    ini.Clear();
    EXPECT_FALSE(ini.GetString(s, "A", "b"));
    EXPECT_FALSE(ini.SetString("A", "b", "x"));
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(v, 42);
}

TEST(IniCtrl, IntegerConversion)
{
    const std::string dir = FreshTestDir();
    WriteWholeFile(dir + "n.ini",
                   "[N]\nempty=\nletters=abc\nmixed=12ab\nneg=-7\nspace=  15\nbig=99999999999\n");
    NIniCtrl2 ini;
    ASSERT_TRUE(ini.Open(dir.c_str(), "n.ini"));
    // Leading spaces are skipped and reading stops at the first character that is no digit, so
    // "12ab" gives 12 and "abc" gives 0. The value 99999999999 is held at the largest int instead
    // of wrapping.
    const struct {
        const char* key;
        int want;
    } cases[] = {{"empty", 0}, {"letters", 0}, {"mixed", 12}, {"neg", -7}, {"space", 15},
                 {"big", 2147483647}};
    for (const auto& c : cases) {
        // Each key is present in the file, so the default of 100 must not appear, not even for the
        // empty value.
        ASSERT_TRUE(ini.Register("N", c.key, "100"));
        int v = -1;
        ASSERT_TRUE(ini.GetInt(v, "N", c.key)) << c.key;
        EXPECT_EQ(v, c.want) << c.key;
    }
}

TEST(IniCtrl, LongValueIsCutAt1023)
{
    const std::string dir = FreshTestDir();
    // Of the 1500 characters 477 are dropped without any call reporting a failure.
    const std::string value(1500, 'v');
    WriteWholeFile(dir + "l.ini", "[L]\r\nk=" + value + "\r\n");
    NIniCtrl2 ini;
    ASSERT_TRUE(ini.Open(dir.c_str(), "l.ini"));
    ASSERT_TRUE(ini.Register("L", "k", ""));
    std::string s;
    ASSERT_TRUE(ini.GetString(s, "L", "k"));
    EXPECT_EQ(s, value.substr(0, 1023));
}

TEST(IniCtrl, ShiftJisValuesRoundTrip)
{
    const std::string dir = FreshTestDir();
    NIniCtrl2 ini;
    ASSERT_TRUE(ini.Open(dir.c_str(), "j.ini"));
    // In Shift-JIS the characters ソ and 表 end in the byte 0x5C, the code of a backslash, so
    // handling that byte as an escape would damage this value.
    ASSERT_TRUE(ini.Register("Etc", "Name", "ソフト表示"));
    ASSERT_TRUE(ini.Save());
    NIniCtrl2 again;
    ASSERT_TRUE(again.Open(dir.c_str(), "j.ini"));
    // The default differs from the saved text, so a value that was not read back would show up as
    // "x".
    ASSERT_TRUE(again.Register("Etc", "Name", "x"));
    std::string s;
    ASSERT_TRUE(again.GetString(s, "Etc", "Name"));
    EXPECT_EQ(s, "ソフト表示");
}
