// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the window and the tool channel, for tests of the conversion engine's logic.
#pragma once

#include "engine/batch_view.h"
#include "engine/probe_host.h"
#include "engine/tool_channel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <utility>

namespace kesto::test {

// Timers need an application object; one for the whole test program.
inline QCoreApplication& coreApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life. As statics
    // built before it, they outlive it.
    static int argc = 1;
    static char name[] = "kesto-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// A tool channel whose child is whatever the test says: it prints what it is told, ends when told.
class FakeToolChannel : public engine::ToolChannel {
public:
    // Calls of start() that fail, counted from 0.
    QList<int> failingStarts;
    // Counts failed calls too, while tools and arguments grow on success alone. With failingStarts
    // {1} and three calls, starts is 3 and tools has two entries.
    int starts = 0;
    QStringList tools;
    QList<QStringList> arguments;

    // What the next child prints at once (raw, for drainOutput) and whether it ends by itself.
    QByteArray probeOutput;
    // When true, start() leaves the child already ended with exitOnEnd; when false, it runs until
    // end(), terminate() or kill().
    bool endsAtOnce = true;
    int exitOnEnd = 0;

    QStringList texts;  // what readToolOutput gives, one per call
    bool running = false;
    // Stays -1 while a child runs and after one ended by a signal.
    int exit = -1;
    int kills = 0;
    int terminations = 0;
    bool endsOnTerminate = true;  // false: a child that ignores SIGTERM

    // Call it after start(), which clears the queue.
    void print(const QString& text) { texts << text; }
    void end(int status)
    {
        running = false;
        exit = status;
    }

    // A failing start changes nothing but the counter and errorText; the state of the previous
    // child stays.
    bool start(const QString& tool, const QStringList& args, QString* errorText) override
    {
        const int call = starts++;
        if (failingStarts.contains(call)) {
            if (errorText)
                *errorText = QStringLiteral("No such file or directory");
            return false;
        }
        tools << tool;
        arguments << args;
        // Texts of the previous child must not reach the next one. probeOutput is kept, because a
        // test sets it before the start.
        texts.clear();
        running = !endsAtOnce;
        exit = endsAtOnce ? exitOnEnd : -1;
        return true;
    }
    QString readToolOutput() override { return texts.isEmpty() ? QString() : texts.takeFirst(); }
    // Hands the bytes over once; a second call gives an empty array until the test sets
    // probeOutput again.
    QByteArray drainOutput() override { return std::exchange(probeOutput, {}); }
    bool isRunning() override { return running; }
    // Sleeps for real while the child runs, so callers that poll with a time limit see time pass
    // instead of spinning.
    bool waitForExit(int msecs) override
    {
        if (running)
            QThread::msleep(static_cast<unsigned long>(msecs));
        return !running;
    }
    int exitStatus() const override { return exit; }
    // The request is counted even when the child ignores it or has already ended; an ended child
    // keeps its exit status.
    void terminate() override
    {
        ++terminations;
        if (endsOnTerminate && running) {
            running = false;
            exit = -1;
        }
    }
    // Unlike terminate(), this works whatever endsOnTerminate says, and it sets the status to -1
    // even after a normal end.
    void kill() override
    {
        ++kills;
        running = false;
        exit = -1;
    }
};

// The getters answer from fields a test sets beforehand, and the other calls leave their traces in
// fields it checks afterwards. Nothing is shown on screen.
class RecordingProbeHost : public engine::ProbeHost {
public:
    QString profile = QStringLiteral("MP3 - MPEG Layer-3(*.mp3)");
    QString selectedItem = QStringLiteral("MP3 - MPEG Layer-3(*.mp3)");
    int quality = 1;
    // Works both ways: the test presets it, and setDestinationText() overwrites it, so later reads
    // see the new text.
    QString destination;
    bool batch = false;
    bool trimEnabled = false;
    QList<bool> firstJobEnablings;  // the startToo of each call
    QString log;
    QStringList startFailures;
    QStringList refusals;

    QString profileText() const override { return profile; }
    QString selectedProfileItem() const override { return selectedItem; }
    int qualityIndex() const override { return quality; }
    QString destinationText() const override { return destination; }
    void setDestinationText(const QString& text) override { destination = text; }
    bool batchRunning() const override { return batch; }
    bool trimButtonEnabled() const override { return trimEnabled; }
    // The trim button goes on whatever startToo is; that flag is just recorded, one entry per
    // call.
    void enableFirstJobButtons(bool startToo) override
    {
        trimEnabled = true;
        firstJobEnablings << startToo;
    }
    void appendToLog(const QString& text) override { log += text; }
    void showStartFailure(const QString& text) override { startFailures << text; }
    void showRefusal(const QString& text) override { refusals << text; }
};

// Keeps the last value of each setting, so a test sees the final state of the window. Progress
// positions are also kept as a history.
class RecordingBatchView : public engine::BatchView {
public:
    bool startEnabled = true;
    QString disabledPicture;
    bool listButtonsEnabled = true;
    bool progressEditVisible = true;
    bool captionVisible = false;
    // -1 means that no progress bar has been shown yet.
    int progressMaximum = -1;
    int progressPosition = 0;
    QList<int> positions;
    bool logButtonShown = false;
    QString log;

    void setStartButtonEnabled(bool enabled) override { startEnabled = enabled; }
    void setStartButtonDisabledPicture(const QString& path) override { disabledPicture = path; }
    void setListButtonsEnabled(bool enabled) override { listButtonsEnabled = enabled; }
    void setProgressEditVisible(bool visible) override { progressEditVisible = visible; }
    void setProgressCaptionVisible(bool visible) override { captionVisible = visible; }
    // A new bar starts at 0, but that reset is not added to positions, which holds explicit moves
    // alone and runs on across several bars.
    void showProgressBar(int maximum) override
    {
        progressMaximum = maximum;
        progressPosition = 0;
    }
    void setProgressPosition(int position) override
    {
        progressPosition = position;
        positions << position;
    }
    void showLogButton() override { logButtonShown = true; }
    void appendToLog(const QString& text) override { log += text; }
};

}  // namespace kesto::test
