/*
 * Gathers facts about Windows, its drives, display and processor into one NW32SystemInfoType owned
 * by NW32SYSTEM. Init must come first, as it creates that record with its defaults; Collect then
 * fills the parts asked for. GatherSystem ends by calling GatherDisplay, while GatherCpu runs
 * separately and takes at least about a second. Where the Windows version, the display device or
 * CPUID cannot be queried, the defaults remain.
 */
#include "host/NW32System.h"

#include "host/InfoFormat.h"
#include "nlib/NStringUtil.h"
#include "nlib/NVersionInfo.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <new>

NW32SystemInfoType::NW32SystemInfoType()
    : osText("UnKnown"), bootMode(0), mouseButtons(0), screenWidth(0), screenHeight(0), workArea(),
      network(0), memoryAvailable(0), memoryTotal(0), cpuVendor("UnKnown"), cpuType(0), cpuFamily(0),
      cpuModel(0), cpuStepping(0), cpuClock(0), displayName("UnKnown"), displayDriver("UnKnown"),
      displayVersion("UnKnown")
{
}

NW32SYSTEM::NW32SYSTEM() : info(nullptr) {}

NW32SYSTEM::~NW32SYSTEM()
{
    Release();
}

bool NW32SYSTEM::Init()
{
    // Frees an earlier record first, so a repeated Init starts from the defaults without leaking.
    Release();
    info = new (std::nothrow) NW32SystemInfoType();
    return info != nullptr;
}

void NW32SYSTEM::Release()
{
    delete info;
    info = nullptr;
}

bool NW32SYSTEM::Collect(bool system, bool cpu)
{
    if (!info)
        return false;
    if (system)
        GatherSystem();
    if (cpu)
        GatherCpu();
    return true;
}

void NW32SYSTEM::GatherSystem()
{
    OSVERSIONINFOA os = {};
    os.dwOSVersionInfoSize = sizeof os;
    if (GetVersionExA(&os))
        info->osText = FormatOsText(os.dwPlatformId, os.dwMajorVersion, os.dwMinorVersion, os.dwBuildNumber,
                                    os.szCSDVersion);

    info->bootMode = GetSystemMetrics(SM_CLEANBOOT);
    info->mouseButtons = GetSystemMetrics(SM_CMOUSEBUTTONS);
    info->screenWidth = GetSystemMetrics(SM_CXSCREEN);
    info->screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &info->workArea, 0))
        SetRectEmpty(&info->workArea);
    // Only the lowest bit of SM_NETWORK tells whether a network is present.
    info->network = GetSystemMetrics(SM_NETWORK) & 1;

    MEMORYSTATUS mem = {};
    mem.dwLength = sizeof mem;
    GlobalMemoryStatus(&mem);
    info->memoryTotal = static_cast<uint32_t>(mem.dwTotalPhys);
    info->memoryAvailable = static_cast<uint32_t>(mem.dwAvailPhys);

    // A second Collect would otherwise list the drives twice.
    info->drives.clear();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const char root[4] = {letter, ':', '/', 0};
        if (const char* type = DriveTypeText(GetDriveTypeA(root)))
            info->drives.push_back(NW32DriveType{root, type});
    }
    GatherDisplay();
}

void NW32SYSTEM::GatherDisplay()
{
    typedef BOOL(WINAPI * EnumDevicesFn)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD);
    // USER32 is already loaded, so the handle adds no reference to free. Looking the function up
    // by name lets a Windows without it skip the display part.
    HMODULE user = GetModuleHandleA("USER32");
    EnumDevicesFn enumDevices =
        user ? reinterpret_cast<EnumDevicesFn>(reinterpret_cast<void*>(GetProcAddress(user, "EnumDisplayDevicesA")))
             : nullptr;
    if (!enumDevices)
        return;
    for (DWORD i = 0;; ++i) {
        DISPLAY_DEVICEA dev = {};
        dev.cb = sizeof dev;
        if (!enumDevices(nullptr, i, &dev, 0))
            return;
        if (!(dev.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE))
            continue;
        info->displayName = dev.DeviceString;
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        if (EnumDisplaySettingsA(dev.DeviceName, i, &mode)) {
            char sysDir[MAX_PATH + 1] = {};
            const UINT n = GetSystemDirectoryA(sysDir, MAX_PATH);
            // 0 is a failure and MAX_PATH or more a buffer too small; the driver then stays
            // "UnKnown".
            if (n > 0 && n < MAX_PATH) {
                std::string file = std::string(sysDir) + "/" +
                                   std::string(reinterpret_cast<const char*>(mode.dmDeviceName)) + ".DLL";
                ReplaceAll(file, "\\", "/");
                info->displayDriver = file;
                std::string version;
                GetVersionInfoString(version, nullptr, file.c_str(), NVK_FileVersion);
                info->displayVersion = version;
            }
        }
        // Only the primary device is reported, so the search ends here even when its driver was
        // not found.
        return;
    }
}

void NW32SYSTEM::GatherCpu()
{
    // __get_cpuid_max tests the ID flag of EFLAGS first on i386.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) == 0)
        return;
    // Leaf 0 returns the highest basic leaf in EAX, which the test below checks before asking for
    // leaf 1.
    __cpuid(0, eax, ebx, ecx, edx);
    info->cpuVendor = CpuVendor(ebx, edx, ecx);
    if (eax >= 1) {
        unsigned a1, b1, c1, d1;
        __cpuid(1, a1, b1, c1, d1);
        const CpuSignatureType sig = DecodeCpuSignature(a1);
        info->cpuType = sig.type;
        info->cpuFamily = sig.family;
        info->cpuModel = sig.model;
        info->cpuStepping = sig.stepping;
    }
    // CPUID waits for earlier instructions to finish, so none of them slips past the time-stamp
    // read after it. The same is done before the second reading.
    __cpuid(0, eax, ebx, ecx, edx);
    const uint64_t before = __rdtsc();
    // ClockMhz expects readings one second apart; the calling thread is blocked meanwhile.
    Sleep(1000);
    __cpuid(0, eax, ebx, ecx, edx);
    const uint64_t after = __rdtsc();
    info->cpuClock = ClockMhz(before, after);
}
