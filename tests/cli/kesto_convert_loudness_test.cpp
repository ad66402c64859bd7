// SPDX-License-Identifier: GPL-3.0-or-later
// kesto-convert's loudness options: --loudness (and a profile's Loudness key) reach the file,
// --measure prints a table and converts nothing, and the options that cannot go together are refused.
#include "cli/cli_harness.h"
#include "profiles/ini_file.h"
#include "profiles/profile_store.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kesto::test {
namespace {

// Checks loudness by measuring files with the program itself: a run with --measure gives the level
// of the source and of each output, and the tests compare these with the target asked for. The
// source is a quiet tone made once for the suite. One test sets the target by option, by profile
// and by both, another compares a ReplayGain tag with the measured level, and the last two cover
// the printed table and the refused combinations, neither of which may leave a default destination
// behind.
class KestoConvertLoudnessTest : public SharedMediaTest<KestoConvertLoudnessTest> {
protected:
    // The tone's envelope, 0.03*(1.2+sin), runs from 0.03*0.2 = 0.006 to 0.03*2.2 = 0.066 and
    // repeats every 4 s, so the 8 s hold two swells. The left channel is at 440 Hz, the right one
    // at 660 Hz.
    static void SetUpTestSuite()
    {
        s_media = new CliSandbox;
        // A tone that swells and fades, well away from every target used here.
        s_media->makeMedia(QStringLiteral("tone.flv"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("aevalsrc=0.03*(1.2+sin(2*PI*0.25*t))*sin(2*PI*440*t)|"
                                           "0.03*(1.2+sin(2*PI*0.25*t))*sin(2*PI*660*t):s=44100:d=8"),
                            QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                            QStringLiteral("128k")});
    }

    // The integrated loudness --measure prints for `file`.
    std::optional<double> measured(const QString& file)
    {
        const CliResult result = m_box.run({QStringLiteral("--measure"), file});
        if (result.exitCode != 0)
            return std::nullopt;
        // A row is three numbers and the path, and the first number is the loudness. With the
        // multiline option ^ and $ match at each line, so the heading is passed over because it
        // does not start with a number. Without such a row the result is empty.
        const QRegularExpressionMatch row =
            QRegularExpression(QStringLiteral(R"(^\s*(-?[0-9.]+)\s+[0-9.]+\s+-?[0-9.]+\s+(.*)$)"),
                               QRegularExpression::MultilineOption)
                .match(result.out);
        // The path must be printed exactly as it was passed, or the row is not accepted as the one
        // for this file.
        if (!row.hasMatch() || row.captured(2) != file)
            return std::nullopt;
        return row.captured(1).toDouble();
    }
};

TEST_F(KestoConvertLoudnessTest, LoudnessFromTheOptionOrTheProfileReachesTheFile)
{
    const QString profile = QStringLiteral("Talk (*.mp3)");
    // The profile is saved as "Talk" but addressed as "Talk (*.mp3)", both when its Loudness key
    // is written and after --profile.
    ASSERT_TRUE(profiles::saveUserProfile(QStringLiteral("Talk"), profiles::defaultProfileName(), 0,
                                          profiles::defaultLibrarySelectors(), m_box.workspace()));
    ASSERT_TRUE(profiles::writeIniValue(m_box.workspace().userProfileListFile, profile, QStringLiteral("Loudness"),
                                        QStringLiteral("-23")));
    // Measured up front, as the last case expects the source's own level instead of a fixed one.
    const std::optional<double> source = measured(media(QStringLiteral("tone.flv")));
    ASSERT_TRUE(source);
    // The name of the output folder has to be the last option in each row, because the loop uses
    // it to find the result. In the third row the option's -14 has to win over the profile's -23.
    const struct {
        QStringList options;
        double expected;  // NAN: the source's own loudness
    } cases[] = {
        {{QStringLiteral("--loudness"), QStringLiteral("-16"), QStringLiteral("--true-peak"), QStringLiteral("-2"),
          QStringLiteral("--dest"), QStringLiteral("option")},
         -16.0},
        {{QStringLiteral("--profile"), profile, QStringLiteral("--dest"), QStringLiteral("profile")}, -23.0},
        {{QStringLiteral("--profile"), profile, QStringLiteral("--loudness=-14"), QStringLiteral("--dest"),
          QStringLiteral("both")},
         -14.0},
        // An explicit volume turns the profile's loudness off.
        {{QStringLiteral("--profile"), profile, QStringLiteral("--volume"), QStringLiteral("100"),
          QStringLiteral("--dest"), QStringLiteral("volume")},
         NAN},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.options.join(u' ').toStdString());
        const CliResult result = m_box.run(row.options + QStringList{media(QStringLiteral("tone.flv"))});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString() << result.out.toStdString();
        // A relative --dest is taken from the sandbox's media folder, so "option" leads to
        // option/tone.mp3 there.
        const std::optional<double> level = measured(m_box.media(row.options.constLast() + QStringLiteral("/tone.mp3")));
        ASSERT_TRUE(level);
        // NAN compares unequal even to itself, so it takes isnan to recognise it. Results may be
        // off by half a unit.
        EXPECT_NEAR(*level, std::isnan(row.expected) ? *source : row.expected, 0.5);
    }
}

TEST_F(KestoConvertLoudnessTest, ReplayGainTagsACopiedFile)
{
    // The tone already is what the default profile asks for: its MP3 frames are copied.
    const CliResult result = m_box.run({QStringLiteral("--replaygain"), QStringLiteral("--dest"), QStringLiteral("rg"),
                                        media(QStringLiteral("tone.flv"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // As the frames are copied, the level of the source is also that of the output.
    const std::optional<double> level = measured(media(QStringLiteral("tone.flv")));
    ASSERT_TRUE(level);
    QProcess probe;
    // The output format drops the section wrapper and the key, so that only the tag's value is
    // printed.
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format_tags=REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-of"),
                                            QStringLiteral("default=nw=1:nk=1"), m_box.media(QStringLiteral("rg/tone.mp3"))});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString gain = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(gain.endsWith(QStringLiteral(" dB"))) << gain.toStdString();
    // The gain is what lifts or lowers the track to ReplayGain's reference of -18 LUFS: a track at
    // -25.3 would get +7.3 dB. The last three characters, " dB", are cut off before the conversion
    // to a number.
    EXPECT_NEAR(gain.chopped(3).toDouble(), -18.0 - *level, 0.02);
}

TEST_F(KestoConvertLoudnessTest, MeasurePrintsATableAndConvertsNothing)
{
    // The missing file stands between two good ones, which shows that an error does not stop the
    // files after it.
    const CliResult result = m_box.run({QStringLiteral("--measure"), media(QStringLiteral("tone.flv")),
                                        media(QStringLiteral("missing.flv")), media(QStringLiteral("tone.flv"))});
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // The heading and one row for each good file. Giving the same file twice must yield two
    // identical rows; the missing one appears only in the error output, and in the exit code 1.
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("LUFS")) && lines[0].contains(QStringLiteral("LRA")));
    EXPECT_EQ(lines[1], lines[2]);
    EXPECT_TRUE(lines[1].endsWith(media(QStringLiteral("tone.flv"))));
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("\"") + media(QStringLiteral("missing.flv"))
                                      + QStringLiteral("\": Error: Unable to open the source")))
        << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_box.defaultDestination()));
}

TEST_F(KestoConvertLoudnessTest, OptionsThatDoNotGoTogetherAreRefused)
{
    // Loudness and volume exclude each other in either order. The other cases are a value that is
    // no number, values out of range, --true-peak without --loudness, a repeated option,
    // --replaygain together with a target, and --measure without a file.
    const char* const cases[] = {
        "--loudness -16 --volume 150 FILE",
        "--volume 100 --loudness -16 FILE",
        "--loudness loud FILE",
        "--loudness -2 FILE",
        "--loudness -16 --true-peak 1 FILE",
        "--true-peak -1 FILE",
        "--loudness -16 --loudness -14 FILE",
        "--replaygain --loudness -16 FILE",
        "--measure",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        QStringList arguments = QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
        // The path is put in after the split, so blanks in it would not break it into several
        // arguments.
        arguments.replaceInStrings(QStringLiteral("FILE"), media(QStringLiteral("tone.flv")));
        const CliResult result = m_box.run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("kesto-convert: "))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // Checked once after all the cases: a single run that got as far as converting would have left
    // the folder behind.
    EXPECT_FALSE(QFileInfo::exists(m_box.defaultDestination()));
}

}  // namespace
}  // namespace kesto::test
