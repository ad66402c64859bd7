// SPDX-License-Identifier: GPL-3.0-or-later
// kesto-convert with a FIFO in the place of a settings file: the file counts as missing (the
// shipped profile's defaults, no user profiles), and the run neither waits for a writer nor hangs.
#include "cli/cli_harness.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kesto::test {
namespace {

// Generous: a run that does not hang ends in a second or two.
constexpr int kRunBoundMs = 60000;

// The build's program folder laid out again, its files linked (or copied), so that one of them can
// be replaced without touching the build.
bool layOutProgramFolder(const QString& target)
{
    QDirIterator entries(programFolder(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        const QString copy = target + source.mid(programFolder().size());
        QDir().mkpath(QFileInfo(copy).path());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(copy).constData()) != 0
            && !QFile::copy(source, copy))
            return false;
    }
    return true;
}

TEST(KestoConvertSettingsFiles, AFifoCountsAsAMissingFileAndNothingWaits)
{
    cliTestApplication();
    for (const QString& settings : {QStringLiteral("config.ini"), QStringLiteral("userprofile.ini")}) {
        SCOPED_TRACE(settings.toStdString());
        CliSandbox box;
        box.makeMedia(QStringLiteral("tone.mp3"), {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a",
                                                   "libmp3lame", "-b:a", "128k"});
        const QString program = box.path(QStringLiteral("program"));
        ASSERT_TRUE(layOutProgramFolder(program));
        const QString place = settings == QStringLiteral("config.ini")
                                  ? program + QStringLiteral("/Config/config.ini")
                                  : box.workspace().profileDirectory + QStringLiteral("/userprofile.ini");
        QFile::remove(place);
        ASSERT_EQ(::mkfifo(QFile::encodeName(place).constData(), 0600), 0);

        const auto run = [&](const QStringList& arguments) {
            QProcess process;
            process.setProcessEnvironment(box.environment());
            process.setWorkingDirectory(box.path(QStringLiteral("media")));
            process.start(program + QStringLiteral("/kesto-convert"), arguments);
            process.closeWriteChannel();
            CliResult result;
            if (!process.waitForFinished(kRunBoundMs)) {
                process.kill();
                process.waitForFinished();
                result.err = QStringLiteral("did not end");
                return result;
            }
            result.crashed = process.exitStatus() != QProcess::NormalExit;
            result.exitCode = process.exitCode();
            result.out = QString::fromUtf8(process.readAllStandardOutput());
            result.err += QString::fromUtf8(process.readAllStandardError());
            return result;
        };

        const CliResult list = run({QStringLiteral("--list-profiles")});
        EXPECT_FALSE(list.crashed);
        EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
        EXPECT_EQ(list.out, QStringLiteral("MP3 - MPEG Layer-3(*.mp3)\n"));

        const CliResult converted = run({QStringLiteral("tone.mp3")});
        EXPECT_FALSE(converted.crashed);
        EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
        EXPECT_TRUE(QFileInfo(box.defaultDestination() + QStringLiteral("/tone.mp3")).isFile())
            << converted.out.toStdString();
        EXPECT_TRUE(QFileInfo(place).exists() && !QFileInfo(place).isFile()) << "the FIFO is left where it was";
    }
}

}  // namespace
}  // namespace kesto::test
