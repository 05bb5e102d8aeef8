#pragma once

#include <cstdint>
#include <string>

// The system-information report's texts, free of system calls.

// "T.TT MB ( free F.FF MB )"; returns the length of the last piece. out holds at
// least kMemorySizeTextSize bytes.
const int kMemorySizeTextSize = 64;
int FormatMemorySize(char* out, unsigned total, unsigned free);

// "800.05 MHz": whole megahertz, then the truncated hundredths as two digits.
std::string FormatClock(float mhz);

// The clock from two time-stamp readings one second apart. The difference is taken
// in 64 bits: its low 32 bits alone wrap above 4294 MHz.
float ClockMhz(uint64_t before, uint64_t after);

// GetVersionExA's fields to the OS text, with version, build and service pack.
std::string OsName(unsigned platform, unsigned major, unsigned minor);
std::string FormatOsText(unsigned platform, unsigned major, unsigned minor, unsigned build,
                         const char* servicePack);

const char* BootModeText(int mode);
// GetDriveTypeA's result; null for a root that does not exist.
const char* DriveTypeText(unsigned type);
// "Ａ" for 'a' or 'A'; the root itself when it does not start with a letter.
std::string FullWidthDriveLetter(const char* root);

// CPUID leaf 0's registers to the vendor text, leaf 1's EAX to its fields.
std::string CpuVendor(uint32_t ebx, uint32_t edx, uint32_t ecx);
struct CpuSignatureType {
    uint8_t type, family, model, stepping;
};
CpuSignatureType DecodeCpuSignature(uint32_t eax);

// A file version of four 16-bit parts, the first in the top 16 bits.
uint64_t PackVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
int CompareVersion(uint64_t a, uint64_t b);

struct DxVersionType {
    unsigned major, minor;
    char letter;  // ' ' for none
};
// The DirectX version from the system files' versions; read gives a file's version
// and returns false when it has none.
typedef bool (*FileVersionReader)(const char* file, uint64_t* version, void* context);
DxVersionType DxVersionFromFiles(FileVersionReader read, void* context);

// (major x 256 + minor) x 256 + letter number (a = 1); the letter is made lower case.
unsigned PackDxVersion(unsigned major, unsigned minor, char letter);
// "9.0" or "9.0c", cut to size - 1 characters.
void FormatDxVersion(char* text, int size, unsigned major, unsigned minor, char letter);
