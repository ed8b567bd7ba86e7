#pragma once
// The few descriptor calls of the command line that differ between POSIX
// systems and Windows (MinGW-w64), so that the same program runs on both.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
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
#else
inline constexpr int kOpenFlags = O_CLOEXEC;
inline constexpr int kOpenNonBlocking = O_NONBLOCK;
inline bool DescriptorIsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
inline bool UseBinaryMode(int) { return true; }
#endif

}  // namespace ardemix
