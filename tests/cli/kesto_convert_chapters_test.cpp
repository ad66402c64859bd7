// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_harness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace kesto::test {
namespace {

// A tag of an output as ffprobe reads it back.
QString tagOf(const QString& file, const QString& tag)
{
    QProcess ffprobe;
    // These output options print the bare value, without section lines or the key. A tag that is
    // absent yields an empty string, and so does an ffprobe that fails.
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("format_tags=") + tag, QStringLiteral("-of"),
                                              QStringLiteral("default=nw=1:nk=1"), file});
    ffprobe.waitForFinished(60000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// One expected output file. title is kept apart from name because a file name cannot hold each
// character that a title can.
struct Piece {
    const char* name;
    double seconds;
    const char* title;
    const char* track;
};

class KestoConvertChaptersTest : public SharedMediaTest<KestoConvertChaptersTest> {
protected:
    static void SetUpTestSuite()
    {
        // This has to come first, as media() and the files below need the sandbox. The base class
        // deletes it after the last test.
        s_media = new CliSandbox;
        // Nine seconds of tone with chapters at 3 s and 6.5 s, a title and an artist.
        CliSandbox::writeFile(s_media->media(QStringLiteral("chapters.txt")),
                              ";FFMETADATA1\ntitle=The Book\nartist=Reader\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=3000\ntitle=Opening\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3000\nEND=6500\ntitle=The middle/part\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=6500\nEND=9000\ntitle=Close\n");
        // Input 0 is the tone and input 1 the text file just written; both map options take tags
        // and chapters from input 1. With a time base of 1/1000, START=6500 means 6.5 s.
        s_media->makeMedia(QStringLiteral("book.mp4"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=330:d=9:sample_rate=44100"), QStringLiteral("-i"),
                            s_media->media(QStringLiteral("chapters.txt")), QStringLiteral("-map_metadata"),
                            QStringLiteral("1"), QStringLiteral("-map_chapters"), QStringLiteral("1"),
                            QStringLiteral("-c:a"), QStringLiteral("aac")});
        // Made without chapters or a title, so in the tests that use it these come from a cue
        // sheet or a list.
        s_media->makeMedia(QStringLiteral("concert.wav"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=440:d=9:sample_rate=44100")});
    }

    // Lies in the test's own sandbox, so files from one test cannot show up in the listing of
    // another.
    QString destination() const { return m_box.path(QStringLiteral("out")); }

    void expectPieces(const std::vector<Piece>& pieces, double tolerance) const
    {
        QStringList names;
        for (const Piece& piece : pieces)
            names << QString::fromUtf8(piece.name);
        QStringList made = QDir(destination()).entryList(QDir::Files, QDir::Name);
        // Comparing the whole listing catches surplus files as well as missing ones. It is sorted
        // by name, so pieces have to be given in that order.
        EXPECT_EQ(made, names);
        for (const Piece& piece : pieces) {
            const QString file = destination() + u'/' + QString::fromUtf8(piece.name);
            EXPECT_NEAR(measureAudio(file).seconds(), piece.seconds, tolerance) << piece.name;
            EXPECT_EQ(tagOf(file, QStringLiteral("title")), QString::fromUtf8(piece.title)) << piece.name;
            EXPECT_EQ(tagOf(file, QStringLiteral("track")), QString::fromUtf8(piece.track)) << piece.name;
        }
    }

    CliResult run(const QStringList& arguments) const
    {
        // The folder is made before the program starts, so finding it empty afterwards means that
        // no output was left there.
        QDir().mkpath(destination());
        return m_box.run(QStringList{QStringLiteral("--dest"), destination()} + arguments);
    }
};

// An output's length against the span asked: within a millisecond.
constexpr double kExact = 0.001;

TEST_F(KestoConvertChaptersTest, ContainerChaptersBecomeNumberedTaggedFiles)
{
    const CliResult result = run({QStringLiteral("--split-chapters"), media(QStringLiteral("book.mp4"))});
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("\nConverted: 3, refused: 0, failed: 0\n")));
    // The last chapter runs to the source's last sample (the AAC source holds a little more than 9 s).
    const double whole = measureAudio(media(QStringLiteral("book.mp4"))).seconds();
    // Each length is the distance to the next start: 3.0 - 0, then 6.5 - 3.0 = 3.5. The slash in
    // the second title becomes an underscore in the file name, while the tag keeps it.
    expectPieces({{"01 - Opening.mp3", 3.0, "Opening", "1/3"},
                  {"02 - The middle_part.mp3", 3.5, "The middle/part", "2/3"},
                  {"03 - Close.mp3", whole - 6.5, "Close", "3/3"}},
                 kExact);
    const QString first = destination() + QStringLiteral("/01 - Opening.mp3");
    EXPECT_EQ(tagOf(first, QStringLiteral("album")), QStringLiteral("The Book"));
    EXPECT_EQ(tagOf(first, QStringLiteral("artist")), QStringLiteral("Reader"));
    // The tags are ID3v2.4 unless asked otherwise.
    EXPECT_EQ(CliSandbox::readFile(first).left(4), QByteArray("ID3\x04", 4));
}

TEST_F(KestoConvertChaptersTest, CueSheetBesideTheAudioGivesItsTracks)
{
    // Track 2 at 2 s 37 frames (of 75), track 3 at 6 s.
    const QString sheet = media(QStringLiteral("concert.cue"));
    // Cue times are minutes, seconds and frames of 1/75 s. Track 2 has both an INDEX 00 at 2 s and
    // an INDEX 01 at 2 s 37 frames; the cut is expected at INDEX 01, so the stretch between them
    // belongs to the end of track 1.
    CliSandbox::writeFile(sheet, "PERFORMER \"The Band\"\r\nTITLE \"Live\"\r\nFILE \"concert.wav\" WAVE\r\n"
                                 "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                                 "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    PERFORMER \"Guest\"\r\n"
                                 "    INDEX 00 00:02:00\r\n    INDEX 01 00:02:37\r\n"
                                 "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 01 00:06:00\r\n");
    const CliResult result = run({QStringLiteral("--split-chapters"), media(QStringLiteral("concert.wav"))});
    // The sheet lies beside media shared by the whole suite and would be there for later tests
    // using concert.wav. Removing it before the first ASSERT makes sure it goes even when this
    // test fails.
    QFile::remove(sheet);
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    // 37 / 75 is about 0.493, so track 1 lasts about 2.493 s and track 2 about 3.507 s. At 44100
    // Hz a frame is 588 samples, so the cut falls on a whole sample.
    const double second = 2.0 + 37.0 / 75.0;
    expectPieces({{"01 - One.mp3", second, "One", "1/3"},
                  {"02 - Two.mp3", 6.0 - second, "Two", "2/3"},
                  {"03 - Three.mp3", 3.0, "Three", "3/3"}},
                 kExact);
    EXPECT_EQ(tagOf(destination() + QStringLiteral("/01 - One.mp3"), QStringLiteral("album")), QStringLiteral("Live"));
    EXPECT_EQ(tagOf(destination() + QStringLiteral("/01 - One.mp3"), QStringLiteral("artist")), QStringLiteral("The Band"));
    // A performer given within a track wins over the sheet's own, which track 1 falls back to.
    EXPECT_EQ(tagOf(destination() + QStringLiteral("/02 - Two.mp3"), QStringLiteral("artist")), QStringLiteral("Guest"));
}

TEST_F(KestoConvertChaptersTest, PastedListWithId3v23)
{
    const QString list = m_box.path(QStringLiteral("list.txt"));
    // Covers a blank line, a dash between time and title, and a time with milliseconds. The starts
    // 0, 4 and 7.25 s in a source of 9 s give lengths of 4, 3.25 and 1.75 s.
    CliSandbox::writeFile(list, "0:00 Intro\n\n0:04 - Part two\n00:07.250 The end\n");
    const CliResult result = run({QStringLiteral("--chapters"), list, QStringLiteral("--id3v2.3"),
                                  media(QStringLiteral("concert.wav"))});
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    expectPieces({{"01 - Intro.mp3", 4.0, "Intro", "1/3"},
                  {"02 - Part two.mp3", 3.25, "Part two", "2/3"},
                  {"03 - The end.mp3", 1.75, "The end", "3/3"}},
                 kExact);
    // Without a title tag in the source the album is the source's name.
    EXPECT_EQ(tagOf(destination() + QStringLiteral("/01 - Intro.mp3"), QStringLiteral("album")), QStringLiteral("concert"));
    // After the letters come the major version, 3, and the revision, 0. The length 5 has to be
    // passed because the literal holds a zero byte, at which QByteArray would otherwise stop.
    EXPECT_EQ(CliSandbox::readFile(destination() + QStringLiteral("/01 - Intro.mp3")).left(5), QByteArray("ID3\x03\x00", 5));
}

TEST_F(KestoConvertChaptersTest, BadListsAreRefusedNamingTheLine)
{
    const struct {
        const char* list;
        const char* error;
    } cases[] = {
        {"0:00 Intro\n0:05 Two\n0:04 Back\n", "line 3: 00:00:04 does not come after the time before it (00:00:05)"},
        {"0:00 Intro\n\n0:09 Past\n", "line 3: 00:00:09 lies past the end of the source (00:00:09)"},
        {"0:00 Intro\nhalf way 0:03\n", "line 2: \"half way 0:03\" does not start with a time such as 1:02:03"},
        {"0:00 Intro\n1:75 Bad\n", "line 2: \"1:75 Bad\" does not start with a time such as 1:02:03"},
    };
    const QString list = m_box.path(QStringLiteral("list.txt"));
    for (const auto& test : cases) {
        CliSandbox::writeFile(list, test.list);
        const CliResult result = run({QStringLiteral("--chapters"), list, media(QStringLiteral("concert.wav"))});
        EXPECT_EQ(result.exitCode, 1) << test.list;
        // The whole error output is compared, so an additional warning or a second message fails
        // the case too.
        EXPECT_EQ(result.err, QStringLiteral("kesto-convert: \"") + list + QStringLiteral("\": the chapters are refused: ")
                                  + QString::fromUtf8(test.error) + u'\n')
            << test.list;
        // The cases share one destination, so a file left by one of them would fail the later ones
        // as well.
        EXPECT_TRUE(QDir(destination()).isEmpty()) << test.list;
    }
}

}  // namespace
}  // namespace kesto::test
