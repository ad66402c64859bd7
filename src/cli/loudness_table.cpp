// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/loudness_table.h"

#include "app/product.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace kesto::cli {

// Runs the decoder tool once per file, one after the other, and turns its text output into a table
// row. Figures are picked out of that output by pattern, so the tool's wording and this pattern
// must stay in step. A file that fails gets a line on standard error and makes the final status 1,
// while the loop goes on with the next file.
int printLoudnessTable(const CommandLine& commandLine, const QString& programFolder)
{
    static const QRegularExpression figures(
        QStringLiteral(R"(Loudness: I (\S+) LUFS, LRA (\S+) LU, TP (\S+) dBTP)"));
    static const QRegularExpression error(QStringLiteral(R"((?:^|[\r\n])(Error: [^\r\n]*))"));
    const QString tool = programFolder + u'/' + QString::fromLatin1(app::kDecoderTool);
    std::printf("%10s %8s %10s  %s\n", "LUFS", "LRA LU", "TP dBTP", "FILE");
    int status = 0;
    for (const QString& file : commandLine.files) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(tool, {QString::fromLatin1(app::kToolMarker), QStringLiteral("-i"), file,
                             QStringLiteral("-measure")});
        // -1 waits without a time limit, as a long file may take longer than the default 30
        // seconds.
        process.waitForFinished(-1);
        const QString output = QString::fromUtf8(process.readAll());
        const QRegularExpressionMatch match = figures.match(output);
        // A tool that could not be started leaves empty output, so the pattern test catches that
        // case too.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && match.hasMatch()) {
            std::printf("%10s %8s %10s  %s\n", match.captured(1).toUtf8().constData(),
                        match.captured(2).toUtf8().constData(), match.captured(3).toUtf8().constData(),
                        file.toUtf8().constData());
            // Into a pipe stdout is block-buffered; flushing delivers each row as soon as its file
            // is done.
            std::fflush(stdout);
            continue;
        }
        const QRegularExpressionMatch failure = error.match(output);
        const QString reason = failure.hasMatch()
            ? failure.captured(1)
            : QCoreApplication::translate("kesto-convert", "it could not be measured");
        std::fprintf(stderr, "\"%s\": %s\n", file.toUtf8().constData(), reason.toUtf8().constData());
        status = 1;
    }
    return status;
}

}  // namespace kesto::cli
