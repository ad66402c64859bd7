// SPDX-License-Identifier: GPL-3.0-or-later
// The main window converting: what is enabled and shown before, during and after a batch, and a
// whole batch of real generated sources converted by the real topDecoder from a click on Start.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/time_text.h"
#include "auxiliary/log_window.h"
#include "engine/batch_driver.h"
#include "engine/conversion_controller.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "preview/time_edit.h"
#include "preview/trim_dialog.h"
#include "support/converter_hold.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"
#include "tools/media_facts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>

using kesto::joblist::JobList;
using kesto::test::kEventTimeoutMs;
using kesto::ui::MainWindow;

namespace {

// One row of the enabling table: the control's object name and the two states it must be in.
struct Expected {
    const char* name;
    bool enabled;
    bool visible;
};

// Checks every control of the enabling table against one state of the window.
void checkControls(const MainWindow& window, std::initializer_list<Expected> expected, const char* state)
{
    // A failed check leaves only this function: the failure is recorded, the rows after it are not
    // looked at, and the calling test goes on.
    for (const Expected& e : expected) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(e.name));
        QVERIFY2(control != nullptr, e.name);
        // Names the state and the control in the failure message, for example "batch: mUpBtn
        // enabled", since the same control is checked in several states.
        const QString where = QStringLiteral("%1: %2").arg(QLatin1String(state), QLatin1String(e.name));
        QVERIFY2(control->isEnabled() == e.enabled, qPrintable(where + QStringLiteral(" enabled")));
        // isVisibleTo asks whether the control would show if the window did, so the result does
        // not depend on the window itself being on the screen.
        QVERIFY2(control->isVisibleTo(&window) == e.visible, qPrintable(where + QStringLiteral(" shown")));
    }
}

// The controls that are never disabled, shown and enabled in every state.
const std::initializer_list<Expected> kAlwaysOn = {
    {"addButton", true, true},    {"profileBox", true, true}, {"AQualityBtn", true, true},
    {"pathdir", true, true},      {"afterDoneBox", true, true}, {"settingBtn", true, true},
    {"browseBtn", true, true},    {"OpenBtn", true, true},    {"logBtn", true, true},
    {"helpBtn", true, true},      {"aboutBtn", true, true},   {"minBtn", true, true},
    {"closeBtn", true, true},
};

}  // namespace

// The tests share the generated sources in m_media, but each has its own window and output folder.
// Where a test must look at a batch in the middle, a ConverterHold keeps the converter of one row
// from running ahead, so the checks do not race against a real conversion.
class WindowConversionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void enablingBeforeDuringAndAfterABatch();
    void batchConvertsEveryJobToReadableMp3();
    void failedJobDoesNotStopTheBatch();
    void stopAsksThenEndsTheBatchLeavingNothingBehind();
    void closeDuringAConversion_data();
    void closeDuringAConversion();
    void converterThatCannotStartShowsWhy();
    void truncatedSourceConvertsWhenTrimmedToTheEndTheLogGives();
    void proberThatCannotStartIsNotBlamedOnTheFile_data();
    void proberThatCannotStartIsNotBlamedOnTheFile();

private:
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    QTemporaryDir m_media;
};

void WindowConversionTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("one.flv"), 4.0, 330));
    QVERIFY(kesto::test::makeFlashVideo(media("two.flv"), 7.0, 440));
    QVERIFY(kesto::test::makeFlashVideo(media("three.flv"), 3.0, 550));
    QVERIFY(kesto::test::makeFlashVideo(media("long.flv"), 240.0, 220));
    // Long enough that the slices a held converter is let run never take it to the end.
    QVERIFY(kesto::test::makeFlashVideo(media("twenty.flv"), 1200.0, 220));
    // A download cut short: its header promises a minute, its data holds about a third of it.
    QVERIFY(kesto::test::makeFlashVideo(media("minute.flv"), 60.0, 440));
    const QByteArray whole = kesto::test::readBytes(media("minute.flv"));
    // Keeping the first third of the bytes keeps the header, which still says 60 s, while the
    // sound stops after roughly 20 s.
    QVERIFY(kesto::test::writeBytes(media("cut.flv"), whole.left(whole.size() / 3)));
}

// Takes one window through five states in turn: empty, first job added, converting, finished and
// cleared. The order matters, as each state is reached from the one before.
void WindowConversionTest::enablingBeforeDuringAndAfterABatch()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());

    checkControls(*window, kAlwaysOn, "start");
    checkControls(*window,
                  {{"trimBtn", false, true}, {"effectBtn", false, true}, {"previewBtn", false, true},
                   {"pauseBtn", false, false}, {"stopBtn", false, true}, {"TrackBar1", false, true},
                   {"startButton", false, true}, {"mUpBtn", true, true}, {"mDownBtn", true, true},
                   {"delBtn", true, true}, {"clearBtn", true, true}, {"progressEdit", true, true},
                   {"listview", true, false}, {"listEdit", true, false}},
                  "start");
    QCOMPARE(c.progressEdit->text(), QStringLiteral("Please   add   file(s)"));

    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("long.flv")})));
    checkControls(*window, kAlwaysOn, "first job");
    checkControls(*window,
                  {{"trimBtn", true, true}, {"effectBtn", true, true}, {"previewBtn", true, true},
                   {"pauseBtn", false, false}, {"stopBtn", false, true}, {"TrackBar1", false, true},
                   {"startButton", true, true}, {"listview", true, true}, {"progressEdit", true, true}},
                  "first job");

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    // Row 0 is held before Start is clicked. Otherwise the conversion could move on or finish
    // while the controls of the running batch are being checked.
    kesto::test::ConverterHold hold(*window, 0);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QVERIFY(window->conversion()->isBatchRunning());
    checkControls(*window, kAlwaysOn, "batch");
    // Start stays enabled while it is busy: a click on it asks whether to stop.
    checkControls(*window,
                  {{"startButton", true, true}, {"mUpBtn", false, true}, {"mDownBtn", false, true},
                   {"delBtn", false, true}, {"clearBtn", false, true}, {"progressEdit", true, false},
                   {"trimBtn", true, true}, {"effectBtn", true, true}, {"listview", true, true}},
                  "batch");
    QVERIFY(c.startButton->isBusy());
    QCOMPARE(c.startButton->toolTip(), QStringLiteral("Stop"));
    QVERIFY(c.ProgressBar1->isTextVisible());
    // The bar counts seconds of the source, not percent: long.flv is 240 s long.
    QCOMPARE(c.ProgressBar1->maximum(), 240);
    QCOMPARE(window->jobList().job(0).status.endsWith(u'%'), true);
    QVERIFY(!window->isIdle());
    // The window goes on while the converter works: the status moves and Add still reacts.
    QVERIFY(hold.runUntil([&] { return window->jobList().job(0).status != QStringLiteral("0%"); }));
    QVERIFY(c.ProgressBar1->value() > 0);
    // The bar shows its share as a percentage caption, the same as the job's status.
    const QString caption = c.ProgressBar1->text();
    QCOMPARE(caption, window->jobList().job(0).status);
    // The caption is a whole percentage, so it may be off by up to half a point. At 31 of 240 the
    // share is 12.92 and only 13% passes; at 30 it is exactly 12.5, and both 12% and 13% do.
    QVERIFY2(std::abs(caption.chopped(1).toInt() - 100.0 * c.ProgressBar1->value() / 240) <= 0.5, qPrintable(caption));

    // Adding during a batch is taken: the job joins the batch's end.
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("three.flv")})));
    QCOMPARE(window->jobList().count(), 2);
    QVERIFY(c.startButton->isBusy());
    // The added job is merely ready, not yet at 0%. This has to be read while row 0 is still held,
    // because after the release the status may change at any time.
    QCOMPARE(window->jobList().job(1).status, QStringLiteral("ready"));
    // From here the converter runs freely. Without this the batch could not end and the wait below
    // would run into its limit.
    hold.release();

    // One signal for the whole batch, although a job joined it on the way. The two minutes are
    // only an upper limit; the wait ends as soon as the signal has come.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(window->jobList().job(0).status, QStringLiteral("100%"));
    QCOMPARE(window->jobList().job(1).status, QStringLiteral("100%"));
    QVERIFY(window->isIdle());
    checkControls(*window, kAlwaysOn, "after");
    checkControls(*window,
                  {{"startButton", true, true}, {"mUpBtn", true, true}, {"mDownBtn", true, true},
                   {"delBtn", true, true}, {"clearBtn", true, true}, {"progressEdit", true, true},
                   {"trimBtn", true, true}, {"effectBtn", true, true}},
                  "after");
    QVERIFY(!c.ProgressBar1->isTextVisible());
    QCOMPARE(c.ProgressBar1->value(), 0);
    QVERIFY(!c.startButton->isBusy());
    QVERIFY(c.startButton->toolTip().isEmpty());
    // The start button's two disabled looks were swapped in: busy while converting, ordinary after.
    QVERIFY(!c.startButton->disabledPicture().isNull());
    // Compared as images because QPixmap has no comparison of its own. The expected picture is
    // read from the program folder.
    QCOMPARE(c.startButton->disabledPicture().toImage(),
             QPixmap(QStringLiteral(KESTO_PROGRAM_DIR "/skin/start-a.png")).toImage());

    // Emptying the list brings back the state before the first job: the actions that need a job
    // are disabled and the list view is hidden again.
    QTest::mouseClick(c.clearBtn, Qt::LeftButton);
    checkControls(*window,
                  {{"trimBtn", false, true}, {"effectBtn", false, true}, {"previewBtn", false, true},
                   {"startButton", false, true}, {"listview", true, false}},
                  "cleared");
}

// Converts three sources for real, follows the order of their statuses, and then opens the results
// to check format, length and sound.
void WindowConversionTest::batchConvertsEveryJobToReadableMp3()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    // One at a time: the jobs follow each other in list order.
    window->conversion()->setSimultaneousConversions(1);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("one.flv"), media("two.flv"), media("three.flv")})));
    QCOMPARE(window->jobList().count(), 3);
    QStringList shownStatuses;
    // Keeps a history of the status column as row and text, for example "0 0%" and later "0 100%".
    // The final statuses alone could not tell in which order the jobs ran.
    connect(&window->jobList(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from) {
        if (from.column() == JobList::StatusColumn)
            shownStatuses << QString::number(from.row()) + u' ' + window->jobList().job(from.row()).status;
    });

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);

    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn),
             QStringList({"100%", "100%", "100%"}));
    // Each job went from "0%" to "100%" in list order.
    QCOMPARE(shownStatuses.first(), QStringLiteral("0 0%"));
    // indexOf finds the first occurrence, so this says that job 1 showed its first 0% only after
    // job 0 had reached 100%.
    QVERIFY(shownStatuses.indexOf(QStringLiteral("0 100%")) < shownStatuses.indexOf(QStringLiteral("1 0%")));
    QVERIFY(shownStatuses.indexOf(QStringLiteral("1 100%")) < shownStatuses.indexOf(QStringLiteral("2 0%")));

    // The lengths are those given to makeFlashVideo in initTestCase, and each result bears its
    // source's name with the ending mp3.
    const struct {
        const char* file;
        double seconds;
    } expected[] = {{"one.mp3", 4.0}, {"two.mp3", 7.0}, {"three.mp3", 3.0}};
    for (const auto& e : expected) {
        const QString path = output.path() + u'/' + QLatin1String(e.file);
        const kesto::test::MediaFacts facts = kesto::test::inspectMedia(path.toStdString());
        QVERIFY2(facts.readable, e.file);
        QCOMPARE(QString::fromStdString(facts.codec), QStringLiteral("mp3"));
        QCOMPARE(facts.sampleRate, 44100);
        QCOMPARE(facts.channels, 2);
        // MP3 sound comes in frames of 1152 samples, about 26 ms at 44100 Hz, so a length is
        // rarely met exactly: 4 s is 153.1 frames and needs at least 154, or 4.02 s. The tolerance
        // of 0.08 s is about three frames.
        QVERIFY2(std::abs(facts.seconds() - e.seconds) < 0.08,
                 qPrintable(QStringLiteral("%1: %2 s").arg(QLatin1String(e.file)).arg(facts.seconds())));
        QVERIFY(facts.rms() > 0.05);  // the tone, not silence
    }
    // What the converter printed went to the log.
    QVERIFY(window->logWindow() != nullptr);

    // A second batch skips what is done: no tool starts, the controls come back.
    QSignalSpy started(window->conversion()->driver(), &kesto::engine::BatchDriver::jobStarted);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    // The same spy goes on counting, hence 2. The batch still reports its end although all its
    // jobs are at 100% and none is started, and the short limit is enough because nothing is
    // converted.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kEventTimeoutMs);
    QCOMPARE(started.count(), 0);
    QVERIFY(c.clearBtn->isEnabled() && c.progressEdit->isVisible());
}

// The first of two jobs loses its source between being added and being converted. It must be
// marked as failed while the second is still converted.
void WindowConversionTest::failedJobDoesNotStopTheBatch()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    const QString doomed = media("doomed.flv");
    // A copy is sacrificed, since one.flv itself is needed by other tests.
    QVERIFY(QFile::copy(media("one.flv"), doomed));
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({doomed, media("three.flv")})));
    // Removed only after the file has been added. Before that it would have been refused by the
    // probe and there would be no job to fail.
    QVERIFY(QFile::remove(doomed));

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    // The dashes are the status of a failed job. The batch reports its end as usual and the job
    // after it reaches 100%.
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn), QStringList({" -  -  -  ", "100%"}));
    QVERIFY(QFile::exists(output.path() + QStringLiteral("/three.mp3")));
    QVERIFY(c.startButton->isEnabled());
}

namespace {

QStringList partFiles(const QString& folder)
{
    // QDir leaves out names that begin with a dot unless Hidden is given, and an unfinished file
    // under such a name would then be overlooked.
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

bool processExists(pid_t pid)
{
    // Looks for the process's folder under /proc. A process that has ended keeps that folder until
    // its parent has collected it, so false means that it was collected too. Zero and negative
    // numbers count as no process.
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Starts a batch of the window's jobs and lets the converter of job row, held, on until it writes
// its file and shows its progress.
bool convertUntilWriting(MainWindow& window, kesto::test::ConverterHold& hold, int row, const QString& output)
{
    QTest::mouseClick(window.controls().startButton, Qt::LeftButton);
    return hold.runUntil([&] {
        const QString status = window.jobList().job(row).status;
        // "ready" and the dashes of a failed job are ruled out by the percent sign, and "0%" is
        // too early. The .part file must be there as well, so that the tests have an unfinished
        // file whose removal they can check.
        return status != QStringLiteral("0%") && status.endsWith(u'%') && !partFiles(output).isEmpty();
    });
}

}  // namespace

// Stops a batch in the middle, with job 0 done, job 1 held while it writes and job 2 waiting, so
// all three kinds of job are seen afterwards. The question is first answered No and then Yes.
void WindowConversionTest::stopAsksThenEndsTheBatchLeavingNothingBehind()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    // One at a time, so that the jobs after the held one wait (several at once: window_simultaneous_gui_test).
    window->conversion()->setSimultaneousConversions(1);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("one.flv"), media("twenty.flv"), media("three.flv")})));
    QCOMPARE(window->jobList().count(), 3);
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QSignalSpy stopped(window->conversion(), &kesto::ui::ConversionController::batchStopped);
    kesto::test::ConverterHold hold(*window, 1);
    // With one conversion at a time, row 1 starts only after row 0 has finished, so this also
    // waits for one.mp3.
    QVERIFY(convertUntilWriting(*window, hold, 1, output.path()));
    // Noted while the converter runs, so that the same process can be looked for after the stop.
    const pid_t converter = hold.pid();
    QVERIFY(processExists(converter));

    // Enter alone answers No: the conversion goes on.
    kesto::test::SeenBox seen;
    QString defaultAnswer;
    // Set up before the click, which returns only once the question is answered. Everything the
    // checks need is copied out here, as the box is gone by then.
    kesto::test::onNextDialog<QMessageBox>([&](QMessageBox* box) {
        seen.text = box->text();
        seen.topLeft = box->frameGeometry().topLeft();
        defaultAnswer = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Return goes to the box and not to a particular button, so the answer given is that of
        // the default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QCOMPARE(seen.text, QStringLiteral("Stop converting?"));
    QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(defaultAnswer, QStringLiteral("&No"));
    QVERIFY(window->conversion()->isBatchRunning());
    QVERIFY(processExists(converter));

    // Esc asks too; Yes stops. Esc is the window's shortcut: it needs the focus, which the box may not
    // have given back on a server without a window manager.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs));
    {
        // The answerer works only within this block, which therefore also holds the wait: the box
        // has to be answered before stopped can arrive.
        kesto::test::BoxAnswerer yes({QMessageBox::Yes}, &seen);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, kEventTimeoutMs);
    }
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>({QMessageBox::Yes, QMessageBox::No}));
    // A finished job keeps its 100%. The interrupted one goes back to ready instead of being
    // marked as failed, and the waiting one was never touched.
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn), QStringList({"100%", "ready", "ready"}));
    QCOMPARE(finished.count(), 0);  // no after-done action
    QVERIFY(!processExists(converter));
    // Neither an unfinished file nor a twenty.mp3 may be left, while the result of the job that
    // was done before the stop stays.
    QCOMPARE(partFiles(output.path()), QStringList());
    QVERIFY(QFileInfo::exists(output.path() + QStringLiteral("/one.mp3")));
    QVERIFY(!QFileInfo::exists(output.path() + QStringLiteral("/twenty.mp3")));
    QVERIFY(window->isIdle());
    QVERIFY(!c.startButton->isBusy());
    checkControls(*window,
                  {{"startButton", true, true}, {"mUpBtn", true, true}, {"mDownBtn", true, true},
                   {"delBtn", true, true}, {"clearBtn", true, true}, {"progressEdit", true, true}},
                  "stopped");
    QVERIFY(!c.ProgressBar1->isTextVisible());

    // Esc asks nothing once the batch is over: not while the key is handled, nor in any step it queued.
    kesto::test::SeenBox none;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs));
    {
        // No box is expected. The answerer is there so that one that came up would be counted and
        // closed, and would not leave the test hanging in it.
        kesto::test::BoxAnswerer no({QMessageBox::No}, &none);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // A question could also be opened by a queued step after the key press has returned, so
        // the queue is worked off while the answerer is still in place.
        QVERIFY(kesto::test::handlePostedEvents());
    }
    QCOMPARE(none.count, 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void WindowConversionTest::closeDuringAConversion_data()
{
    // Two ways of closing times two answers make four rows. Qt Test runs the test once for each,
    // and each run gets a new window and a new output folder.
    QTest::addColumn<bool>("closeButton");  // else the window manager's close (Alt+F4)
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("close button, No") << true << QMessageBox::No;
    QTest::newRow("close button, Yes") << true << QMessageBox::Yes;
    QTest::newRow("window manager, No") << false << QMessageBox::No;
    QTest::newRow("window manager, Yes") << false << QMessageBox::Yes;
}

void WindowConversionTest::closeDuringAConversion()
{
    QFETCH(bool, closeButton);
    QFETCH(QMessageBox::StandardButton, answer);
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QTemporaryDir output;
    window->controls().pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("twenty.flv")})));
    QCOMPARE(window->jobList().count(), 1);
    kesto::test::ConverterHold hold(*window, 0);
    QVERIFY(convertUntilWriting(*window, hold, 0, output.path()));
    const pid_t converter = hold.pid();
    QVERIFY(processExists(converter));

    kesto::test::SeenBox seen;
    {
        // In place before either way of closing is tried, because both must lead to the same
        // question, asked exactly once.
        kesto::test::BoxAnswerer box({answer}, &seen);
        if (closeButton)
            QTest::mouseClick(window->controls().closeBtn, Qt::LeftButton);
        else
            window->close();
        QTRY_COMPARE_WITH_TIMEOUT(seen.count, 1, kEventTimeoutMs);
    }
    QCOMPARE(seen.text, QString::fromLatin1(MainWindow::kExitQuestion));
    // After No the window, the converter and the batch must all still be there. The batch is then
    // ended by hand, so that the checks at the end hold for both answers.
    if (answer == QMessageBox::No) {
        QVERIFY(window->isVisible());
        QVERIFY(processExists(converter));
        QVERIFY(!window->isIdle());
        // The checks below do not wait, so the converter has to be gone and its file removed by
        // the time this call returns.
        window->conversion()->endConversion();
    } else {
        // After Yes the window may close a little later than the answer, so this is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kEventTimeoutMs);
    }
    // Whatever ended it, the converter was asked first and removed its unfinished file.
    QVERIFY(!processExists(converter));
    QCOMPARE(partFiles(output.path()), QStringList());
    QVERIFY(!QFileInfo::exists(output.path() + QStringLiteral("/twenty.mp3")));
}

// The sources are added while topDecoder still works, and the tool is then replaced by a file that
// cannot be run. Both jobs must fail with the reason in the log, and the batch must still end.
void WindowConversionTest::converterThatCannotStartShowsWhy()
{
    // A program folder of the build's files, whose topDecoder can be swapped once the source is probed.
    QTemporaryDir folder;
    const QDir build(QStringLiteral(KESTO_PROGRAM_DIR));
    // Links instead of copies: the folder looks complete, and an entry can be removed from it
    // without touching the build's own files.
    for (const QString& name : build.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY(QFile::link(build.filePath(name), folder.filePath(name)));
    // Put together by hand because this window needs its own program folder. The log window is
    // created with the main window as its parent, which deletes it.
    auto window = std::make_unique<MainWindow>(folder.path());
    window->runCreationSteps();
    window->setLogWindow(new kesto::ui::LogWindow(window.get()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTemporaryDir output;
    window->controls().pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("one.flv"), media("three.flv")})));
    QCOMPARE(window->jobList().count(), 2);

    const QString tool = folder.filePath(QStringLiteral("topDecoder"));
    // The link has to go first. Writing through it would overwrite the topDecoder of the build and
    // break the tests that follow.
    QVERIFY(QFile::remove(tool));
    QVERIFY(kesto::test::writeBytes(tool, "not a program\n"));
    // Without the right to execute, the system refuses to start the file, and the message in the
    // log names that as the cause.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(window->controls().startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kEventTimeoutMs);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn),
             QStringList({" -  -  -  ", " -  -  -  "}));
    const QString log = window->logWindow()->memo()->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("The converter could not be started for one.flv: topDecoder in ") +
                          folder.path() + QStringLiteral(" is not an executable file.")),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("could not be started for three.flv")));
    QVERIFY(window->controls().logBtn->isVisible());
}

// The first run fails and its log names the end of the usable sound. The test takes that time from
// the log, enters it in the trim dialog and converts again, so it checks that the advice really
// works.
void WindowConversionTest::truncatedSourceConvertsWhenTrimmedToTheEndTheLogGives()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("cut.flv")})));
    QCOMPARE(window->jobList().count(), 1);
    QCOMPARE(window->jobList().job(0).durationText, QStringLiteral("00:01:00"));  // what the header promises

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(window->jobList().job(0).status, QStringLiteral(" -  -  -  "));
    const QString log = window->logWindow()->memo()->toPlainText();
    // Captures the time as hh:mm:ss; the exact value depends on where the bytes were cut, so it is
    // read and not assumed.
    const QRegularExpressionMatch hint =
        QRegularExpression(QStringLiteral("to convert what is there, trim the span to end at (\\d\\d:\\d\\d:\\d\\d)"))
            .match(log);
    QVERIFY2(hint.hasMatch(), qPrintable(log));
    const QString end = hint.captured(1);
    const int seconds = kesto::app::timeToSeconds(end);
    // A third of 60 s is 20 s; ten seconds either way allow for the header and for sound that is
    // not spread evenly over the bytes.
    QVERIFY2(seconds >= 10 && seconds <= 30, qPrintable(end));  // about a third of the minute

    // The end goes into the trim dialog as a user types it, digit by digit over the old end.
    QString shownEnd;
    QString shownLength;
    const auto watch = kesto::test::whenShown<kesto::ui::TrimDialog>([&](kesto::ui::TrimDialog* dialog) {
        auto* edit2 = dialog->findChild<kesto::ui::TimeEdit*>(QStringLiteral("edit2"));
        QTest::mouseClick(edit2, Qt::LeftButton);
        QTest::keyClick(edit2, Qt::Key_Home);
        // The cursor starts at the first digit, each digit replaces the old one, and the Right key
        // steps over a colon. For 00:00:20 the keys are 0, 0, Right, 0, 0, Right, 2, 0.
        for (const QChar character : end) {
            if (character == u':')
                QTest::keyClick(edit2, Qt::Key_Right);
            else
                QTest::keyClick(edit2, character.toLatin1());
        }
        // Both fields are read before the button is clicked, while the dialog is still open.
        shownEnd = edit2->text();
        shownLength = dialog->findChild<QLineEdit*>(QStringLiteral("Edit3"))->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
    });
    QTest::mouseClick(c.trimBtn, Qt::LeftButton);
    QCOMPARE(shownEnd, end);
    // The start of the span is left at zero, so its length is the same as its end.
    QCOMPARE(shownLength, end);
    QCOMPARE(window->jobList().record(0).trimLength, end);

    // A failed job is not skipped like a finished one: the next Start takes it up again, now with
    // the trimmed span.
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 120000);
    QCOMPARE(window->jobList().job(0).status, QStringLiteral("100%"));
    const kesto::test::MediaFacts facts = kesto::test::inspectMedia((output.path() + QStringLiteral("/cut.mp3")).toStdString());
    QVERIFY(facts.readable);
    // The result must be as long as the trimmed span, not the minute that the header gives.
    QVERIFY2(std::abs(facts.seconds() - seconds) < 0.08, qPrintable(QString::number(facts.seconds())));
    QVERIFY(facts.rms() > 0.05);
}

void WindowConversionTest::proberThatCannotStartIsNotBlamedOnTheFile_data()
{
    // The two rows differ in what the program folder holds: no topDecoder at all, or one that
    // cannot be executed. A working one is first on PATH in both.
    QTest::addColumn<bool>("onPathOnly");  // else a topDecoder in the program folder that is no program
    QTest::newRow("missing, one on PATH") << true;
    QTest::newRow("not executable") << false;
}

// The file added is sound, so the message has to name the tool and not the file. It also checks
// that a topDecoder from PATH is never used in place of the one in the program folder.
void WindowConversionTest::proberThatCannotStartIsNotBlamedOnTheFile()
{
    QFETCH(bool, onPathOnly);
    // A program folder of the build's files but its topDecoder.
    QTemporaryDir folder;
    const QDir build(QStringLiteral(KESTO_PROGRAM_DIR));
    for (const QString& name : build.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // Left out here, so that the second row can write its own file under this name without
        // going through a link to the build's tool.
        if (name != QStringLiteral("topDecoder"))
            QVERIFY(QFile::link(build.filePath(name), folder.filePath(name)));
    }
    const QString tool = folder.filePath(QStringLiteral("topDecoder"));
    // A topDecoder first on PATH that would pass the probe and leaves a mark when it runs.
    QTemporaryDir onPath;
    const QString mark = onPath.filePath(QStringLiteral("ran"));
    const QString standIn = onPath.filePath(QStringLiteral("topDecoder"));
    // The script first creates the empty mark file and then prints a line with a duration of 4 s.
    // If it were run, the mark would show it even if its output were ignored.
    QVERIFY(kesto::test::writeBytes(standIn, "#!/bin/sh\n: > '" + QFile::encodeName(mark)
                                                 + "'\necho '  Duration: 00:00:04.00, start: 0.000000'\n"));
    QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(onPath.path()) + ':' + oldPath);
    // Puts PATH back however the test ends. A failed QVERIFY returns at once, and without the
    // guard the tests after it would run with the changed PATH.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });
    if (!onPathOnly) {
        QVERIFY(kesto::test::writeBytes(tool, "not a program\n"));
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner));
    }

    // Created only after PATH and the folder are prepared, so the window meets this state from its
    // first step.
    auto window = std::make_unique<MainWindow>(folder.path());
    window->runCreationSteps();
    window->setLogWindow(new kesto::ui::LogWindow(window.get()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTemporaryDir output;
    window->controls().pathdir->setText(output.path());
    kesto::test::SeenBox seen;
    {
        // The box comes up while the file is being probed, so the answerer has to be in place
        // before the file is added, or the wait would be held up by the box.
        kesto::test::BoxAnswerer ok({QMessageBox::Ok}, &seen);
        QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("one.flv")})));
    }
    // Has no full stop of its own, because the box and the log each go on with their own ending
    // after it.
    const QString why = onPathOnly ? QStringLiteral("topDecoder is missing from ") + folder.path()
                                   : QStringLiteral("topDecoder in ") + folder.path()
                                         + QStringLiteral(" is not an executable file");
    // One file gives one box. The message also says that the file was not added, and the empty
    // list below confirms it.
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QStringLiteral("The converter cannot be started: ") + why
                            + QStringLiteral(". one.flv was not added."));
    const QString log = window->logWindow()->memo()->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("The converter could not be started for one.flv: ") + why + u'.'),
             qPrintable(log));
    QCOMPARE(window->jobList().count(), 0);
    // With no job in the list there is nothing to start, so the button stays as it was at the
    // beginning.
    QVERIFY(!window->controls().startButton->isEnabled());
    // The probe is over (the box came after it), and the program on PATH never ran.
    QVERIFY(!QFileInfo::exists(mark));
}

int main(int argc, char* argv[])
{
    // Applied before the application exists, so that it starts with the temporary home already in
    // force. Being declared first, it is also destroyed last, after the test and the application.
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    WindowConversionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_conversion_gui_test.moc"
