/*
 * Holds the record of system facts and the class that fills it; readers get the record through
 * Info after Init and Collect.
 */
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct NW32DriveType {
    std::string root;  // "c:/"
    std::string type;
};

struct NW32SystemInfoType {
    NW32SystemInfoType();

    std::string osText;
    int32_t bootMode;
    int32_t mouseButtons;
    int32_t screenWidth, screenHeight;
    RECT workArea;
    // 1 when a network is present, else 0.
    int32_t network;
    uint32_t memoryAvailable, memoryTotal;
    std::string cpuVendor;
    uint8_t cpuType, cpuFamily, cpuModel, cpuStepping;
    float cpuClock;  // MHz
    std::vector<NW32DriveType> drives;
    std::string displayName, displayDriver, displayVersion;
};

// Windows and the CPU, for the system-information report.
class NW32SYSTEM {
public:
    NW32SYSTEM();
    virtual ~NW32SYSTEM();
    bool Init();
    bool Collect(bool system, bool cpu);
    void Release();
    const NW32SystemInfoType* Info() const { return info; }

private:
    // A copy would delete the same record twice.
    NW32SYSTEM(const NW32SYSTEM&) = delete;
    NW32SYSTEM& operator=(const NW32SYSTEM&) = delete;

    void GatherSystem();
    void GatherDisplay();
    void GatherCpu();

    // Owned; null before Init and after Release, which also ends the life of pointers handed out
    // by Info.
    NW32SystemInfoType* info;
};
