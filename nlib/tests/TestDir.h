#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder per test under the working directory; the native and Windows
// runs of one test share the working directory, so the platform is in the name.
inline std::string FreshTestDir()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
#ifdef _WIN32
    const char* platform = "win";
#else
    const char* platform = "native";
#endif
    std::filesystem::path dir = std::filesystem::current_path() /
        (std::string("tmp-") + platform + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string s = dir.string();
    s += (s.find('\\') != std::string::npos) ? '\\' : '/';
    return s;
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

inline bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}
