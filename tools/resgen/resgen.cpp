// resgen OUTDIR: writes the stand-in pictures of the host, the logo plug-in and the
// resource library. The output depends on nothing but this program.
#include "tools/ncmpenc/NcmpEncode.h"
#include "tools/resgen/ImageWrite.h"
#include "tools/resgen/Pictures.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // Through a temporary name, so that an interrupted run never leaves a short file
    // that the build would take as up to date.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush())
            throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

// A bitmap file both as is and in the container the host reads it from.
void WritePicture(const std::filesystem::path& dir, const std::string& stem, const Bytes& bmp)
{
    WriteFile(dir / (stem + ".bmp"), bmp);
    WriteFile(dir / (stem + ".nclz"), EncodeNclz(bmp.data(), bmp.size(), 1));
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resgen OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(argv[1]);
        std::filesystem::create_directories(dir);

        WriteFile(dir / "qzlogo.bmp", WriteBmpIndexed(MakeLogoPicture()));
        WriteFile(dir / "velmora.ico", WriteIco(MakeHostIcon()));

        WritePicture(dir, "now_loading", WriteBmpIndexed(MakeNowLoadingPicture()));
        WritePicture(dir, "defbmp", WriteBmp24(MakeDefaultGamePicture()));
        WritePicture(dir, "xjbanner", WriteBmp24(MakeBannerPicture()));
        for (const std::string& code : FeatureCodes())
            WriteFile(dir / ("idi_icon_" + Lower(code) + ".ico"), WriteIco({MakeFeatureIcon(code)}));
        int hotX = 0, hotY = 0;
        const RgbaImage cursor = MakeLinkCursor(&hotX, &hotY);
        WriteFile(dir / "idc_00.cur", WriteCur(cursor, hotX, hotY));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "resgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
