/*
 * Tests a file object and a library loader, both opened by folder and name, on real files in a
 * fresh folder and on a sample library beside the test program. An attempt to open a named file
 * uses up the object, whether or not it succeeds. A stream exists only from Reopen to Close. The
 * loader is checked against GetModuleHandleA, which shows whether the process still holds the
 * library.
 */
#include "nlib/NFile.h"

#include "nlib/tests/TestDir.h"
#include "nlib/NStringUtil.h"
#include "nlib/tests/WinTestUtil.h"

#include <gtest/gtest.h>

TEST(File, OpenOnceWithBackslashPathAndSize)
{
    std::string dir = FreshTestDir();
    std::filesystem::create_directories(dir + "plugins");
    WriteWholeFile(dir + "plugins\\game.qzd", std::string(1234, 'x'));
    // The folder is passed with forward slashes, while Path must come back with backslashes
    // throughout.
    ReplaceAll(dir, "\\", "/");

    NFILE f;
    ASSERT_TRUE(f.Open((dir + "plugins/").c_str(), "game.qzd"));
    std::string want = dir + "plugins/game.qzd";
    ReplaceAll(want, "/", "\\");
    EXPECT_EQ(f.Path(), want);
    EXPECT_EQ(f.Size(), 1234);
    EXPECT_TRUE(f.Exists());
    EXPECT_EQ(f.Stream(), nullptr);  // no stream is kept open
    // The file is still there; the call fails because this object has already been opened.
    EXPECT_FALSE(f.Open((dir + "plugins/").c_str(), "game.qzd"));

    FILE* s = f.Reopen("rb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::fgetc(s), 'x');
    f.Close();
    EXPECT_EQ(f.Stream(), nullptr);
}

TEST(File, SecondOpenFailsEvenAfterAFailedFirst)
{
    const std::string dir = FreshTestDir();
    NFILE f;
    EXPECT_FALSE(f.Open(dir.c_str(), "missing.txt"));
    EXPECT_EQ(f.Size(), -1);
    WriteWholeFile(dir + "missing.txt", "now here");
    // The file exists by now, so it is the earlier attempt that makes this one fail.
    EXPECT_FALSE(f.Open(dir.c_str(), "missing.txt"));
    NFILE g;
    // A null name does not use up the object, as the next call on it succeeds. There the null
    // folder leaves the name to serve as the whole path.
    EXPECT_FALSE(g.Open(dir.c_str(), nullptr));
    EXPECT_TRUE(g.Open(nullptr, (dir + "missing.txt").c_str()));
}

TEST(DllFile, LoadsBindsAndFreesWithTheSystemCount)
{
    const std::string dir = ProgramDir();
    typedef int (*AnswerFn)();
    {
        NDLLFILE a;
        ASSERT_TRUE(a.Open(dir.c_str(), "nlib_version_sample.dll"));
        auto answer = reinterpret_cast<AnswerFn>(a.GetProc("VersionSampleAnswer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        EXPECT_EQ(a.GetProc(nullptr), nullptr);
        EXPECT_EQ(a.GetProc("NoSuchExport"), nullptr);
        EXPECT_EQ(a.GetModule(), GetModuleHandleA("nlib_version_sample.dll"));
        {
            // The second object adds a reference to the same module and drops only its own when
            // the scope ends.
            NDLLFILE b;
            ASSERT_TRUE(b.Open(dir.c_str(), "nlib_version_sample.dll"));
        }
        // b is gone, a still holds the library.
        EXPECT_NE(GetModuleHandleA("nlib_version_sample.dll"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleA("nlib_version_sample.dll"), nullptr);
}

TEST(DllFile, MissingFileIsNeverLoaded)
{
    const std::string dir = FreshTestDir();
    NDLLFILE d;
    EXPECT_FALSE(d.Open(dir.c_str(), "absent.dll"));
    EXPECT_EQ(d.GetProc("VersionSampleAnswer"), nullptr);
    EXPECT_EQ(d.GetModule(), nullptr);
    // Not even once the file turns up, and not from the search path: a bare name
    // that Open did not find stays unloaded.
    std::filesystem::copy_file(ProgramDir() + "nlib_version_sample.dll", dir + "absent.dll");
    EXPECT_EQ(d.GetProc("VersionSampleAnswer"), nullptr);
    NDLLFILE bare;
    EXPECT_FALSE(bare.Open(nullptr, "user32.dll"));  // not in the current folder
    EXPECT_EQ(bare.GetModule(), nullptr);

    // A file that exists but is no library loads as nothing.
    WriteWholeFile(dir + "broken.dll", "MZ not really");
    NDLLFILE e;
    // Finding the file is not enough: Open itself reports the failed load.
    EXPECT_FALSE(e.Open(dir.c_str(), "broken.dll"));
    EXPECT_EQ(e.GetProc("x"), nullptr);
}
