// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/source_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace kesto::joblist {

namespace {

// What the converter's libraries read, as such files are named.
constexpr const char* kMediaExtensions[] = {
    "3g2", "3gp", "aac", "ac3", "aif", "aifc", "aiff", "amr", "ape", "asf", "au", "avi", "caf", "dts", "dv",
    "eac3", "f4a", "f4v", "flac", "flv", "m1v", "m2a", "m2t", "m2ts", "m2v", "m4a", "m4b", "m4v", "mka",
    "mkv", "mod", "mov", "mp2", "mp3", "mp4", "mpa", "mpeg", "mpg", "mts", "mxf", "nut", "oga", "ogg",
    "ogm", "ogv", "opus", "ra", "rm", "rmvb", "spx", "swf", "ts", "tta", "vob", "voc", "w64", "wav",
    "weba", "webm", "wma", "wmv", "wv"};

// The state of one scan, shared by all the folders that scanSources starts from. walk() goes depth
// first and appends to the one result, while openFolders holds just the chain of folders from the
// current root down.
struct Walk {
    SourceScan scan;
    QSet<QString> openFolders;  // canonical paths of the folders being walked, for links that loop
    const std::atomic_bool* cancel = nullptr;

    bool cancelled() const { return cancel != nullptr && cancel->load(); }

    void walk(const QString& folder, const QString& root, const QString& relative)
    {
        // Links are resolved so that a folder is recognised under whatever path it is reached. The
        // result is empty when the folder no longer exists, and then it is left out without being
        // reported.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || openFolders.contains(canonical))
            return;  // a link back into the walk
        QDir dir(folder);
        if (!dir.isReadable()) {
            scan.unreadable << folder;
            return;
        }
        // From here on the function must reach the remove() at its end, which is why cancelling
        // breaks out of the loops instead of returning.
        openFolders.insert(canonical);
        // QDir::System makes broken links, devices and sockets appear in the list; without it they
        // could not be reported below.
        QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        std::sort(names.begin(), names.end(), naturalLess);
        QStringList folders;
        for (const QString& name : std::as_const(names)) {
            if (cancelled())
                break;
            if (name.startsWith(u'.'))
                continue;
            const QString path = dir.filePath(name);
            const QFileInfo info(path);
            // isDir() follows links, so a linked folder is walked too. Folders are only collected
            // here and walked after the loop, which puts a folder's files before those of its
            // subfolders.
            if (info.isDir()) {
                folders << name;
            } else if (!info.exists() || !info.isFile()) {
                // A link to nothing, a device, a socket: nothing to convert there.
                if (info.isSymLink() && !info.exists())
                    scan.unreadable << path;
                else
                    scan.notMedia << path;
            } else if (!hasMediaExtension(name)) {
                // The name is judged before readability, so an unreadable text file counts as not
                // media.
                scan.notMedia << path;
            } else if (!info.isReadable()) {
                scan.unreadable << path;
            } else {
                scan.sources.push_back({path, root, relative});
            }
        }
        for (const QString& name : std::as_const(folders)) {
            if (cancelled())
                break;
            // Below the root, folder "a" gets the relative path "a", and "b" inside it gets "a/b".
            walk(dir.filePath(name), root, relative.isEmpty() ? name : relative + u'/' + name);
        }
        // Once left, a folder may be entered again: two sibling links to the same folder both list
        // its files, and only a loop is stopped.
        openFolders.remove(canonical);
    }
};

}  // namespace

bool hasMediaExtension(const QString& fileName)
{
    // "Song.MP3" is looked up as "mp3". A name without a dot is refused even if it reads "mp3".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot + 1).toLower();
    return std::any_of(std::begin(kMediaExtensions), std::end(kMediaExtensions),
                       [&](const char* known) { return extension == QLatin1StringView(known); });
}

bool naturalLess(const QString& left, const QString& right)
{
    qsizetype i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        if (left.at(i).isDigit() && right.at(j).isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < left.size() && left.at(iEnd).isDigit())
                ++iEnd;
            while (jEnd < right.size() && right.at(jEnd).isDigit())
                ++jEnd;
            // Leading zeros do not count; then the longer run is the larger number.
            qsizetype iStart = i, jStart = j;
            // The last digit is kept, so "000" still compares as "0".
            while (iStart + 1 < iEnd && left.at(iStart) == u'0')
                ++iStart;
            while (jStart + 1 < jEnd && right.at(jStart) == u'0')
                ++jStart;
            const qsizetype iLength = iEnd - iStart, jLength = jEnd - jStart;
            // "007" against "10" leaves "7" and "10": one digit is less than two, so "007" comes
            // first. Nothing is converted to an integer, so long runs cannot overflow.
            if (iLength != jLength)
                return iLength < jLength;
            // With equal lengths, text order is number order.
            const int order = QStringView(left).mid(iStart, iLength).compare(QStringView(right).mid(jStart, jLength));
            if (order != 0)
                return order < 0;
            // The numbers are equal, and both runs are skipped whole even when their lengths
            // differ, as in "01" and "1".
            i = iEnd;
            j = jEnd;
            continue;
        }
        const QChar a = left.at(i).toCaseFolded(), b = right.at(j).toCaseFolded();
        if (a != b)
            return a < b;
        ++i;
        ++j;
    }
    // At least one text is used up here, so the one with nothing left comes first: "clip" before
    // "clip2".
    if ((left.size() - i) != (right.size() - j))
        return (left.size() - i) < (right.size() - j);
    return left < right;  // the same but for letter case or zeros: still one order
}

SourceScan scanSources(const QStringList& names, const std::atomic_bool* cancel)
{
    Walk walk;
    walk.cancel = cancel;
    for (const QString& name : names) {
        if (walk.cancelled())
            break;
        const QFileInfo info(name);
        if (!info.isDir()) {
            // A name that is no folder skips the extension test and is kept even if no such file
            // exists.
            walk.scan.sources.push_back({name, QString(), QString()});
            continue;
        }
        walk.scan.foundFolder = true;
        // The root is made absolute and cleaned first, so every path built below it starts with
        // exactly this text.
        const QString root = QDir::cleanPath(info.absoluteFilePath());
        walk.walk(root, root, QString());
    }
    // A member of a local object is not moved implicitly on return; without std::move the lists
    // would be copied.
    return std::move(walk.scan);
}

}  // namespace kesto::joblist
