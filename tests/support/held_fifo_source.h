// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A source whose probe is held still: a FIFO that the prober opens and then waits on, until the test
// lets it through with the bytes of a real media file. Before the bytes go in, a copy of that file
// takes the FIFO's name, so the job the probe makes converts a plain file.

#include "event_wait.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace kesto::test {

class HeldFifoSource {
public:
    explicit HeldFifoSource(QString path) : m_path(std::move(path))
    {
        QFile::remove(m_path);
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    }
    ~HeldFifoSource()
    {
        if (m_writer >= 0)
            ::close(m_writer);
    }
    HeldFifoSource(const HeldFifoSource&) = delete;
    HeldFifoSource& operator=(const HeldFifoSource&) = delete;

    bool isValid() const { return m_made; }
    const QString& path() const { return m_path; }

    // Runs the event loop until the prober has the FIFO open for reading: from then on it waits for
    // the bytes, its probe is held. (A writer's open that does not wait succeeds only once a reader
    // has come.)
    bool waitUntilHeld(int timeoutMs = kEventTimeoutMs)
    {
        const QByteArray name = QFile::encodeName(m_path);
        return QTest::qWaitFor(
            [&] {
                if (m_writer < 0)
                    m_writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return m_writer >= 0;
            },
            timeoutMs);
    }

    // Lets the held probe go on: the FIFO's name now holds a copy of realFile, and the prober reads
    // realFile's bytes through the FIFO, then its end.
    bool release(const QString& realFile)
    {
        if (m_writer < 0)
            return false;
        QFile source(realFile);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = source.readAll();
        const QString copy = m_path + QStringLiteral(".copy");
        QFile::remove(copy);
        if (!QFile::copy(realFile, copy) ||
            std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(m_path).constData()) != 0)
            return false;
        // The pipe takes the whole file at once, so the write never waits for the prober.
        if (::fcntl(m_writer, F_SETPIPE_SZ, int(bytes.size())) < bytes.size())
            return false;
        const bool written = ::write(m_writer, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(m_writer);
        m_writer = -1;
        return written;
    }

private:
    QString m_path;
    bool m_made = false;
    int m_writer = -1;
};

}  // namespace kesto::test
