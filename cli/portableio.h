#pragma once
// The few descriptor calls of the command line that differ between POSIX
// systems and Windows (MinGW-w64), so that the same program runs on both.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>
#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace ardemix {

#ifdef _WIN32
// Byte streams without newline translation; not inherited by other programs.
inline constexpr int kOpenFlags = _O_BINARY | _O_NOINHERIT;
// Windows has no FIFOs that could block an open.
inline constexpr int kOpenNonBlocking = 0;
inline bool DescriptorIsOpen(int fd) { return _get_osfhandle(fd) != -1; }
// The standard descriptors start in text mode, which would turn "\n" into
// "\r\n": the output must be the same bytes on every system.
inline bool UseBinaryMode(int fd) { return _setmode(fd, _O_BINARY) != -1; }

inline std::wstring WideText(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

inline std::string Utf8Text(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

// The command line in UTF-8, as on the other systems: main's argv holds the
// arguments in the ANSI code page, which loses "٫" or "é".
inline std::vector<std::string> ProgramArguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(Utf8Text(wide[i]));
    LocalFree(wide);
    return args;
}

// A file named in UTF-8.
inline int OpenForReading(const std::string& path, int flags)
{
    return _wopen(WideText(path).c_str(), O_RDONLY | flags);
}

// Paths in UTF-8, whatever the ANSI code page.
inline std::filesystem::path FileSystemPath(const std::string& utf8) { return WideText(utf8); }
inline std::string Utf8Path(const std::filesystem::path& path) { return Utf8Text(path.c_str()); }
#else
inline constexpr int kOpenFlags = O_CLOEXEC;
inline constexpr int kOpenNonBlocking = O_NONBLOCK;
inline bool DescriptorIsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
inline bool UseBinaryMode(int) { return true; }

inline std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

inline int OpenForReading(const std::string& path, int flags) { return ::open(path.c_str(), O_RDONLY | flags); }

inline std::filesystem::path FileSystemPath(const std::string& utf8) { return utf8; }
inline std::string Utf8Path(const std::filesystem::path& path) { return path.string(); }
#endif

}  // namespace ardemix
