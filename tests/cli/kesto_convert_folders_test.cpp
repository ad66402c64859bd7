// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_harness.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kesto::test {
namespace {

// Runs kesto-convert on whole folders and checks which files it picks up, in what order, and where
// their outputs land. Two short media files are made once for the suite, and the tests copy them
// into a "lib" folder in the sandbox, run the program with "out" or another folder as destination,
// and compare its exit code, summary and the files found below that folder. The source tree has to
// be in place before a run, and the destination is created beforehand too. Covered are the
// mirrored and the flat layout, repeated runs with --skip-existing, and awkward names and links.
class KestoConvertFoldersTest : public SharedMediaTest<KestoConvertFoldersTest> {
protected:
    // The two media differ in length, 2 s and 3 s, so a measured output shows which source it came
    // from.
    static void SetUpTestSuite()
    {
        s_media = new CliSandbox;
        s_media->makeMedia(QStringLiteral("two.mp3"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                      QStringLiteral("sine=f=330:d=2"), QStringLiteral("-c:a"),
                                                      QStringLiteral("libmp3lame")});
        s_media->makeMedia(QStringLiteral("three.wav"), {QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                        QStringLiteral("-i"), QStringLiteral("sine=f=440:d=3")});
    }

    // Places a copy of one of the suite's media at relative below the sandbox's "lib" folder.
    void place(const QString& medium, const QString& relative) const
    {
        // QFile::copy neither creates folders nor overwrites, so the parent path is made first,
        // and placing two files at the same relative path fails. An ASSERT here only leaves this
        // helper; the calling test records the failure and goes on.
        const QString target = library() + u'/' + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(media(medium), target)) << target.toStdString();
    }
    QString library() const { return m_box.path(QStringLiteral("lib")); }
    QString destination() const { return m_box.path(QStringLiteral("out")); }

    // The tree every test starts from: media in nested folders, with what is no media around them.
    void makeTree() const
    {
        // "10 outro" and "2 intro" tell number-aware order from plain text order: by text "10"
        // comes first, by number "2" does.
        place(QStringLiteral("two.mp3"), QStringLiteral("10 outro.mp3"));
        place(QStringLiteral("two.mp3"), QStringLiteral("2 intro.mp3"));
        // The hidden file and the file in a hidden folder must turn up nowhere: of the six media
        // placed here, four are expected to convert, and neither of these two is counted in the
        // summary.
        place(QStringLiteral("two.mp3"), QStringLiteral(".hidden.mp3"));
        place(QStringLiteral("two.mp3"), QStringLiteral(".cache/x.mp3"));
        place(QStringLiteral("three.wav"), QStringLiteral("disc 1/sub/x.wav"));
        place(QStringLiteral("two.mp3"), QStringLiteral("äö ü/ä b.mp3"));
        CliSandbox::writeFile(library() + QStringLiteral("/notes.txt"), "not a song");
        // The link leads from "disc 1" back to "lib", so a walk that followed it would meet the
        // same files again and again.
        ASSERT_EQ(::symlink("..", QFile::encodeName(library() + QStringLiteral("/disc 1/loop")).constData()), 0);
        QDir().mkpath(destination());
    }

    // Lists the files below folder as sorted paths relative to it. Each level puts its own folder
    // name before what the recursion returns, so "sub/x.mp3" found in "disc 1" becomes "disc
    // 1/sub/x.mp3". Hidden entries are listed as well, so a leftover under a hidden name would
    // make a comparison fail. Empty folders add nothing.
    QStringList outputsBelow(const QString& folder) const
    {
        QStringList files;
        QDir top(folder);
        for (const QString& name : top.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString path = top.filePath(name);
            if (QFileInfo(path).isDir())
                for (const QString& below : outputsBelow(path))
                    files << name + u'/' + below;
            else
                files << name;
        }
        files.sort();
        return files;
    }

    // The sources of the "converted" lines of a summary, in their order.
    static QStringList convertedSources(const QString& out, const QString& root)
    {
        QStringList sources;
        for (const QString& line : out.split(u'\n')) {
            // The prefix is 17 characters long: two blanks, the nine of "converted" and six more
            // blanks. What follows is "source -> output", and the part before the first arrow is
            // kept, so a source with " -> " in its own name would be cut short.
            if (line.startsWith(QStringLiteral("  converted      ")))
                sources << QDir(root).relativeFilePath(line.mid(17).section(QStringLiteral(" -> "), 0, 0));
        }
        return sources;
    }
};

TEST_F(KestoConvertFoldersTest, FolderTreeConvertsItsMediaInOrderIntoTheMirroredTree)
{
    makeTree();
    const CliResult result =
        m_box.run({QStringLiteral("--keep-tree"), QStringLiteral("--dest"), destination(), library()});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    // The summary's order is the order of conversion, with "2" before "10".
    EXPECT_EQ(convertedSources(result.out, library()),
              (QStringList{QStringLiteral("2 intro.mp3"), QStringLiteral("10 outro.mp3"),
                           QStringLiteral("disc 1/sub/x.wav"), QStringLiteral("äö ü/ä b.mp3")}));
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("\nConverted: 4, refused: 0, failed: 0, not media: 1, could not be read: 0\n")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("  not media      ") + library() + QStringLiteral("/notes.txt\n")));
    // outputsBelow sorts as plain text, so here "10 outro" comes before "2 intro". The outputs lie
    // below "lib", the name of the folder given, and x.wav has become x.mp3.
    EXPECT_EQ(outputsBelow(destination()),
              (QStringList{QStringLiteral("lib/10 outro.mp3"), QStringLiteral("lib/2 intro.mp3"),
                           QStringLiteral("lib/disc 1/sub/x.mp3"), QStringLiteral("lib/äö ü/ä b.mp3")}));
    // Three seconds is the length of three.wav, so this output was made from the right source.
    EXPECT_NEAR(measureAudio(destination() + QStringLiteral("/lib/disc 1/sub/x.mp3")).seconds(), 3.0, 0.1);

    // Without the tree every output lies in the destination itself.
    const QString flat = m_box.path(QStringLiteral("flat"));
    QDir().mkpath(flat);
    const CliResult plain = m_box.run({QStringLiteral("--dest"), flat, library()});
    EXPECT_EQ(plain.exitCode, 0);
    // The four base names differ, so none of them collides once the folders are dropped.
    EXPECT_EQ(outputsBelow(flat), (QStringList{QStringLiteral("10 outro.mp3"), QStringLiteral("2 intro.mp3"),
                                               QStringLiteral("x.mp3"), QStringLiteral("ä b.mp3")}));
}

TEST_F(KestoConvertFoldersTest, SecondRunSkipsWhatIsDoneAndRedoesACutShortOutput)
{
    makeTree();
    // All three runs use the same arguments, so only the state of the destination can change the
    // result.
    const QStringList arguments{QStringLiteral("--keep-tree"), QStringLiteral("--skip-existing"),
                                QStringLiteral("--dest"), destination(), library()};
    ASSERT_EQ(m_box.run(arguments).exitCode, 0);
    const QString intro = destination() + QStringLiteral("/lib/2 intro.mp3");
    // Read before the second run, so that a rewrite of the file would show as a difference.
    const QByteArray introBytes = CliSandbox::readFile(intro);

    const CliResult again = m_box.run(arguments);
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Converted: 0, refused: 0, failed: 0, skipped: 4,")))
        << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("  skipped        ") + library() + QStringLiteral("/2 intro.mp3 (")
                                   + intro + QStringLiteral(" exists)")));
    EXPECT_EQ(CliSandbox::readFile(intro), introBytes);
    // Still four files: the second run has put no renamed copies beside the first ones.
    EXPECT_EQ(outputsBelow(destination()).size(), 4);

    // A file cut short (its header still tells the whole length) and an empty one are converted anew.
    const QString cut = destination() + QStringLiteral("/lib/disc 1/sub/x.mp3");
    // Two of the four outputs are damaged in different ways, which gives the expected two
    // converted and two skipped.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() / 3));
    ASSERT_TRUE(QFile::resize(intro, 0));
    const CliResult third = m_box.run(arguments);
    EXPECT_TRUE(third.out.contains(QStringLiteral("\nConverted: 2, refused: 0, failed: 0, skipped: 2,")))
        << third.out.toStdString();
    // The new results are looked for under "(new)" names beside the damaged files, with the full 3
    // s and 2 s of their sources.
    EXPECT_NEAR(measureAudio(destination() + QStringLiteral("/lib/disc 1/sub/x(new).mp3")).seconds(), 3.0, 0.1);
    EXPECT_NEAR(measureAudio(destination() + QStringLiteral("/lib/2 intro(new).mp3")).seconds(), 2.0, 0.1);
}

TEST_F(KestoConvertFoldersTest, HostileNamesStayInsideTheDestination)
{
    // Names that could be taken for an option, a shell command, a wildcard, a parent folder or an
    // escape, or that hold a line break or a leading blank. None contains a slash, so each stays a
    // single path component.
    const QStringList hostile{QStringLiteral("-rf $(touch x)"), QStringLiteral("a\nb"), QStringLiteral("a..b"),
                              QStringLiteral(" lead"), QStringLiteral("*?["), QStringLiteral("back\\slash")};
    // Each name serves both as a folder and within a file name, as in "a..b/x.. a..b.mp3".
    for (const QString& name : hostile)
        place(QStringLiteral("two.mp3"), name + QStringLiteral("/x.. ") + name + QStringLiteral(".mp3"));
    QDir().mkpath(destination());
    const CliResult result =
        m_box.run({QStringLiteral("--keep-tree"), QStringLiteral("--dest"), destination(), library()});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    // The files themselves are compared, not the summary: convertedSources splits at line breaks,
    // and one of the names holds one.
    QStringList expected;
    for (const QString& name : hostile)
        expected << QStringLiteral("lib/") + name + QStringLiteral("/x.. ") + name + QStringLiteral(".mp3");
    expected.sort();
    EXPECT_EQ(outputsBelow(destination()), expected);

    // A link in the destination that leads out of it takes nothing there: the file is refused.
    const QString outside = m_box.path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString linked = m_box.path(QStringLiteral("linked"));
    QDir().mkpath(linked);
    // With --keep-tree the outputs go below "lib" in the destination, so the link stands exactly
    // where the program would write.
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(linked + QStringLiteral("/lib")).constData()),
              0);
    const CliResult escaped =
        m_box.run({QStringLiteral("--keep-tree"), QStringLiteral("--dest"), linked, library()});
    EXPECT_EQ(escaped.exitCode, 1);
    // All six files are refused one by one, and the exit code is 1, though the same sources
    // converted without error above.
    EXPECT_TRUE(escaped.out.contains(QStringLiteral("Converted: 0, refused: 6,"))) << escaped.out.toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
}

}  // namespace
}  // namespace kesto::test
