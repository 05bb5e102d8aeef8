/*
 * Reduces version texts, file names and start-up answers to plain results from the arguments
 * alone, without shared state or call order. The frame rate and the interface check read their
 * numbers through LeadingInt, and both file-name tests go through EndsWithNoCase.
 */
#include "host/HostRules.h"

#include "nlib/NStringUtil.h"

#include <climits>
#include <cstdlib>
#include <cstring>

int LeadingInt(const char* text, int maxChars)
{
    if (!text)
        return 0;
    std::string s = (maxChars >= 0) ? std::string(text).substr(0, static_cast<size_t>(maxChars)) : text;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // strtoll saturates at its own limits, so even a twenty-digit text ends in these clamps
    // instead of wrapping.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

int FrameRateFromPrivateBuild(const char* privateBuild)
{
    const int fps = LeadingInt(privateBuild);
    return fps < 1 ? 60 : fps;
}

bool ModuleVersionAccepted(const char* hostVersionText, const char* productVersion)
{
    // Host text "1000" is read as 100, because only three characters count.
    return LeadingInt(productVersion) <= LeadingInt(hostVersionText, 3);
}

std::string BaseTitleFromProductName(const char* productName)
{
    std::string title = productName ? productName : "";
    ReplaceAll(title, "\r\n", " ");
    return title;
}

bool ContinueAfterSafeModeCheck(int cleanBootMetric, bool userSaysYes)
{
    return cleanBootMetric == 0 || userSaysYes;
}

bool FileVersionReplaces(const std::string& newer, const std::string& registered)
{
    // Equal texts give 0, so the registered module stays.
    return std::strcmp(newer.c_str(), registered.c_str()) > 0;
}

namespace {

// ext must be lower case, since only name's characters are folded.
bool EndsWithNoCase(const char* name, const char* ext)
{
    if (!name)
        return false;
    const size_t n = std::strlen(name), e = std::strlen(ext);
    if (n < e)
        return false;
    for (size_t i = 0; i < e; ++i) {
        char c = name[n - e + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i])
            return false;
    }
    return true;
}

}  // namespace

bool IsModuleFileName(const char* name)
{
    return EndsWithNoCase(name, ".qzd");
}

bool IsManualFileName(const char* name)
{
    return EndsWithNoCase(name, ".chm");
}

std::string GameNameOf(const char* moduleFileName)
{
    std::string s = moduleFileName ? moduleFileName : "";
    // "abc.qzd" gives "abc"; fewer than four characters give an empty name.
    return s.size() >= 4 ? s.substr(0, s.size() - 4) : std::string();
}
