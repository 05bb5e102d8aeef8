/*
 * Reads version strings from a sample DLL, once by directory and file name and once through a
 * window which that DLL creates. The expected values must match the version resource built into
 * the sample. Outputs start as "stale" where a test has to show that a failed lookup clears them
 * rather than leaving old text behind.
 */
#include "nlib/NVersionInfo.h"

#include "nlib/tests/WinTestUtil.h"

#include <gtest/gtest.h>

TEST(VersionInfo, ReadsEveryKeyOfTheFirstTranslation)
{
    const std::string dir = ProgramDir();
    const struct {
        NVersionKeyEnum key;
        bool found;
        const char* value;
    } cases[] = {
        {NVK_CompanyName, true, "ソフト表示工房"},
        {NVK_FileDescription, true, "版情報の試験"},
        {NVK_LegalCopyright, true, "(C) 2026 ソフト表示工房"},
        {NVK_Comments, true, "説明文です"},
        {NVK_ProductName, true, "VersionSample"},
        {NVK_InternalName, true, "version_sample"},
        {NVK_OriginalFilename, true, "nlib_version_sample.dll"},
        {NVK_FileVersion, true, "1, 2, 3, 4"},
        {NVK_ProductVersion, true, "1, 0, 0, 0"},
        {NVK_LegalTrademarks, false, ""},
        {NVK_PrivateBuild, true, "60"},
        {NVK_SpecialBuild, true, "S00, X09, P01, J00, J04, J01"},
    };
    for (const auto& c : cases) {
        // Refilled for each key, so a value left over from the previous key cannot pass as a
        // result. The missing trademark entry must return false and also empty the string.
        std::string out = "stale";
        EXPECT_EQ(GetVersionInfoString(out, dir.c_str(), "nlib_version_sample.dll", c.key), c.found)
            << c.key;
        EXPECT_EQ(out, c.value) << c.key;
    }
}

TEST(VersionInfo, FailuresGiveAnEmptyString)
{
    const std::string dir = ProgramDir();
    std::string out = "stale";
    // The test program itself has no version block.
    EXPECT_FALSE(GetVersionInfoString(out, dir.c_str(), "nlib_win_tests.exe", NVK_FileVersion));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(GetVersionInfoString(out, dir.c_str(), "no_such_file.dll", NVK_FileVersion));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(GetVersionInfoString(out, dir.c_str(), nullptr, NVK_FileVersion));
    // Key values on both sides of the expected range, 12 and -1, must be refused even though the
    // file itself has a version block.
    EXPECT_FALSE(GetVersionInfoString(out, dir.c_str(), "nlib_version_sample.dll",
                                      static_cast<NVersionKeyEnum>(12)));
    EXPECT_FALSE(GetVersionInfoString(out, dir.c_str(), "nlib_version_sample.dll",
                                      static_cast<NVersionKeyEnum>(-1)));
    EXPECT_EQ(out, "");
}

TEST(VersionInfo, WindowModule)
{
    std::string out = "stale";
    EXPECT_FALSE(GetWindowModuleVersionInfoString(out, nullptr, NVK_FileVersion));
    EXPECT_EQ(out, "");

    // The name is appended directly, so ProgramDir has to return its path with a trailing
    // separator.
    const std::string path = ProgramDir() + "nlib_version_sample.dll";
    HMODULE lib = LoadLibraryA(path.c_str());
    ASSERT_NE(lib, nullptr);
    typedef HWND (*CreateFn)();
    auto create = reinterpret_cast<CreateFn>(GetProcAddress(lib, "VersionSampleCreateWindow"));
    ASSERT_NE(create, nullptr);
    HWND w = create();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(GetWindowModuleVersionInfoString(out, w, NVK_FileVersion));
    EXPECT_EQ(out, "1, 2, 3, 4");
    // The window goes first, while the library that created it is still loaded.
    DestroyWindow(w);
    FreeLibrary(lib);
}
