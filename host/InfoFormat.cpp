/*
 * Turns raw system values into the words and numbers of the report, and derives a DirectX version
 * from file versions. System calls stay with the callers; DxVersionFromFiles reaches files solely
 * through the reader it is given. File versions travel as one 64-bit number in the layout of
 * PackVersion, which Passes compares with the rows of kDxTests.
 */
#include "host/InfoFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

int FormatMemorySize(char* out, unsigned total, unsigned free)
{
    const float t = static_cast<float>(total) * (1.0f / 1048576.0f);
    const float f = static_cast<float>(free) * (1.0f / 1048576.0f);
    // Truncates to whole megabytes, then takes the hundredths from the rest: 1572864 bytes are 1.5
    // MB, so 1 and 50 print as "1.50".
    const int ti = static_cast<int>(t), fi = static_cast<int>(f);
    const int tf = static_cast<int>((t - static_cast<float>(ti)) * 100.0f);
    const int ff = static_cast<int>((f - static_cast<float>(fi)) * 100.0f);
    const int n = std::snprintf(out, kMemorySizeTextSize, "%d.%02d MB ( free %d.", ti, tf, fi);
    return std::snprintf(out + n, static_cast<size_t>(kMemorySizeTextSize - n), "%02d MB )", ff);
}

std::string FormatClock(float mhz)
{
    const int whole = static_cast<int>(mhz);
    // A float holds 800.05 as 800.0499...; a twentieth of a hundredth keeps it 800.05.
    int hundredths = static_cast<int>((static_cast<double>(mhz) - whole) * 100.0 + 0.05);
    // The added 0.05 can carry over: 799.9998 gives 100 hundredths, which would print as three
    // digits.
    if (hundredths > 99)
        hundredths = 99;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%02d MHz", whole, hundredths);
    return buf;
}

float ClockMhz(uint64_t before, uint64_t after)
{
    // Ticks in one second divided by a million are megahertz: 800050000 ticks give 800.05.
    return static_cast<float>(static_cast<double>(after - before) / 1000000.0);
}

std::string OsName(unsigned platform, unsigned major, unsigned minor)
{
    // The cases are the VER_PLATFORM_ values of GetVersionExA: Win32s, the Windows 95 line and the
    // NT line.
    switch (platform) {
    case 0:
        return "Windows 3.1";
    case 1:
        if (major > 4)
            return "Windows Me";
        if (major < 4)
            return "Unknown OS";
        if (minor == 0)
            return "Windows 95";
        return minor < 10 ? "Windows 98" : "Windows Me";
    case 2:
        if (major == 3)
            return "Windows NT 3.5x";
        if (major == 4)
            return "Windows NT 4.0";
        if (major == 5 && minor == 0)
            return "Windows 2000";
        if (major == 5 && minor == 1)
            return "Windows XP";
        if (major == 5 && minor == 2)
            return "Windows Server 2003 or XP 64-bit Edition";
        return "Unknown OS";
    }
    return "Unknown OS";
}

std::string FormatOsText(unsigned platform, unsigned major, unsigned minor, unsigned build,
                         const char* servicePack)
{
    char buf[96];
    // Windows 9x keeps its version in the upper half of the build number; the mask turns
    // 0x040A07CE into 1998.
    std::snprintf(buf, sizeof buf, " Version %u.%u Build %u ", major, minor, build & 0xFFFFu);
    return OsName(platform, major, minor) + buf + (servicePack ? servicePack : "");
}

const char* BootModeText(int mode)
{
    switch (mode) {
    case 0:
        return "通常";
    case 1:
        return "Safe モード";
    case 2:
        return "ネットワークを使った Safe モード";
    }
    return "不明";
}

const char* DriveTypeText(unsigned type)
{
    switch (type) {
    // DRIVE_NO_ROOT_DIR: the null makes GatherSystem leave this letter out. DRIVE_UNKNOWN, 0, gets
    // the text at the end instead.
    case 1:
        return nullptr;
    case 2:
        return "リムーバブルディスクドライブ";
    case 3:
        return "ハードディスクドライブ";
    case 4:
        return "リモートドライブ";
    case 5:
        return "ＣＤ－ＲＯＭドライブ";
    case 6:
        return "ＲＡＭディスクドライブ";
    }
    return "未知のドライブ";
}

std::string FullWidthDriveLetter(const char* root)
{
    if (!root || !std::isalpha(static_cast<unsigned char>(root[0])))
        return root ? root : "";
    // Full-width capitals are 0x8260 ("Ａ") onwards in code page 932.
    const int index = std::toupper(static_cast<unsigned char>(root[0])) - 'A';
    // 'c' has index 2 and becomes the bytes 0x82 0x62.
    const char text[3] = {static_cast<char>(0x82), static_cast<char>(0x60 + index), 0};
    return text;
}

std::string CpuVendor(uint32_t ebx, uint32_t edx, uint32_t ecx)
{
    char v[13];
    // CPUID spreads the vendor text over EBX, EDX and ECX in that order, as in "Genu", "ineI",
    // "ntel"; another order would scramble it.
    std::memcpy(v, &ebx, 4);
    std::memcpy(v + 4, &edx, 4);
    std::memcpy(v + 8, &ecx, 4);
    v[12] = 0;
    return v;
}

CpuSignatureType DecodeCpuSignature(uint32_t eax)
{
    CpuSignatureType s;
    // For 0x6F8 the fields are type 0, family 6, model 15 and stepping 8; the extended family and
    // model bits are not read.
    s.type = static_cast<uint8_t>((eax >> 12) & 3);
    s.family = static_cast<uint8_t>((eax >> 8) & 15);
    s.model = static_cast<uint8_t>((eax >> 4) & 15);
    s.stepping = static_cast<uint8_t>(eax & 15);
    return s;
}

uint64_t PackVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    // Each shifted part is widened first, since a shift by 32 or 48 does not fit an int.
    return static_cast<uint64_t>(a) << 48 | static_cast<uint64_t>(b) << 32 | static_cast<uint64_t>(c) << 16 | d;
}

int CompareVersion(uint64_t a, uint64_t b)
{
    const uint32_t ah = static_cast<uint32_t>(a >> 32), bh = static_cast<uint32_t>(b >> 32);
    if (ah != bh)
        return ah > bh ? 1 : -1;
    const uint32_t al = static_cast<uint32_t>(a), bl = static_cast<uint32_t>(b);
    if (al != bl)
        return al > bl ? 1 : -1;
    return 0;
}

namespace {

struct DxFileTest {
    const char* file;
    uint64_t atLeast;    // for any major part, when atLeast5 is 0
    uint64_t atLeast5;   // non-zero: major part 4 needs atLeast, major part 5 this
    unsigned major, minor;
    char letter;
};

const uint64_t kAny = 0;  // any readable version

// Rows run from the oldest release to the newest, because the last one that passes wins; a new row
// must keep that order.
const DxFileTest kDxTests[] = {
    {"ddraw.dll", PackVersion(4, 2, 0, 95), 0, 1, 0, ' '},
    {"ddraw.dll", PackVersion(4, 3, 0, 1096), 0, 2, 0, ' '},
    {"ddraw.dll", PackVersion(4, 4, 0, 68), 0, 3, 0, ' '},
    {"d3drg8x.dll", PackVersion(4, 4, 0, 70), 0, 3, 0, 'a'},
    {"ddraw.dll", PackVersion(4, 5, 0, 155), 0, 5, 0, ' '},
    {"ddraw.dll", PackVersion(4, 6, 0, 318), 0, 6, 0, ' '},
    {"ddraw.dll", PackVersion(4, 6, 0, 436), 0, 6, 1, ' '},
    {"dplayx.dll", PackVersion(4, 6, 3, 518), 0, 6, 1, 'a'},
    {"ddraw.dll", PackVersion(4, 7, 0, 700), 0, 7, 0, ' '},
    {"dinput.dll", PackVersion(4, 7, 0, 716), 0, 7, 0, 'a'},
    {"ddraw.dll", PackVersion(4, 8, 0, 400), PackVersion(5, 1, 2258, 400), 8, 0, ' '},
    {"d3d8.dll", PackVersion(4, 8, 1, 881), PackVersion(5, 1, 2600, 881), 8, 1, ' '},
    {"d3d8.dll", PackVersion(4, 8, 1, 901), PackVersion(5, 1, 2600, 901), 8, 1, 'a'},
    {"mpg2splt.ax", PackVersion(6, 3, 1, 885), 0, 8, 1, 'b'},
    {"dpnet.dll", PackVersion(4, 9, 0, 134), PackVersion(5, 2, 3677, 134), 8, 2, ' '},
    {"d3d9.dll", kAny, 0, 9, 0, ' '},
};

bool Passes(const DxFileTest& t, uint64_t v)
{
    if (t.atLeast5 == 0)
        return CompareVersion(v, t.atLeast) >= 0;
    // Major parts 4 and 5 have separate limits here. Without the split, 5.0 would pass a 4.9 limit
    // merely as the larger number. Other major parts fail.
    const unsigned major = static_cast<unsigned>(v >> 48);
    if (major == 4)
        return CompareVersion(v, t.atLeast) >= 0;
    if (major == 5)
        return CompareVersion(v, t.atLeast5) >= 0;
    return false;
}

}  // namespace

DxVersionType DxVersionFromFiles(FileVersionReader read, void* context)
{
    DxVersionType r = {0, 0, ' '};
    // Every row is tried, since a missing file or a failed row does not rule out later ones. With
    // no pass the result stays 0.0.
    for (const DxFileTest& t : kDxTests) {
        uint64_t v = 0;
        if (read && read(t.file, &v, context) && Passes(t, v)) {
            r.major = t.major;
            r.minor = t.minor;
            r.letter = t.letter;
        }
    }
    return r;
}

unsigned PackDxVersion(unsigned major, unsigned minor, char letter)
{
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const unsigned n = (l >= 'a' && l <= 'z') ? static_cast<unsigned>(l - 'a' + 1) : 0;
    // 9.0c packs to 0x00090003, so plain number order is release order; minor must stay below 256.
    return (major * 256 + minor) * 256 + n;
}

void FormatDxVersion(char* text, int size, unsigned major, unsigned minor, char letter)
{
    if (!text || size <= 0)
        return;
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (l == ' ')
        std::snprintf(text, static_cast<size_t>(size), "%u.%u", major, minor);
    else
        std::snprintf(text, static_cast<size_t>(size), "%u.%u%c", major, minor, l);
}
