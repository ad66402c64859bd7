// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An authority file for a test's private X server. Started with "-auth <file>", the server lets in
// only clients that show its cookie (XAUTHORITY=<file>): a program of another test that still names
// a display number the private server has taken is refused, instead of putting its windows on the
// test's screen or making the server reset as it leaves.

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <cstdint>

namespace kesto::test {

// Writes one MIT-MAGIC-COOKIE-1 entry with a fresh random cookie that stands for any host and any
// display number, so that it can be written before the server has chosen its number.
inline bool writeXCookie(const QString& path)
{
    const auto counted = [](const QByteArray& field) {
        const auto size = static_cast<uint16_t>(field.size());
        return QByteArray(1, static_cast<char>(size >> 8)) + QByteArray(1, static_cast<char>(size & 0xff)) + field;
    };
    QByteArray cookie(16, '\0');
    for (char& byte : cookie)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray wildFamily("\xff\xff", 2);
    const QByteArray entry = wildFamily + counted({}) + counted({}) + counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(entry) == entry.size();
}

}  // namespace kesto::test
