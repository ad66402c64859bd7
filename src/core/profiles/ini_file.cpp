// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/ini_file.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto::profiles {

namespace {

// Reads and edits settings files as lists of lines. Lookups and edits load the file afresh, find
// the section's span of lines and scan it for the key, so no state is kept between calls. An edit
// changes the loaded list and then writes the whole file back in one save step, with its byte
// order mark if it had one. Names are trimmed before they are compared.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// A file as raw lines, so that lines we do not touch are written back byte for byte.
struct IniLines {
    bool byteOrderMark = false;
    QList<QByteArray> lines;
};

// A file that is missing or cannot be read gives an empty list, the same as an empty file; lookups
// then fall back to their default and a write starts a new file.
IniLines loadLines(const QString& file)
{
    IniLines result;
    std::optional<QByteArray> contents = readSettingsFile(file);
    if (!contents)
        return result;
    QByteArray data = std::move(*contents);
    if (data.startsWith(kByteOrderMark)) {
        result.byteOrderMark = true;
        data.remove(0, kByteOrderMark.size());
    }
    // Splitting empty data would give one empty line, which a later save would write out as a
    // blank first line.
    if (data.isEmpty())
        return result;
    // The last line break ends a line and does not start another. "a\r\nb\r\n" must give "a" and
    // "b"; without the chop a third, empty line would be added at every save.
    if (data.endsWith('\n'))
        data.chop(1);
    result.lines = data.split('\n');
    for (QByteArray& line : result.lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return result;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section name of a header line, or nothing. The name runs to the line's last "]", so that a
// name holding "]" is found again.
std::optional<QString> sectionOf(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.startsWith(u'['))
        return std::nullopt;
    // The text starts with "[", so close is -1 or above 0. "[a]b]" gives "a]b", and an unclosed
    // "[abc" gives "abc".
    const qsizetype close = text.lastIndexOf(u']');
    return (close > 0 ? text.mid(1, close - 1) : text.mid(1)).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyOf(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line);
    // The first "=" divides the line, so "a = b = c" has the key "a" and the value "b = c".
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    KeyLine result{text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
    if (result.key.isEmpty() || result.key.startsWith(u';') || result.key.startsWith(u'['))
        return std::nullopt;
    return result;
}

struct SectionSpan {
    qsizetype header = -1;  // index of the header line, -1 when the section is missing
    qsizetype end = 0;      // one past its last line
};

SectionSpan findSection(const QList<QByteArray>& lines, const QString& section)
{
    SectionSpan span;
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = sectionOf(lines.at(i));
        if (!name)
            continue;
        // Whatever header comes next ends the span, even one that repeats the wanted name, so keys
        // under a repeated header are not found.
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(*name, wanted))
            span.header = i;
    }
    span.end = lines.size();
    return span;
}

// NUL is refused along with the two line break characters.
bool holdsLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0'));
}

bool saveLines(const QString& file, const IniLines& ini)
{
    QByteArray data;
    if (ini.byteOrderMark)
        data += kByteOrderMark;
    for (const QByteArray& line : ini.lines) {
        data += line;
        data += "\r\n";
    }
    QSaveFile out(file);
    // A file we may write in a folder we may not still gets written, as in place.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size())
        return false;
    // The new contents take the file's place only here; with a temporary file in use, an earlier
    // return drops it and leaves the old file as it was.
    return out.commit();
}

}  // namespace

std::optional<QByteArray> readSettingsFile(const QString& file)
{
    // Opened without waiting, then looked at: a FIFO opened so does not block, and is refused here.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    // The check is made on the open descriptor, not on the path, so what is checked is what gets
    // read even if the path is replaced meanwhile.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    QFile in;
    // Once this succeeds the QFile owns the descriptor and closes it; until then each failing path
    // has to close it by hand.
    if (!in.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    QByteArray data = in.readAll();
    // readAll has no failure value of its own, so only the error state tells a failed read from an
    // empty file.
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

QString leftChars(const QString& text, int maxChars)
{
    if (maxChars <= 0)
        return {};
    if (text.size() <= maxChars)
        return text;
    // Characters are counted in UTF-16 units. If the last unit kept is the first half of a pair,
    // it goes too: a letter followed by an emoji, cut to 2, leaves just the letter.
    qsizetype length = maxChars;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString readIniValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                     int maxChars)
{
    const IniLines ini = loadLines(file);
    const SectionSpan span = findSection(ini.lines, section);
    if (span.header < 0)
        return leftChars(defaultValue, maxChars);
    const QString wantedKey = key.trimmed();
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const std::optional<KeyLine> line = keyOf(ini.lines.at(i));
        if (!line || !sameName(line->key, wantedKey))
            continue;
        QString value = line->value;
        // A lone quote character is one long and stays. Trimming came before this, so blanks
        // inside the quotes are kept.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return leftChars(value, maxChars);
    }
    return leftChars(defaultValue, maxChars);
}

bool writeIniValue(const QString& file, const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // All checks come before the file is loaded, so a refused call leaves it alone. A key starting
    // with ";" or "[" could be written but keyOf would never find it again.
    if (sectionName.isEmpty() || keyName.isEmpty() || keyName.contains(u'=') || keyName.startsWith(u';')
        || keyName.startsWith(u'[') || holdsLineBreak(sectionName) || holdsLineBreak(keyName)
        || holdsLineBreak(value))
        return false;

    IniLines ini = loadLines(file);
    const SectionSpan span = findSection(ini.lines, sectionName);
    if (span.header < 0) {
        ini.lines.append('[' + sectionName.toUtf8() + ']');
        ini.lines.append(keyName.toUtf8() + '=' + value.toUtf8());
        return saveLines(file, ini);
    }

    // With a header at 0, a key at 1, a blank line at 2 and the next header at 3, this ends as 1
    // and the new key goes in at 2. A section with nothing in it gets the key right below its
    // header.
    qsizetype lastFilled = span.header;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const QByteArray& raw = ini.lines.at(i);
        if (!raw.trimmed().isEmpty())
            lastFilled = i;
        const std::optional<KeyLine> line = keyOf(raw);
        if (line && sameName(line->key, keyName)) {
            // The key keeps the spelling it has in the file, not the caller's; blanks around it
            // and the "=" are dropped.
            ini.lines[i] = line->key.toUtf8() + '=' + value.toUtf8();
            return saveLines(file, ini);
        }
    }
    // After the section's last line that holds something, so blank lines before the next header stay there.
    ini.lines.insert(lastFilled + 1, keyName.toUtf8() + '=' + value.toUtf8());
    return saveLines(file, ini);
}

QStringList iniSectionNames(const QString& file)
{
    QStringList names;
    for (const QByteArray& line : loadLines(file).lines) {
        const std::optional<QString> name = sectionOf(line);
        if (name && !name->isEmpty() && !names.contains(*name, Qt::CaseInsensitive))
            names.append(*name);
    }
    return names;
}

}  // namespace kesto::profiles
