// nbncheck ARCHIVE...: lists each entry of ".nbn" archives with its container, its
// decoded kind and size. Exit 1 when an archive does not open, 2 when an entry that
// looks like a container, picture or animation set fails to read.
#include "module/core/NArchive.h"
#include "module/graphics/NAniGroupCtrlType.h"
#include "module/graphics/NTextureImage.h"
#include "nlib/NNcmp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Null means that the bytes carry none of the three container signatures, or are too short for
// one; Check then describes the entry as it is stored.
const char* ContainerName(const uint8_t* p, size_t size)
{
    if (size < 4)
        return nullptr;
    if (std::memcmp(p, "NCLZ", 4) == 0)
        return "NCLZ";
    if (std::memcmp(p, "NCRL", 4) == 0)
        return "NCRL";
    if (std::memcmp(p, "NCNC", 4) == 0)
        return "NCNC";
    return nullptr;
}

const char* KindName(NImageKindEnum kind)
{
    switch (kind) {
    case kImageNdds:
        return "NDDS";
    case kImageBmp:
        return "BMP";
    case kImageZdw:
        return "ZDW.";
    case kImageTga:
        return "TGA";
    default:
        return "?";
    }
}

// The kind and a short description of decoded bytes; false when they claim a kind but do not read as it.
bool Describe(const uint8_t* p, size_t size, std::string& text)
{
    char line[160];
    // The signatures of animation sets and sounds are tried before DetectImageKind, which gets
    // whatever is left. Each size test comes before its memcmp, so short entries are not read past
    // their end.
    if (size >= 4 && std::memcmp(p, "NANI", 4) == 0) {
        NAniGroupCtrlType set;
        if (!ReadNaniSet(set, 0, p, size)) {
            text = "NANI (damaged)";
            return false;
        }
        std::snprintf(line, sizeof line, "NANI v%d frames %d groups %d", static_cast<int>(set.version),
                      static_cast<int>(set.frames.size()), static_cast<int>(set.groups.size()));
        text = line;
        return true;
    }
    // Sounds are recognised by signature alone and not decoded, so damage further inside does not
    // show up here. The 12 bytes cover "WAVE" at offset 8.
    if (size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0) {
        text = "WAVE";
        return true;
    }
    if (size >= 4 && std::memcmp(p, "OggS", 4) == 0) {
        text = "Ogg";
        return true;
    }
    const NImageKindEnum kind = DetectImageKind(p, size);
    // Unrecognised data claims no kind, so it counts as fine and leaves the exit code alone.
    if (kind == kImageUnknown) {
        text = "unknown";
        return true;
    }
    std::vector<NTextureImage> images;
    if (!DecodeImage(images, p, size, false)) {
        text = std::string(KindName(kind)) + " (damaged)";
        return false;
    }
    std::snprintf(line, sizeof line, "%s pictures %d", KindName(kind), static_cast<int>(images.size()));
    text = line;
    // Appends size and format per picture: width 64, height 32 and format 21 add " 64x32/21".
    for (const NTextureImage& image : images) {
        std::snprintf(line, sizeof line, " %dx%d/%u", image.width, image.height, static_cast<unsigned>(image.format));
        text += line;
    }
    return true;
}

// Returns 0, 1 or 2 with the meaning of the exit codes. A damaged entry does not stop the listing,
// so the remaining entries are still printed.
int Check(const char* path)
{
    NArchive archive;
    if (!archive.Open(nullptr, path, true)) {
        std::printf("%s: not a readable archive\n", path);
        return 1;
    }
    std::printf("%s: %d entries\n", path, archive.GetCount());
    int result = 0;
    for (int i = 0; i < archive.GetCount(); ++i) {
        NArchiveEntryType entry;
        archive.GetEntry(entry, i);
        const char* container = ContainerName(entry.data, entry.size);
        std::string text;
        bool ok = true;
        // Stays at the stored size for raw entries and for containers that fail to decode, so both
        // size columns then agree.
        long decodedSize = entry.size;
        if (container) {
            void* decoded = nullptr;
            int decodedBytes = 0;
            if (DecodeNcmp(&decoded, &decodedBytes, entry.data, entry.size)) {
                decodedSize = decodedBytes;
                ok = Describe(static_cast<const uint8_t*>(decoded), static_cast<size_t>(decodedBytes), text);
                // Can be released here because Describe leaves its result in text, which owns its
                // characters. The size was saved in decodedSize for the printout below.
                FreeDecodedBuffer(&decoded);
            } else {
                text = "(container damaged)";
                ok = false;
            }
        } else {
            ok = Describe(entry.data, entry.size, text);
        }
        // "raw " has four characters like the container names, which keeps the columns aligned.
        std::printf("%4d %8lu %s %8ld %s\n", i, static_cast<unsigned long>(entry.size), container ? container : "raw ",
                    decodedSize, text.c_str());
        if (!ok)
            result = 2;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // A call without archives shares exit code 1 with an archive that does not open.
    if (argc < 2) {
        std::fprintf(stderr, "usage: nbncheck ARCHIVE...\n");
        return 1;
    }
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        const int r = Check(argv[i]);
        // The highest code wins over all archives: one that does not open and one with a damaged
        // entry give 1 and 2, so the exit code is 2 in either order.
        if (r > result)
            result = r;
    }
    return result;
}
