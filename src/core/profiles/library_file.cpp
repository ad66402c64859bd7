// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/library_file.h"

#include "profiles/profile_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace kesto::profiles {

namespace {

// Value type tags of the component stream format.
enum ValueType : std::uint8_t {
    // These numbers are the bytes stored in the file, so changing one makes existing files
    // unreadable. Zero does more than one job: it closes a list, and where a property name is due
    // it reads as an empty name, which ends the properties.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

const QByteArray kSignature("TPF0");
const QByteArray kClassName("TsuiComboBox");
// Checked before decoding, so that a huge file is never read into memory whole.
constexpr qint64 kMaxLibraryFileSize = 1 << 20;  // the real thing is well under 2 KB

// Indexed by LibrarySelector. The order is also the order of records in the file, and readRecord
// refuses a record whose name does not match its position.
const char* const kComponentNames[kLibraryRecordCount] = {
    "AencoderCombox", "AChannelCombox", "AsampleRateCombox", "ABitRateCombox", "profileComBox"};

// ---- writing ----

class RecordWriter {
public:
    QByteArray data;

    void byte(int value) { data.append(static_cast<char>(value)); }

    // The length takes a single byte, so text must be at most 255 bytes long; string() checks this
    // before it calls here, and the names written are short literals.
    void shortString(const QByteArray& text)
    {
        byte(static_cast<int>(text.size()));
        data.append(text);
    }

    void name(const char* text) { shortString(QByteArray(text)); }

    template <typename T>
    void littleEndian(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        data.append(bytes, sizeof(T));
    }

    // Picks the smallest of three sizes that holds the value. 96 becomes the tag and one byte; 145
    // is above 127 and takes vaInt16 with the bytes 0x91 0x00; -1 is stored as 0xff, which the
    // reader's signed type turns back into -1.
    void integer(int value)
    {
        if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
            byte(vaInt8);
            byte(value & 0xff);
        } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
            byte(vaInt16);
            littleEndian(static_cast<qint16>(value));
        } else {
            byte(vaInt32);
            littleEndian(static_cast<qint32>(value));
        }
    }

    // ASCII text of up to 255 characters gets a one-byte length, longer ASCII a four-byte one.
    // Other text is stored as UTF-8 whatever its length, since the reader takes both other forms
    // as Latin-1. "mp3" becomes 6, 3 and its three letters.
    void string(const QString& text)
    {
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii && text.size() <= 255) {
            byte(vaString);
            shortString(text.toLatin1());
        } else {
            const QByteArray utf8 = text.toUtf8();
            byte(ascii ? vaLString : vaUTF8String);
            // The length counts bytes after encoding, not characters: a single "é" is stored with
            // length 2.
            littleEndian(static_cast<qint32>(utf8.size()));
            data.append(utf8);
        }
    }

    void ident(const char* text)
    {
        byte(vaIdent);
        name(text);
    }

    void boolean(bool value) { byte(value ? vaTrue : vaFalse); }
};

// Row values in kDesigns are given by position, so the order of these fields must match them. The
// last row, for the profile selector, comes first in the tab order.
struct Design {
    int left;
    int top;
    int width;
    int tabOrder;
};

// The dialog's layout; records carry it as the designer would, readers skip it.
const Design kDesigns[kLibraryRecordCount] = {
    {96, 52, 145, 1}, {96, 84, 145, 2}, {96, 116, 145, 3}, {96, 148, 145, 4}, {72, 16, 233, 0}};

// Each property is a name followed by a tagged value. Nothing states how many there are; a zero
// byte in place of the next name ends them.
void writeRecord(RecordWriter& out, int position, const SelectorState& state)
{
    const Design& design = kDesigns[position];
    out.data.append(kSignature);
    out.shortString(kClassName);
    out.name(kComponentNames[position]);

    out.name("Left");
    out.integer(design.left);
    out.name("Top");
    out.integer(design.top);
    out.name("Width");
    out.integer(design.width);
    out.name("Height");
    out.integer(21);
    out.name("Style");
    out.ident("csDropDownList");
    if (position == ProfileSelector) {
        out.name("DropDownCount");
        out.integer(20);
    }
    out.name("ItemHeight");
    out.integer(13);
    out.name("ItemIndex");
    // readRecord refuses an index outside the list, so one is never written: with three items, 3
    // becomes -1.
    out.integer(state.itemIndex >= 0 && state.itemIndex < state.items.size() ? state.itemIndex : -1);
    out.name("ParentFont");
    out.boolean(false);
    out.name("TabOrder");
    out.integer(design.tabOrder);
    out.name("TabStop");
    out.boolean(true);
    out.name("Text");
    out.string(state.text);
    if (position == ProfileSelector) {
        out.name("OnSelect");
        out.ident("profileComBoxSelect");
    }
    out.name("Items.Strings");
    // A list has no count either. Its items follow one another until a vaNull byte.
    out.byte(vaList);
    for (const QString& item : state.items)
        out.string(item);
    out.byte(vaNull);

    out.byte(vaNull);  // end of properties
    out.byte(vaNull);  // end of the (empty) list of children
}

// ---- reading ----

struct Failure {
    // Already translated and complete; decodeLibraryFile catches the failure and hands this text
    // on as the result's error.
    QString reason;
};

using Value = std::variant<std::monostate, qint64, QString, QStringList>;

// Reads a byte array front to back; every read checks the bytes left first.
class RecordReader {
public:
    // Keeps a reference, not a copy, so data must outlive the reader.
    explicit RecordReader(const QByteArray& data) : m_data(data) {}

    qsizetype position() const { return m_pos; }

    std::uint8_t byte()
    {
        need(1);
        return static_cast<std::uint8_t>(m_data.at(m_pos++));
    }

    // The count is 64 bits wide so that lengths taken from the file, even doubled ones, arrive
    // here without overflow.
    QByteArray bytes(qint64 count)
    {
        // A negative count has to be caught first, because need() would let it pass.
        if (count < 0)
            throw Failure {QCoreApplication::translate("LibraryFile", "negative length at byte %1").arg(m_pos)};
        need(count);
        const QByteArray result = m_data.mid(m_pos, static_cast<qsizetype>(count));
        m_pos += static_cast<qsizetype>(count);
        return result;
    }

    template <typename T>
    T littleEndian()
    {
        const QByteArray raw = bytes(sizeof(T));
        return qFromLittleEndian<T>(raw.constData());
    }

    QByteArray shortString() { return bytes(byte()); }

    // Reads one tagged value and moves past it whole, even when its content is of no use here;
    // otherwise the next property name would be read from the wrong place. Values that are not
    // kept come back as std::monostate, which readRecord treats as a wrong type for the properties
    // it uses.
    Value value(bool insideList = false)
    {
        const qsizetype at = m_pos;
        switch (byte()) {
        case vaInt8: return qint64(littleEndian<qint8>());
        case vaInt16: return qint64(littleEndian<qint16>());
        case vaInt32: return qint64(littleEndian<qint32>());
        case vaInt64: return qint64(littleEndian<qint64>());
        case vaString: return QString::fromLatin1(shortString());
        case vaLString: return QString::fromLatin1(bytes(littleEndian<qint32>()));
        case vaUTF8String: return QString::fromUtf8(bytes(littleEndian<qint32>()));
        case vaWString: {
            const qint64 units = littleEndian<qint32>();
            // The bytes are taken before the string is allocated, so an absurd length fails on the
            // bytes left and not on memory.
            const QByteArray raw = bytes(units * 2);
            QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
            return text;
        }
        case vaIdent: shortString(); return std::monostate{};
        case vaFalse:
        case vaTrue: return std::monostate{};
        case vaList: {
            // Refusing a list within a list also limits the recursion to one level, whatever the
            // data holds.
            if (insideList)
                throw Failure {QCoreApplication::translate("LibraryFile", "nested list at byte %1").arg(at)};
            QStringList items;
            // A list with an item that is not text is still read to its end, but yields no string
            // list, so "Items.Strings" holding a number is reported as a wrong type. An empty list
            // is a valid, empty string list.
            bool allText = true;
            while (peek() != vaNull) {
                const Value item = value(true);
                if (const QString* text = std::get_if<QString>(&item))
                    items.append(*text);
                else
                    allText = false;
            }
            // Steps over the closing vaNull, which peek() saw but did not take.
            ++m_pos;
            return allText ? Value(items) : Value(std::monostate{});
        }
        default:
            throw Failure {QCoreApplication::translate("LibraryFile", "unknown value type at byte %1").arg(at)};
        }
    }

private:
    void need(qint64 count) const
    {
        // Compared with the bytes left, not added to m_pos, so a very large count cannot overflow
        // the sum.
        if (count > m_data.size() - m_pos)
            throw Failure {
                QCoreApplication::translate("LibraryFile", "file ends inside a record at byte %1").arg(m_pos)};
    }

    std::uint8_t peek() const
    {
        need(1);
        return static_cast<std::uint8_t>(m_data.at(m_pos));
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// Properties may come in any order, and those not used here are read and dropped. If one is
// repeated, the last counts; if one is missing, its default stays, which is an empty list, empty
// text or index -1.
SelectorState readRecord(RecordReader& in, int position)
{
    if (in.bytes(kSignature.size()) != kSignature)
        throw Failure {QCoreApplication::translate("LibraryFile", "record %1 has no component stream signature")
                           .arg(position + 1)};
    const QByteArray className = in.shortString();
    // Class and component names match without regard to case, while the property names below must
    // match exactly.
    if (QString::fromLatin1(className).compare(QString::fromLatin1(kClassName), Qt::CaseInsensitive) != 0)
        throw Failure {QCoreApplication::translate("LibraryFile", "record %1 is not a combo box").arg(position + 1)};
    const QString componentName = QString::fromLatin1(in.shortString());
    if (componentName.compare(QLatin1String(kComponentNames[position]), Qt::CaseInsensitive) != 0)
        throw Failure {QCoreApplication::translate("LibraryFile", "record %1 is \"%2\", not %3")
                           .arg(position + 1)
                           .arg(componentName, QLatin1String(kComponentNames[position]))};

    SelectorState state;
    qint64 itemIndex = -1;
    for (;;) {
        const QByteArray property = in.shortString();
        if (property.isEmpty())
            break;
        // Taken before the value is read, so that an error points at the value's tag and not past
        // its end.
        const qsizetype at = in.position();
        const Value value = in.value();
        const auto wrongType = [&] {
            return Failure {
                QCoreApplication::translate("LibraryFile", "property %1 of record %2 has the wrong type at byte %3")
                    .arg(QString::fromLatin1(property))
                    .arg(position + 1)
                    .arg(at)};
        };
        if (property == "Items.Strings") {
            const QStringList* items = std::get_if<QStringList>(&value);
            if (!items)
                throw wrongType();
            state.items = *items;
        } else if (property == "ItemIndex") {
            const qint64* number = std::get_if<qint64>(&value);
            if (!number)
                throw wrongType();
            itemIndex = *number;
        } else if (property == "Text") {
            const QString* text = std::get_if<QString>(&value);
            if (!text)
                throw wrongType();
            state.text = *text;
        }
    }
    if (in.byte() != vaNull)
        throw Failure {QCoreApplication::translate("LibraryFile", "record %1 has child components").arg(position + 1)};
    // This can only be checked after the loop, since the writer puts ItemIndex ahead of
    // Items.Strings. Three items allow -1 to 2. The text is not compared with the chosen item.
    if (itemIndex < -1 || itemIndex >= state.items.size())
        throw Failure {QCoreApplication::translate("LibraryFile", "record %1 chooses entry %2 of %3")
                           .arg(position + 1)
                           .arg(itemIndex)
                           .arg(state.items.size())};
    state.itemIndex = static_cast<int>(itemIndex);
    return state;
}

}  // namespace

QString librarySelectorName(LibrarySelector selector)
{
    return QLatin1String(kComponentNames[selector]);
}

LibrarySelectors defaultLibrarySelectors()
{
    // The index is looked up before the list is moved away. "2 Channels Stereo" gets 1, "44100 Hz"
    // 4 and "128 kbps" 8; a text that is not in its list would get -1.
    const auto chosen = [](QStringList items, const QString& text) {
        const int index = static_cast<int>(items.indexOf(text));
        return SelectorState{std::move(items), index, text};
    };
    LibrarySelectors selectors;
    selectors[EncoderSelector] = chosen({QStringLiteral("mp3")}, QStringLiteral("mp3"));
    selectors[ChannelSelector] = chosen({QStringLiteral("1 Channel Mono"), QStringLiteral("2 Channels Stereo"),
                                         QStringLiteral("5.1")},
                                        QStringLiteral("2 Channels Stereo"));
    selectors[SampleRateSelector] = chosen({QStringLiteral("8000 Hz"), QStringLiteral("16000 Hz"),
                                            QStringLiteral("22050 Hz"), QStringLiteral("32000 Hz"),
                                            QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz")},
                                           QStringLiteral("44100 Hz"));
    QStringList bitRates;
    for (int rate : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
        bitRates.append(QStringLiteral("%1 kbps").arg(rate));
    selectors[BitRateSelector] = chosen(bitRates, QStringLiteral("128 kbps"));
    selectors[ProfileSelector] = chosen({defaultProfileName()}, defaultProfileName());
    return selectors;
}

QByteArray encodeLibraryFile(const LibrarySelectors& selectors)
{
    RecordWriter out;
    for (int position = 0; position < kLibraryRecordCount; ++position)
        writeRecord(out, position, selectors[static_cast<std::size_t>(position)]);
    return out.data;
}

// Failures thrown by the reader end here, so callers look at ok() and need no handler. Just the
// first four records are decoded, so data without a fifth is accepted.
LibraryReadResult decodeLibraryFile(const QByteArray& data)
{
    LibraryReadResult result;
    try {
        RecordReader in(data);
        for (int position = 0; position < kLibraryReadCount; ++position)
            result.selectors[static_cast<std::size_t>(position)] = readRecord(in, position);
    } catch (const Failure& failure) {
        // Drops the records read before the failure, so a refused file never gives a partly filled
        // result.
        result = LibraryReadResult{};
        result.error = failure.reason;
    }
    return result;
}

LibraryReadResult readLibraryFile(const QString& path)
{
    LibraryReadResult refused;
    const QFileInfo info(path);
    if (!info.isFile()) {
        refused.error = QCoreApplication::translate("LibraryFile", "\"%1\" is not a file").arg(path);
        return refused;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refused.error =
            QCoreApplication::translate("LibraryFile", "\"%1\" cannot be read: %2").arg(path, file.errorString());
        return refused;
    }
    // One byte more than the limit is asked for: getting it shows that the file is too large,
    // while a file of exactly the limit still passes.
    const QByteArray data = file.read(kMaxLibraryFileSize + 1);
    if (data.size() > kMaxLibraryFileSize) {
        refused.error = QCoreApplication::translate("LibraryFile", "\"%1\" is too large for a library file").arg(path);
        return refused;
    }
    LibraryReadResult result = decodeLibraryFile(data);
    if (!result.ok())
        result.error = QCoreApplication::translate("LibraryFile", "\"%1\" cannot be read: %2").arg(path, result.error);
    return result;
}

// Nothing is stored in error on success, so the return value must be checked first.
bool writeLibraryFile(const QString& path, const LibrarySelectors& selectors, QString* error)
{
    const QByteArray data = encodeLibraryFile(selectors);
    const auto failed = [error](int code) {
        if (error != nullptr)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    };
    // Written under a short name of its own and renamed over the file when complete, so that a name
    // near the file system's limit still has room and a failed write never leaves half a file.
    const QFileInfo target(path);
    // The temporary file lies in the target's own folder because rename() cannot cross file
    // systems. mkstemp replaces the X characters in this buffer, which then holds the real name
    // for the rename or the removal.
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.library-XXXXXX"));
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return failed(errno);
    // mkstemp creates the file for its owner alone, so it gets the permissions a newly created
    // file would have: with a mask of 022, 0666 becomes 0644. The mask can only be read by setting
    // it, hence the second call that puts it back; it is shared by the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    qsizetype written = 0;
    // write() may take fewer bytes than asked for, so the loop goes on from where it stopped. A
    // call interrupted by a signal is tried again.
    while (written < data.size()) {
        const ssize_t count = ::write(descriptor, data.constData() + written, std::size_t(data.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    // Kept at once, because the calls that follow may change errno.
    const int writeError = written == data.size() ? 0 : (errno != 0 ? errno : EIO);
    // The data is forced to disk before the rename, so that after a crash the name does not point
    // at a file whose contents never arrived.
    const bool synced = writeError == 0 && ::fsync(descriptor) == 0;
    const int syncError = synced ? 0 : errno;
    ::close(descriptor);
    // The rename is tried only if writing and syncing both worked. Until it succeeds, the old file
    // is untouched.
    if (writeError != 0 || !synced || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        // The first step that failed gives the reason, picked before unlink() can overwrite errno.
        const int code = writeError != 0 ? writeError : (!synced ? syncError : errno);
        ::unlink(temporary.constData());
        return failed(code);
    }
    return true;
}

}  // namespace kesto::profiles
