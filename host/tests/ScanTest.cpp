/*
 * Runs the plug-in folder scan on real folder trees and checks which modules and manuals end up in
 * the registry. Tree writes files below a root folder, and Scan then reads its "plugins/" folder
 * with a new QZSystem, so no result carries over between calls. Files must be in place before Scan
 * is called.
 */
#include "host/QZSystem.h"

#include "nlib/NStringUtil.h"
#include "nlib/tests/TestDir.h"
#include "nlib/tests/WinTestUtil.h"

#include <gtest/gtest.h>

namespace {

struct Tree {
    std::string root;  // "/" separators, trailing "/"

    // Expected paths are compared as text, so the root must use the same separators as the scan's
    // results.
    explicit Tree(std::string dir) : root(std::move(dir)) { ReplaceAll(root, "\\", "/"); }

    void File(const std::string& rel, const std::string& text = "x") const
    {
        const std::filesystem::path p = std::filesystem::u8path(root + rel);
        std::filesystem::create_directories(p.parent_path());
        WriteWholeFile(p.string(), text);
    }

    void Module(const std::string& rel, const char* variant) const
    {
        const std::filesystem::path p = root + rel;
        std::filesystem::create_directories(p.parent_path());
        // copy_file throws when the target already exists, so each call needs a new path.
        std::filesystem::copy_file(ProgramDir() + "..\\testmodules\\" + variant + ".qzd", p);
    }

    QZSystem::Registry Scan() const
    {
        QZSystem system(GetModuleHandleA(nullptr), "VelmoraScanTest");
        system.ScanPluginFolder(root + "plugins/");
        return system.Games();
    }
};

}  // namespace

TEST(Scan, FindsModulesByExtensionInAnyCaseAndDepth)
{
    Tree t(FreshTestDir());
    t.File("plugins/GAME.QZD");
    t.File("plugins/other.dll");
    t.File("plugins/notes.txt");
    t.File("plugins/a/b/c/deep.qzd");
    t.File("plugins/a/b/c/help.chm");
    t.File("plugins/a/b/c/second.chm");
    t.File("plugins/e/.qzd");
    // These two names differ only in case and need separate folders, since Windows would treat
    // them as one file. The registry keeps both.
    t.File("plugins/f/Case.qzd");
    t.File("plugins/g/case.qzd");
    t.File("plugins/h/nomanual.qzd");
    t.File("plugins/h/readme.chm1");
    t.File("plugins/h/folder.chm/inner.txt");

    const QZSystem::Registry games = t.Scan();
    ASSERT_EQ(games.size(), 6u);
    EXPECT_EQ(games.at("GAME").modulePath, t.root + "plugins/GAME.QZD");
    EXPECT_EQ(games.at("GAME").manualPath, "");
    EXPECT_EQ(games.at("deep").modulePath, t.root + "plugins/a/b/c/deep.qzd");
    const std::string manual = games.at("deep").manualPath;
    // Either manual will do, because the order in which the folder is listed is not fixed.
    EXPECT_TRUE(manual == t.root + "plugins/a/b/c/help.chm" || manual == t.root + "plugins/a/b/c/second.chm")
        << manual;
    EXPECT_EQ(games.at("").modulePath, t.root + "plugins/e/.qzd");
    EXPECT_EQ(games.count("Case"), 1u);
    EXPECT_EQ(games.count("case"), 1u);
    EXPECT_EQ(games.at("nomanual").manualPath, "");  // neither "x.chm1" nor a folder counts
}

TEST(Scan, GreaterFileVersionTextWins)
{
    Tree t(FreshTestDir());
    // "1, 0, 9, 0" sorts after "1, 0, 10, 0": the text compares, not the numbers.
    t.Module("plugins/x/dup.qzd", "logmod_fv10");
    t.Module("plugins/y/dup.qzd", "logmod_fv2");
    t.Module("plugins/z/dup.qzd", "logmod");  // "1, 0, 0, 0"
    t.File("plugins/w/dup.qzd", "MZ without a version block");
    t.File("plugins/w/manual.chm");
    const QZSystem::Registry games = t.Scan();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games.at("dup").modulePath, t.root + "plugins/y/dup.qzd");
    // The manual lies beside the losing module in w, and the winner in y does not inherit it.
    EXPECT_EQ(games.at("dup").manualPath, "");
}

TEST(Scan, MissingFolderAndNestingLimit)
{
    Tree t(FreshTestDir());
    EXPECT_TRUE(t.Scan().empty());

    std::string deep = "plugins/";
    // Builds a chain two folders longer than the limit. The shallow module shares its first two
    // folders, which shows that only the deep end is left out.
    for (int i = 0; i < QZSystem::kMaxScanDepth + 2; ++i)
        deep += "d" + std::to_string(i) + "/";
    t.File(deep + "toodeep.qzd");
    t.File("plugins/d0/d1/shallow.qzd");
    const QZSystem::Registry games = t.Scan();
    EXPECT_EQ(games.count("shallow"), 1u);
    EXPECT_EQ(games.count("toodeep"), 0u);
}

TEST(Scan, FolderLoopEnds)
{
    // The test runner links loopfix/plugins/loop/back to its parent folder beforehand:
    // a Windows program cannot make such a link under Wine.
    const std::string fixture = std::filesystem::current_path().string() + "\\loopfix\\";
    if (!std::filesystem::exists(fixture + "plugins\\loop\\back"))
        GTEST_SKIP() << "no folder loop prepared";
    Tree t(fixture);
    const QZSystem::Registry games = t.Scan();
    // Copies met again through the link share one name and so one entry; that Scan returns at all
    // is the main check.
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games.count("game"), 1u);
}
