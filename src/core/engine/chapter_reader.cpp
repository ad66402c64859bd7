// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/chapter_reader.h"

#include "app/product.h"
#include "engine/tool_channel.h"
#include "engine/tool_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace kesto::engine {

namespace {
// The longest single wait, so it bounds both how long the tool's output stays undrained and how
// far the run can pass its time limit.
constexpr int kPollMs = 50;
}

// Two kinds of empty list come back: with error set when the tool failed, and without it when the
// source has no chapters.
joblist::ChapterList readSourceChapters(ToolChannel& tool, const QString& source, qint64 sourceLength, int timeLimitMs)
{
    ToolCommand command(QString::fromLatin1(app::kDecoderTool));
    command.add(QString::fromLatin1(app::kToolMarker)).add(QStringLiteral("-chapters")).add(QStringLiteral("-i"));
    command.addPath(source);
    joblist::ChapterList list;
    QString whyNot;
    if (!tool.start(command.tool(), command.arguments(), &whyNot)) {
        list.error = QCoreApplication::translate("ChapterReader", "the converter could not be started: ") + whyNot;
        return list;
    }
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Draining after each wait keeps a tool with much output from blocking on a full pipe.
    while (!tool.waitForExit(kPollMs)) {
        output += tool.drainOutput();
        if (clock.elapsed() > timeLimitMs) {
            tool.kill();
            list.error =
                QCoreApplication::translate("ChapterReader", "the converter took too long to read its chapters");
            return list;
        }
    }
    // Takes what the tool printed between the last drain and its exit.
    output += tool.drainOutput();
    const QString text = QString::fromUtf8(output);
    // Checked before the text is parsed, so that chapters from a failed run are not used.
    if (tool.exitStatus() != 0) {
        list.error = QCoreApplication::translate("ChapterReader", "the converter could not read its chapters");
        return list;
    }
    if (!text.contains(QStringLiteral("\nChapter: ")))
        return list;  // none
    return joblist::chaptersFromTool(text, sourceLength);
}

QString cueSheetBeside(const QString& source)
{
    const QFileInfo info(source);
    const QString base = info.completeBaseName();
    // File systems may tell letter case apart, so three spellings are tried in this order;
    // "disc.one.flac" looks for "disc.one.cue" first.
    for (const char* extension : {".cue", ".CUE", ".Cue"}) {
        const QString sheet = info.dir().filePath(base + QLatin1StringView(extension));
        if (QFileInfo(sheet).isFile())
            return sheet;
    }
    return QString();
}

}  // namespace kesto::engine
