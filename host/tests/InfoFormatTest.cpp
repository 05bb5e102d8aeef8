// The system-information report's formatters, by tables of inputs.
#include "host/InfoFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const unsigned kMiB = 1u << 20;

TEST(InfoFormat, MemorySizes)
{
    // Hundredths are cut, not rounded: a twentieth of a megabyte is 0.04999 and prints as 0.04.
    // The largest unsigned value is one byte short of 4096 MB and still prints as 4096.00, so it
    // has to be rounded up, as a float would do, before the cut.
    struct Case {
        unsigned total, free;
        const char* text;
    } const cases[] = {
        {512 * kMiB, 256 * kMiB, "512.00 MB ( free 256.00 MB )"},
        {0, 0, "0.00 MB ( free 0.00 MB )"},
        {kMiB + kMiB / 2, kMiB / 4, "1.50 MB ( free 0.25 MB )"},
        {kMiB / 20, 0, "0.04 MB ( free 0.00 MB )"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, "4096.00 MB ( free 4096.00 MB )"},
    };
    for (const Case& c : cases) {
        char out[kMemorySizeTextSize];
        // The result is the same for every row because the text after the free size's decimal
        // point has a fixed length.
        const int last = FormatMemorySize(out, c.total, c.free);
        EXPECT_STREQ(c.text, out) << c.total << " " << c.free;
        EXPECT_EQ(7, last);  // "NN MB )"
    }
}

TEST(InfoFormat, ClockTextKeepsTwoDigitsOfHundredths)
{
    // The float nearest 800.05 is about 800.04999, so a plain cut of the stored value would show
    // 04. The zero in "05" must also be kept, or the text would read 800.5.
    const std::pair<float, const char*> cases[] = {
        {800.05f, "800.05 MHz"}, {800.5f, "800.50 MHz"}, {0.0f, "0.00 MHz"}, {3999.99f, "3999.99 MHz"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, FormatClock(c.first)) << c.first;
}

TEST(InfoFormat, ClockAboveFourGigahertzUsesTheWholeDifference)
{
    // The difference of 5000000000 does not fit 32 bits; its low half alone would give about 705
    // MHz.
    EXPECT_FLOAT_EQ(5000.0f, ClockMhz(1000, 1000 + 5000000000ull));
    // Near 2^64 neighbouring floats lie about 10^12 apart, so the counts must be subtracted as
    // integers before any conversion to float.
    EXPECT_FLOAT_EQ(2500.0f, ClockMhz(0xFFFFFFFF00000000ull, 0xFFFFFFFF00000000ull + 2500000000ull));
}

TEST(InfoFormat, OsNames)
{
    // For platform 1 with major 4, minor 0 is Windows 95, 1 to 9 count as 98, and 10 upwards as
    // Me. The rows on both sides of 9 and 10 hold that border.
    struct Case {
        unsigned platform, major, minor;
        const char* name;
    } const cases[] = {
        {0, 3, 10, "Windows 3.1"},       {1, 4, 0, "Windows 95"},     {1, 4, 1, "Windows 98"},
        {1, 4, 9, "Windows 98"},         {1, 4, 10, "Windows Me"},    {1, 4, 90, "Windows Me"},
        {1, 5, 0, "Windows Me"},         {1, 3, 0, "Unknown OS"},     {2, 3, 51, "Windows NT 3.5x"},
        {2, 4, 0, "Windows NT 4.0"},     {2, 5, 0, "Windows 2000"},   {2, 5, 1, "Windows XP"},
        {2, 5, 2, "Windows Server 2003 or XP 64-bit Edition"},        {2, 6, 1, "Unknown OS"},
        {2, 10, 0, "Unknown OS"},        {3, 10, 0, "Unknown OS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, OsName(c.platform, c.major, c.minor)) << c.platform << " " << c.major << "." << c.minor;
    // Only the low 16 bits of the build number are shown: 0x0A28 is 2600.
    EXPECT_EQ("Windows XP Version 5.1 Build 2600 Service Pack 3", FormatOsText(2, 5, 1, 0x0A280A28, "Service Pack 3"));
    // The space before the service pack stays even when that text is empty.
    EXPECT_EQ("Unknown OS Version 6.1 Build 7601 ", FormatOsText(2, 6, 1, 7601, ""));
}

TEST(InfoFormat, BootModesAndDrives)
{
    EXPECT_STREQ("通常", BootModeText(0));
    EXPECT_STREQ("Safe モード", BootModeText(1));
    EXPECT_STREQ("ネットワークを使った Safe モード", BootModeText(2));
    EXPECT_STREQ("不明", BootModeText(3));
    EXPECT_STREQ("不明", BootModeText(-1));

    const std::map<unsigned, const char*> types = {
        {0, "未知のドライブ"},        {2, "リムーバブルディスクドライブ"}, {3, "ハードディスクドライブ"},
        {4, "リモートドライブ"},      {5, "ＣＤ－ＲＯＭドライブ"},         {6, "ＲＡＭディスクドライブ"},
        {7, "未知のドライブ"},
    };
    for (const auto& t : types)
        EXPECT_STREQ(t.second, DriveTypeText(t.first)) << t.first;
    // Type 1 gives a null pointer rather than a text, so a caller must test for it before
    // printing. Other unlisted values such as 7 get the unknown-drive text.
    EXPECT_EQ(nullptr, DriveTypeText(1));

    EXPECT_EQ("Ａ", FullWidthDriveLetter("a:/"));
    EXPECT_EQ("Ｃ", FullWidthDriveLetter("c:/"));
    EXPECT_EQ("Ｚ", FullWidthDriveLetter("Z:/"));
}

TEST(InfoFormat, CpuFields)
{
    // "GenuineIntel" comes in EBX, EDX, ECX.
    EXPECT_EQ("GenuineIntel", CpuVendor(0x756E6547, 0x49656E69, 0x6C65746E));
    // Each field is read from its own hex digit of 0x36A9: type 3, family 6, model A (10),
    // stepping 9.
    const CpuSignatureType s = DecodeCpuSignature(0x000036A9);
    EXPECT_EQ(3, s.type);
    EXPECT_EQ(6, s.family);
    EXPECT_EQ(10, s.model);
    EXPECT_EQ(9, s.stepping);
}

TEST(InfoFormat, DirectXVersionTexts)
{
    // The letter packs as its place in the alphabet in either case, so 9.0c is 0x090003. A space
    // or a digit packs as 0, yet the digit is still printed, as in "6.11".
    struct Case {
        unsigned major, minor;
        char letter;
        unsigned packed;
        const char* text;
    } const cases[] = {
        {9, 0, 'c', (9 * 256 + 0) * 256 + 3, "9.0c"}, {9, 0, 'C', (9 * 256) * 256 + 3, "9.0c"},
        {8, 1, ' ', (8 * 256 + 1) * 256, "8.1"},      {0, 0, ' ', 0, "0.0"},
        {7, 0, 'a', (7 * 256) * 256 + 1, "7.0a"},     {6, 1, '1', (6 * 256 + 1) * 256, "6.11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.packed, PackDxVersion(c.major, c.minor, c.letter)) << c.text;
        char text[10];
        FormatDxVersion(text, sizeof text, c.major, c.minor, c.letter);
        EXPECT_STREQ(c.text, text);
    }
    // Three bytes hold two characters and the terminator, so the text is cut instead of running
    // past the buffer.
    char small[3];
    FormatDxVersion(small, sizeof small, 9, 0, 'c');
    EXPECT_STREQ("9.", small);
}

TEST(InfoFormat, VersionCompare)
{
    // Each part takes 16 bits with the major number on top, so comparing the packed values
    // compares the parts in order.
    EXPECT_EQ(0x0004000200000005ull, PackVersion(4, 2, 0, 5));
    EXPECT_EQ(1, CompareVersion(PackVersion(5, 0, 0, 0), PackVersion(4, 65535, 65535, 65535)));
    EXPECT_EQ(-1, CompareVersion(PackVersion(4, 8, 0, 399), PackVersion(4, 8, 0, 400)));
    EXPECT_EQ(0, CompareVersion(PackVersion(4, 8, 0, 400), PackVersion(4, 8, 0, 400)));
    // 0x8000 sets the top bit of the low 32 bits; a signed comparison of that half would reverse
    // the result.
    EXPECT_EQ(1, CompareVersion(PackVersion(4, 8, 0x8000, 0), PackVersion(4, 8, 0x7FFF, 0)));
}

typedef std::map<std::string, uint64_t> FileVersions;

// Stands in for reading versions from disk: context points to a FileVersions map, and a file not
// listed there counts as missing, with *version left untouched.
bool ReadFromMap(const char* file, uint64_t* version, void* context)
{
    const FileVersions& files = *static_cast<const FileVersions*>(context);
    const auto it = files.find(file);
    if (it == files.end())
        return false;
    *version = it->second;
    return true;
}

TEST(InfoFormat, DirectXVersionFromSystemFiles)
{
    struct Case {
        const char* name;
        FileVersions files;
        unsigned major, minor;
        char letter;
    } const cases[] = {
        {"nothing", {}, 0, 0, ' '},
        {"old ddraw", {{"ddraw.dll", PackVersion(4, 2, 0, 94)}}, 0, 0, ' '},
        {"DirectX 1", {{"ddraw.dll", PackVersion(4, 2, 0, 95)}}, 1, 0, ' '},
        {"3.0a", {{"ddraw.dll", PackVersion(4, 4, 0, 68)}, {"d3drg8x.dll", PackVersion(4, 4, 0, 70)}}, 3, 0, 'a'},
        {"7.0a", {{"ddraw.dll", PackVersion(4, 7, 0, 700)}, {"dinput.dll", PackVersion(4, 7, 0, 716)}}, 7, 0, 'a'},
        {"8.0 on NT 5", {{"ddraw.dll", PackVersion(5, 1, 2258, 400)}}, 8, 0, ' '},
        {"NT 5 ddraw below 8.0", {{"ddraw.dll", PackVersion(5, 1, 2258, 399)}}, 7, 0, ' '},
        {"8.1b", {{"ddraw.dll", PackVersion(4, 8, 0, 400)}, {"d3d8.dll", PackVersion(4, 8, 1, 901)},
                  {"mpg2splt.ax", PackVersion(6, 3, 1, 885)}}, 8, 1, 'b'},
        {"8.2 on NT 5", {{"ddraw.dll", PackVersion(5, 1, 2600, 0)}, {"dpnet.dll", PackVersion(5, 2, 3677, 134)}},
         8, 2, ' '},
        {"any d3d9", {{"d3d9.dll", PackVersion(0, 0, 0, 0)}}, 9, 0, ' '},
        // Later tests overwrite earlier ones even when they are lower.
        {"d3d9 then nothing newer", {{"ddraw.dll", PackVersion(4, 8, 0, 400)}, {"d3d9.dll", 1}}, 9, 0, ' '},
    };
    for (const Case& c : cases) {
        // The context parameter is not const, hence the cast; ReadFromMap only reads the map.
        const DxVersionType v = DxVersionFromFiles(ReadFromMap, const_cast<FileVersions*>(&c.files));
        EXPECT_EQ(c.major, v.major) << c.name;
        EXPECT_EQ(c.minor, v.minor) << c.name;
        EXPECT_EQ(c.letter, v.letter) << c.name;
    }
}

}  // namespace
