#pragma once
#include <array>
#include <ios>
#include <optional>
#include <streambuf>
#include <string>

namespace ardemix {

// A stream buffer over a file descriptor (standard input, standard output or
// a script file) that keeps the system's error when a read or write fails:
// through std::cin a read error looks like the end of the input. One buffer
// either reads or writes, never both. It owns the descriptor and closes it;
// -1 stands for a descriptor that was closed, on which every read and write
// fails with EBADF.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : m_fd(fd) {}
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
    ~DescriptorBuffer() override;

    // The errno of the first read or write that failed, 0 while none has.
    int error() const { return m_error; }

    // Writes what is buffered and closes the descriptor, so that an error the
    // system reports only on close is not lost. False when anything failed.
    bool close();

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeAll(const char* data, std::size_t size);
    bool flushOutput();

    int m_fd;
    int m_error = 0;
    bool m_wrote = false;  // anything handed to write(2)
    std::array<char, 65536> m_buffer{};
};

// Why reading or writing `stream` failed, in the system's words (in French),
// or nothing while it has not failed. Reaching the end of the input is not
// a failure.
std::optional<std::string> StreamFailure(const std::ios& stream);

}  // namespace ardemix
