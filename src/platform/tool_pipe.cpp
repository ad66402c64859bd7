// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tool_pipe.h"

#include "engine/tool_output.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kesto::platform {

// Wraps a pipe for a child process. The readers ask bytesWaiting() first and read only when
// something is there, so they do not wait even on a blocking read end. readToolOutput() keeps its
// decoder's state between calls, while readAll() takes raw bytes past it. A failed pipe2() leaves
// both ends at -1, which reads as empty.
ToolPipe::ToolPipe(ReadEnd mode)
    : m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
{
    int fds[2] = {-1, -1};
    const int flags = O_CLOEXEC | (mode == ReadEnd::NonBlocking ? O_NONBLOCK : 0);
    if (pipe2(fds, flags) != 0)
        return;
    // O_NONBLOCK of pipe2 applies to both ends; the writing child must block when the pipe is full.
    if (mode == ReadEnd::NonBlocking)
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
    m_read = fds[0];
    m_write = fds[1];
}

ToolPipe::~ToolPipe()
{
    if (m_read >= 0)
        close(m_read);
    if (m_write >= 0)
        close(m_write);
}

qsizetype ToolPipe::bytesWaiting() const
{
    int waiting = 0;
    if (m_read < 0 || ioctl(m_read, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

namespace {

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    ssize_t got = 0;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

}  // namespace

QString ToolPipe::readToolOutput()
{
    constexpr int chunkSize = engine::kToolOutputChunk;
    QString result;
    if (bytesWaiting() == 0)
        return result;
    char buffer[chunkSize];
    for (;;) {
        // Each chunk's text replaces the one before, but all go through the decoder so that a
        // split character is completed. With chunks of 3048, 7000 waiting bytes are read as 3048,
        // 3048 and 904, and only the last text is returned.
        const ssize_t got = readSome(m_read, buffer, chunkSize);
        if (got > 0)
            result = m_decoder.decode(QByteArrayView(buffer, got));
        // A full chunk may have been all there was: ask again rather than read an empty pipe.
        if (got != chunkSize || bytesWaiting() == 0)
            return result;
    }
}

QByteArray ToolPipe::readAll()
{
    QByteArray bytes;
    for (qsizetype waiting = bytesWaiting(); waiting > 0; waiting = bytesWaiting()) {
        const qsizetype before = bytes.size();
        bytes.resize(before + waiting);
        const ssize_t got = readSome(m_read, bytes.data() + before, static_cast<std::size_t>(waiting));
        // Cuts the buffer back to what really arrived; a failed read (-1) counts as 0.
        bytes.resize(before + std::max<ssize_t>(got, 0));
        if (got <= 0)
            break;
    }
    return bytes;
}

void ToolPipe::discardWaiting()
{
    readAll();
    // readAll() bypasses the decoder, so its half character must be dropped separately.
    m_decoder.resetState();
}

}  // namespace kesto::platform
