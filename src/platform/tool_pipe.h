// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace kesto::platform {

// An anonymous pipe that lives as long as its owner. Both ends are close-on-exec: a child gets an
// end only as one of its standard streams. The output pipes' read ends never block.
class ToolPipe {
public:
    enum class ReadEnd { NonBlocking, Blocking };

    explicit ToolPipe(ReadEnd mode = ReadEnd::NonBlocking);
    ~ToolPipe();
    ToolPipe(const ToolPipe&) = delete;
    ToolPipe& operator=(const ToolPipe&) = delete;

    bool isValid() const { return m_read >= 0; }
    int readEnd() const { return m_read; }
    int writeEnd() const { return m_write; }

    // Bytes waiting to be read (FIONREAD); 0 when none or on error.
    qsizetype bytesWaiting() const;

    // What the tool printed and nobody read yet, by chunks of 3048 bytes of which only the last is
    // kept: the newest output is what matters. Never waits; "" when nothing is waiting. Decoded as
    // UTF-8 (invalid bytes become replacement characters), carrying a character split between two
    // reads over to the next one.
    QString readToolOutput();

    // Every byte waiting, undecoded. Never waits.
    QByteArray readAll();

    // Drops whatever is waiting and any half character kept from the last read.
    void discardWaiting();

private:
    int m_read = -1;
    int m_write = -1;
    QStringDecoder m_decoder;
};

}  // namespace kesto::platform
