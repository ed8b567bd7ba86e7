/*
 * Moves bytes between the standard stream interface and a file descriptor through one array, which
 * underflow fills when reading and flushOutput drains when writing. The first errno that fails
 * stays in m_error, and from then on no further read or write is attempted. StreamFailure digs
 * that errno out from behind a plain stream.
 */
#include "descriptorbuffer.h"

#include <cerrno>

#include "portableio.h"
#include "systemerror.h"

namespace ardemix {

DescriptorBuffer::~DescriptorBuffer()
{
    if (m_fd >= 0) {
        flushOutput();
        ::close(m_fd);
    }
}

bool DescriptorBuffer::close()
{
    const bool flushed = flushOutput();
    // Cleared before the system call, so the destructor sees -1 and does not close the same number
    // twice; the flush above still needs it.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        // A descriptor closed from the start is no failure while nothing was
        // written to it; Linux has closed the descriptor even on EINTR.
        if ((errno == EBADF && !m_wrote) || errno == EINTR)
            return flushed;
        if (m_error == 0)
            m_error = errno;
        return false;
    }
    return flushed;
}

DescriptorBuffer::int_type DescriptorBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_error != 0)
        return traits_type::eof();
    while (true) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n > 0) {
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0)
            return traits_type::eof();
        if (errno != EINTR) {
            m_error = errno;
            return traits_type::eof();
        }
    }
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (m_error != 0)
        return traits_type::eof();
    // The put area is set up on the first character; until then its pointers are null and
    // flushOutput counts 0 bytes.
    if (!pbase())
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (pptr() == epptr() && !flushOutput())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync()
{
    return flushOutput() ? 0 : -1;
}

bool DescriptorBuffer::writeAll(const char* data, std::size_t size)
{
    m_wrote = true;
    while (size > 0) {
        // A write may take only part: if 4096 of 65536 bytes go out, the next round offers the
        // remaining 61440.
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in and the loop cannot spin.
            m_error = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool DescriptorBuffer::flushOutput()
{
    if (m_error != 0)
        return false;
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    const bool written = size == 0 || writeAll(pbase(), size);
    // What could not be written is dropped: it is never tried again.
    setp(pbase(), epptr());
    return written;
}

std::optional<std::string> StreamFailure(const std::ios& stream)
{
    // Any other kind of buffer gives null here, leaving only badbit to go by, reported as EIO.
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(stream.rdbuf());
    if (buffer && buffer->error() != 0)
        return SystemErrorReason(buffer->error());
    if (stream.bad())
        return SystemErrorReason(EIO);
    return std::nullopt;
}

}  // namespace ardemix
