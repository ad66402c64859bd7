// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/source_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

using namespace kesto::joblist;

namespace {

// Builds small folder trees in a temporary directory and checks what scanSources makes of them.
// Each path found ends up as a source, as not media or as unreadable, except hidden entries and
// links back up the tree, which are left out. The tests depend on file permissions, and root
// ignores those, so the expectations change with the effective user. The order of the sources is
// checked too, and it rests on naturalLess, which has a test of its own.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Keeps the scan's order, which is part of what is tested. A file outside the root comes out with
// a leading "../".
QStringList relativePaths(const SourceScan& scan, const QString& root)
{
    QStringList paths;
    for (const FoundSource& found : scan.sources)
        paths << QDir(root).relativeFilePath(found.path);
    return paths;
}

}  // namespace

// Runs of digits compare by value, so 9 comes before 10 and 007 before 8. Letter case only breaks
// ties. Each pair is tested both ways, since a sort needs an order in which two names never both
// come first.
TEST(SourceFoldersTest, NaturalOrder)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"2 intro.flv", "10 outro.flv"}, {"track 9.mp3", "track 10.mp3"}, {"a.mp3", "B.mp3"},
        {"007 x.mp3", "8 x.mp3"},         {"disc", "disc 1"},               {"part 1b", "part 2a"},
        {"Alpha", "alpha"},  // only letter case apart: still one order, never equal
    };
    for (const auto& test : cases) {
        const QString before = QString::fromUtf8(test.before), after = QString::fromUtf8(test.after);
        EXPECT_TRUE(naturalLess(before, after)) << test.before << " < " << test.after;
        EXPECT_FALSE(naturalLess(after, before)) << test.after << " < " << test.before;
    }
    // Equal names must give false, as std::sort requires of its comparison.
    EXPECT_FALSE(naturalLess(QStringLiteral("same"), QStringLiteral("same")));
}

// A folder's own files come before those of its subfolders, and both are in natural order, so
// "disc 2" and all below it precede "disc 10".
TEST(SourceFoldersTest, FolderGivesItsMediaFilesInOrderAndCountsTheRest)
{
    QTemporaryDir temporary;
    // One level below the temporary folder, so that a link can point to a file outside the scanned
    // root.
    const QString root = temporary.path() + QStringLiteral("/Music lib");
    for (const char* name : {"10 outro.mp3", "2 intro.FLV", "notes.txt", "cover", ".hidden.mp3", ".cache/x.mp3",
                             "disc 2/1.wav", "disc 10/1.wav", "äö ü/ä b.m4a", "disc 2/inner/x.mkv"})
        touch(root + u'/' + QString::fromUtf8(name));
    // A link back to the top, a link to a file elsewhere, a link to nothing, a file no one may read.
    ASSERT_EQ(::symlink("..", QFile::encodeName(root + QStringLiteral("/disc 2/loop")).constData()), 0);
    touch(temporary.path() + QStringLiteral("/elsewhere.ogg"));
    ASSERT_EQ(::symlink("../elsewhere.ogg", QFile::encodeName(root + QStringLiteral("/linked.ogg")).constData()), 0);
    ASSERT_EQ(::symlink("gone.mp3", QFile::encodeName(root + QStringLiteral("/dead.mp3")).constData()), 0);
    touch(root + QStringLiteral("/locked.mp3"));
    // Write permission alone leaves the file visible in its folder but not readable.
    QFile::setPermissions(root + QStringLiteral("/locked.mp3"), QFileDevice::WriteOwner);
    const bool asRoot = ::geteuid() == 0;  // root reads every file

    const QString single = temporary.path() + QStringLiteral("/single.txt");
    touch(single);
    const SourceScan scan = scanSources({single, root});

    QStringList expected{QStringLiteral("../single.txt"), QStringLiteral("2 intro.FLV"), QStringLiteral("10 outro.mp3"),
                         QStringLiteral("linked.ogg")};
    if (asRoot)
        expected << QStringLiteral("locked.mp3");
    expected << QStringLiteral("disc 2/1.wav") << QStringLiteral("disc 2/inner/x.mkv") << QStringLiteral("disc 10/1.wav")
             << QStringLiteral("äö ü/ä b.m4a");
    EXPECT_EQ(relativePaths(scan, root), expected);
    EXPECT_TRUE(scan.foundFolder);
    // A file named on its own goes to the probe as it is; a folder's files know where they lie.
    EXPECT_TRUE(scan.sources.front().treeRoot.isEmpty());
    // Looked up by name, because locked.mp3 shifts the later positions by one when the test runs
    // as root.
    const FoundSource& inner = scan.sources.at(std::size_t(expected.indexOf(QStringLiteral("disc 2/inner/x.mkv"))));
    EXPECT_EQ(inner.treeRoot, root);
    EXPECT_EQ(inner.relativeFolder, QStringLiteral("disc 2/inner"));
    // A file directly in the scanned folder has an empty relative folder, not ".".
    EXPECT_EQ(scan.sources.at(1).relativeFolder, QString());

    QStringList notMedia = scan.notMedia;
    // Sorted first, so this check does not depend on the order in which the rest is reported.
    notMedia.sort();
    EXPECT_EQ(notMedia, (QStringList{root + QStringLiteral("/cover"), root + QStringLiteral("/notes.txt")}));
    // The dead link counts as unreadable for root as well, because there is no target to open.
    QStringList unreadable{root + QStringLiteral("/dead.mp3")};
    if (!asRoot)
        unreadable << root + QStringLiteral("/locked.mp3");
    EXPECT_EQ(scan.unreadable, unreadable);
}

TEST(SourceFoldersTest, UnreadableFolderIsCountedAndCancelStops)
{
    QTemporaryDir temporary;
    const QString root = temporary.path();
    touch(root + QStringLiteral("/a/1.mp3"));
    touch(root + QStringLiteral("/b/1.mp3"));
    // Without read and search permission the folder cannot be listed, so the folder itself is
    // reported and not the file in it.
    QFile::setPermissions(root + QStringLiteral("/b"), QFileDevice::WriteOwner);
    const SourceScan scan = scanSources({root});
    // Restored before the checks, so that the temporary directory can be removed and the scan
    // below could find both files.
    QFile::setPermissions(root + QStringLiteral("/b"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(relativePaths(scan, root), QStringList{QStringLiteral("a/1.mp3")});
        EXPECT_EQ(scan.unreadable, QStringList{root + QStringLiteral("/b")});
    }

    // Set before the scan starts: the tree holds two readable files by now, so an empty result can
    // only come from the flag.
    std::atomic_bool cancel{true};
    EXPECT_TRUE(scanSources({root}, &cancel).sources.empty());
}
