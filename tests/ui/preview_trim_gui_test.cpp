// SPDX-License-Identifier: GPL-3.0-or-later
// The trim dialog: typing in its time edits, its buttons, what OK, Cancel and the close button leave
// in the job, and its own player (the real `preview` tool) in its own panel.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "joblist/job_list.h"
#include "platform/x11/x11_windows.h"
#include "preview/preview_controller.h"
#include "preview/span_slider.h"
#include "preview/time_edit.h"
#include "preview/trim_dialog.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"
#include "support/preview_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kesto::platform::X11Windows;
using kesto::test::childPlayers;
using kesto::test::commandLineOf;
using kesto::test::kEventTimeoutMs;
using kesto::test::pressUntil;
using kesto::test::whenShown;
using kesto::ui::MainWindow;
using kesto::ui::SpanSlider;
using kesto::ui::TimeEdit;
using kesto::ui::TrimDialog;

namespace {

// The dialog's controls by their names.
struct TrimControls {
    // findChild searches the whole widget tree by object name and type, and gives a null pointer
    // when either does not match. So renaming a control in the dialog shows up here as a crash or
    // a failed check, not as a compile error. The struct owns nothing, and building it anew is
    // cheap.
    explicit TrimControls(TrimDialog* dialog)
        : edit1(dialog->findChild<TimeEdit*>(QStringLiteral("edit1"))),
          edit2(dialog->findChild<TimeEdit*>(QStringLiteral("edit2"))),
          Edit3(dialog->findChild<QLineEdit*>(QStringLiteral("Edit3"))),
          TrackBar1(dialog->findChild<SpanSlider*>(QStringLiteral("TrackBar1"))),
          StaticText1(dialog->findChild<QLabel*>(QStringLiteral("StaticText1"))),
          playpanel(dialog->findChild<QWidget*>(QStringLiteral("playpanel"))),
          playBtn(dialog->findChild<QAbstractButton*>(QStringLiteral("playBtn"))),
          pauseBtn(dialog->findChild<QAbstractButton*>(QStringLiteral("pauseBtn"))),
          startBtn(dialog->findChild<QAbstractButton*>(QStringLiteral("startBtn"))),
          endBtn(dialog->findChild<QAbstractButton*>(QStringLiteral("endBtn"))),
          resetBtn(dialog->findChild<QPushButton*>(QStringLiteral("resetBtn"))),
          BitBtn3(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3"))),
          BitBtn5(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn5")))
    {
    }
    // edit1 holds the start of the span and edit2 its end, both as hh:mm:ss.
    TimeEdit* edit1;
    TimeEdit* edit2;
    // Shows the length, edit2 minus edit1: with 00:01:00 and 00:03:25 it reads 00:02:25.
    QLineEdit* Edit3;
    // Counts in whole seconds from the start of the source, so 00:03:25 gives a maximum of 205.
    // Its selection mirrors edit1 and edit2, while its value is the playing position.
    SpanSlider* TrackBar1;
    // The slider's value written as a time: 60 reads 00:01:00.
    QLabel* StaticText1;
    QWidget* playpanel;
    // Play and Pause take turns: the tests expect exactly one of the two to be visible.
    QAbstractButton* playBtn;
    QAbstractButton* pauseBtn;
    QAbstractButton* startBtn;
    QAbstractButton* endBtn;
    QPushButton* resetBtn;
    // BitBtn3 is OK and BitBtn5 is Cancel.
    QPushButton* BitBtn3;
    QPushButton* BitBtn5;
};

// Clicks Play until the dialog's player has its window. A single click is not enough for a test
// that needs the window, because the player is a separate process that takes its time to start.
// Callers must check the result.
bool pressPlay(TrimDialog* dialog)
{
    return pressUntil([dialog] { QTest::mouseClick(TrimControls(dialog).playBtn, Qt::LeftButton); },
                      [dialog] { return dialog->player().hasPlayerWindow(); });
}

// Puts the caret before character `at` as a click would, then types.
void typeAt(TimeEdit* edit, int at, const QString& keys)
{
    // The focus comes first and the caret after it, so that whatever the edit does on gaining the
    // focus cannot move the caret away from the wanted place.
    edit->setFocus();
    edit->deselect();
    edit->setCursorPosition(at);
    // Selects the one character after the caret, which is what makes the next key overwrite it
    // instead of inserting. With empty keys the function only places the caret.
    edit->selectAtCaret();
    QTest::keyClicks(edit, keys);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase once and init and
// cleanup around each test, so every test has a main window and job list of its own. Q_OBJECT in a
// source file needs the .moc include at the end.
class PreviewTrimTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newJobShowsTheWholeSource();
    void typingOverwritesAndKeepsTheRules();
    void textThatIsNoTimeNeverStands();
    void setPointsAndReset();
    void okStoresTheSpanAndItOpensAgainWithIt();
    void cancelAndTheCloseButtonKeepTheSpan();
    void refusedWithoutAChosenJob();
    void sourceOfADayOrMoreIsRefused();
    void trimButtonStopsTheMainPreview();
    void dialogPlayerPlaysInItsOwnPanel();
    void playbackRunsToTheEndAndReturnsToTheSelection();
    void leavingForAnotherWindowEndsThePlayerAndComingBackShowsTheJobsSpan();

private:
    // Returns the row of the new job, by which the tests read its record back.
    int addJob(const QString& path, const QString& duration);
    // Gives null when the dialog does not get exposed and active in time, so each caller verifies
    // the pointer before using it.
    TrimDialog* shownDialog(const QString& duration, const QString& start, const QString& length,
                            const QString& source = QStringLiteral("/videos/clip.flv"));
    kesto::ui::PreviewController& preview() { return m_window->preview(); }

    // Declared before the window, and so destroyed after it: the folder with the program and the
    // video is removed only when nothing of the window is left.
    QTemporaryDir m_folder;
    QString m_programFolder;
    QString m_video;
    std::unique_ptr<MainWindow> m_window;
    // The texts of refusals, collected through the controller's refuse hook.
    QStringList m_refusals;
};

void PreviewTrimTest::initTestCase()
{
    // A failed check in initTestCase makes Qt Test skip all the tests, so a missing tool is
    // reported once, here, and not as a row of timeouts.
    QVERIFY2(QFileInfo(QStringLiteral(KESTO_PROGRAM_DIR "/preview")).isExecutable(), "the preview tool is built");
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("program"))));
    m_programFolder = kesto::test::privateProgramFolder(m_folder.filePath(QStringLiteral("program")));
    QVERIFY(!m_programFolder.isEmpty());
    // The length must agree with the 00:00:04 that the playing tests give as the duration.
    m_video = kesto::test::makeTestVideo(m_folder.path(), 4);
    QVERIFY2(!m_video.isEmpty(), "ffmpeg made the test video");
}

void PreviewTrimTest::init()
{
    // The list outlives the single test, and two tests compare its exact content or size.
    m_refusals.clear();
    m_window = std::make_unique<MainWindow>(m_programFolder);
    m_window->move(20, 20);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The controller belongs to the window just made, so the hook has to be set again for each
    // test. It turns a refusal into a list entry that the test can compare.
    preview().refuse = [this](const QString& text) { m_refusals << text; };
}

void PreviewTrimTest::cleanup()
{
    // The window goes first, since its players are to end with it. The wait then keeps a process
    // that is slow to end from being counted by childPlayers() in the next test. Qt Test calls
    // cleanup after a failed test too.
    m_window.reset();
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

// The path need not exist: tests that play nothing pass an invented one.
int PreviewTrimTest::addJob(const QString& path, const QString& duration)
{
    kesto::joblist::Job job;
    job.caption = QFileInfo(path).fileName();
    job.durationText = duration;
    job.record.sourcePath = path;
    job.record.durationText = duration;
    // A new job is trimmed to its whole source: the length equals the duration, and the start
    // keeps the default of the record, which later checks read as 00:00:00.
    job.record.trimLength = duration;
    return m_window->jobList().addJob(job);
}

// Shows the dialog without trimBtnClick and its modal loop, so a test can drive it step by step
// from outside. Nothing is written to the job list this way.
TrimDialog* PreviewTrimTest::shownDialog(const QString& duration, const QString& start, const QString& length,
                                         const QString& source)
{
    TrimDialog* dialog = preview().trimDialog();
    // setJob takes the source first, while this helper takes it last so that it can have a
    // default.
    dialog->setJob(source, duration, start, length);
    dialog->show();
    // The dialog acts on leaving and regaining the focus: it has it before the test goes on.
    dialog->activateWindow();
    if (!QTest::qWaitForWindowExposed(dialog) || !QTest::qWaitForWindowActive(dialog, kEventTimeoutMs))
        return nullptr;
    return dialog;
}

// trimBtnClick does not return before the dialog is closed. The checks therefore sit in a callback
// that is registered beforehand and runs once the dialog is up.
void PreviewTrimTest::newJobShowsTheWholeSource()
{
    // A lone job is enough for the dialog to open. With two jobs and none selected the click is
    // refused, as refusedWithoutAChosenJob checks.
    addJob(QStringLiteral("/videos/clip.flv"), QStringLiteral("00:03:25"));
    bool shown = false;
    const auto watch1 = whenShown<TrimDialog>([&](TrimDialog* dialog) {
        shown = true;
        const TrimControls c(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("TtrimFrm"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Trim"));
        QCOMPARE(dialog->size(), QSize(445, 369));
        // Centred across a width of 795: (795 - 445) / 2 is 175, so with the main window at 20, 20
        // the dialog stands at 195, 114.
        QCOMPARE(dialog->pos(), m_window->pos() + QPoint((795 - 445) / 2, 94));
        QCOMPARE(c.edit1->text(), QStringLiteral("00:00:00"));
        QCOMPARE(c.edit2->text(), QStringLiteral("00:03:25"));
        QCOMPARE(c.Edit3->text(), QStringLiteral("00:03:25"));
        // Three minutes and 25 seconds are 3 * 60 + 25 = 205 slider steps.
        QCOMPARE(c.TrackBar1->maximum(), 205);
        QCOMPARE(c.TrackBar1->value(), 0);
        QCOMPARE(c.TrackBar1->selectionStart(), 0);
        QCOMPARE(c.TrackBar1->selectionEnd(), 205);
        QCOMPARE(c.StaticText1->text(), QStringLiteral("00:00:00"));
        QVERIFY(c.playBtn->isVisible() && !c.pauseBtn->isVisible());
        QCOMPARE(c.endBtn->toolTip(), QStringLiteral("Set End Poiont"));
        // Cancel ends the modal loop; without it trimBtnClick below would not return.
        c.BitBtn5->click();
    });
    preview().trimBtnClick();
    // Without this the test would pass even if the dialog had never opened, as no check in the
    // callback would have run.
    QVERIFY(shown);
}

void PreviewTrimTest::typingOverwritesAndKeepsTheRules()
{
    TrimDialog* dialog = shownDialog(QStringLiteral("00:03:25"), QStringLiteral("00:00:00"), QStringLiteral("00:03:25"));
    QVERIFY(dialog);
    const TrimControls c(dialog);

    // 7 over the tens of minutes, and over the tens of seconds, goes back to 0.
    typeAt(c.edit1, 3, QStringLiteral("7"));
    QCOMPARE(c.edit1->text(), QStringLiteral("00:00:00"));
    // The caret has moved on from character 3 to 4 although the 7 was turned into a 0.
    QCOMPARE(c.edit1->selectionStart(), 4);
    QCOMPARE(c.edit1->selectedText(), QStringLiteral("0"));
    typeAt(c.edit2, 6, QStringLiteral("7"));
    // Character 6 is the tens of seconds, so 25 becomes 05. The next step types the 2 back,
    // because the checks below count on an end of 00:03:25.
    QCOMPARE(c.edit2->text(), QStringLiteral("00:03:05"));
    typeAt(c.edit2, 6, QStringLiteral("2"));
    QCOMPARE(c.edit2->text(), QStringLiteral("00:03:25"));

    // A digit over a colon does nothing; letters neither.
    typeAt(c.edit1, 2, QStringLiteral("5x"));
    QCOMPARE(c.edit1->text(), QStringLiteral("00:00:00"));
    // The colon is still selected, so neither key moved the caret.
    QCOMPARE(c.edit1->selectedText(), QStringLiteral(":"));

    // Digits run on over the characters; the colon stops them until the caret moves on.
    typeAt(c.edit1, 3, QStringLiteral("01"));
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));
    // 205 - 60 = 145 seconds, which is 00:02:25.
    QCOMPARE(c.Edit3->text(), QStringLiteral("00:02:25"));
    QCOMPARE(c.TrackBar1->selectionStart(), 60);

    // An end later than the duration is undone at once and the edit keeps the focus.
    typeAt(c.edit2, 4, QStringLiteral("4"));
    // The 4 would make 00:04:25, or 265 seconds, past the 205 of the source.
    QCOMPARE(c.edit2->text(), QStringLiteral("00:03:25"));
    QCOMPARE(dialog->focusWidget(), c.edit2);
    QCOMPARE(c.Edit3->text(), QStringLiteral("00:02:25"));

    // End equal to start stands, with a length of nothing.
    typeAt(c.edit2, 4, QStringLiteral("1"));
    // After the 1 the text is 00:01:25 and the caret stands on the colon, where digits do nothing.
    // Right steps over it, and the two zeros then overwrite 25.
    QTest::keyClick(c.edit2, Qt::Key_Right);
    QTest::keyClicks(c.edit2, QStringLiteral("00"));
    QCOMPARE(c.edit2->text(), QStringLiteral("00:01:00"));
    QCOMPARE(c.Edit3->text(), QStringLiteral("00:00:00"));
    QCOMPARE(c.TrackBar1->selectionEnd(), 60);

    // A start after the end is undone.
    typeAt(c.edit1, 7, QStringLiteral("1"));
    // The 1 would make 00:01:01, one second after the end at 00:01:00.
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));

    // Backspace steps left without deleting.
    typeAt(c.edit1, 5, {});
    QTest::keyClick(c.edit1, Qt::Key_Backspace);
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));
    QCOMPARE(c.edit1->selectionStart(), 4);
    dialog->reject();
}

void PreviewTrimTest::textThatIsNoTimeNeverStands()
{
    // The arguments are start and length, not start and end: the span runs from 00:01:00 to
    // 00:02:00.
    TrimDialog* dialog = shownDialog(QStringLiteral("00:03:25"), QStringLiteral("00:01:00"), QStringLiteral("00:01:00"));
    QVERIFY(dialog);
    const TrimControls c(dialog);

    // Delete and pasting do not reach the text.
    QApplication::clipboard()->setText(QStringLiteral("99:99"));
    // Empty keys only place the caret, so the three key presses that follow meet one selected
    // digit, which Delete or Ctrl+X would take out of an ordinary line edit.
    typeAt(c.edit1, 3, {});
    QTest::keyClick(c.edit1, Qt::Key_Delete);
    QTest::keyClick(c.edit1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(c.edit1, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));

    // Whatever still reaches the edit is judged like typing: a shortened text, an hour of 24.
    c.edit1->selectAll();
    // insert() replaces the selection without any key event, so this reaches the check of the text
    // itself and not the handling of keys.
    c.edit1->insert(QStringLiteral("1"));
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));
    c.edit2->selectAll();
    c.edit2->insert(QStringLiteral("24:00:00"));
    QCOMPARE(c.edit2->text(), QStringLiteral("00:02:00"));
    // The dialog's own answers must agree with the edits after all the undoing: 00:02:00 less
    // 00:01:00 leaves a length of 00:01:00.
    QVERIFY(dialog->hasValidSpan());
    QCOMPARE(dialog->trimStart(), QStringLiteral("00:01:00"));
    QCOMPARE(dialog->trimLength(), QStringLiteral("00:01:00"));
    dialog->reject();
}

void PreviewTrimTest::setPointsAndReset()
{
    TrimDialog* dialog = shownDialog(QStringLiteral("00:03:25"), QStringLiteral("00:00:00"), QStringLiteral("00:03:25"));
    QVERIFY(dialog);
    const TrimControls c(dialog);

    // Setting the value stands for dragging the slider; the label follows it at once.
    c.TrackBar1->setValue(60);
    QCOMPARE(c.StaticText1->text(), QStringLiteral("00:01:00"));
    QTest::mouseClick(c.startBtn, Qt::LeftButton);
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));
    QCOMPARE(c.TrackBar1->selectionStart(), 60);

    // Set End Point at or before the start, Set Start Point at or after the end: nothing.
    QTest::mouseClick(c.endBtn, Qt::LeftButton);
    // The click before this one had the slider at 60, equal to the start; this one has it at 30,
    // before the start. Either would leave a span without any length, so the end stays.
    c.TrackBar1->setValue(30);
    QTest::mouseClick(c.endBtn, Qt::LeftButton);
    QCOMPARE(c.edit2->text(), QStringLiteral("00:03:25"));

    c.TrackBar1->setValue(90);
    QTest::mouseClick(c.endBtn, Qt::LeftButton);
    QCOMPARE(c.edit2->text(), QStringLiteral("00:01:30"));
    // 90 - 60 = 30 seconds.
    QCOMPARE(c.Edit3->text(), QStringLiteral("00:00:30"));
    QCOMPARE(c.TrackBar1->selectionEnd(), 90);
    // 120 lies after the end at 90, so the start stays at 60.
    c.TrackBar1->setValue(120);
    QTest::mouseClick(c.startBtn, Qt::LeftButton);
    QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));

    // Reset widens the span from 60 to 90 back to the whole source, 0 to 205, in the edits, the
    // length and the slider alike.
    QTest::mouseClick(c.resetBtn, Qt::LeftButton);
    QCOMPARE(c.edit1->text(), QStringLiteral("00:00:00"));
    QCOMPARE(c.edit2->text(), QStringLiteral("00:03:25"));
    QCOMPARE(c.Edit3->text(), QStringLiteral("00:03:25"));
    QCOMPARE(c.TrackBar1->selectionStart(), 0);
    QCOMPARE(c.TrackBar1->selectionEnd(), 205);
    dialog->reject();
}

void PreviewTrimTest::okStoresTheSpanAndItOpensAgainWithIt()
{
    const int row = addJob(QStringLiteral("/videos/clip.flv"), QStringLiteral("00:03:25"));
    // Registered before trimBtnClick, which blocks until the click on OK at the end of this
    // callback.
    const auto watch2 = whenShown<TrimDialog>([](TrimDialog* dialog) {
        const TrimControls c(dialog);
        c.TrackBar1->setValue(60);
        c.startBtn->click();
        c.TrackBar1->setValue(90);
        c.endBtn->click();
        QTest::mouseClick(c.BitBtn3, Qt::LeftButton);
    });
    preview().trimBtnClick();
    // The record keeps start and length, not the end: 60 to 90 is stored as 00:01:00 and 00:00:30.
    QCOMPARE(m_window->jobList().record(row).trimStart, QStringLiteral("00:01:00"));
    QCOMPARE(m_window->jobList().record(row).trimLength, QStringLiteral("00:00:30"));

    const auto watch3 = whenShown<TrimDialog>([](TrimDialog* dialog) {
        const TrimControls c(dialog);
        QCOMPARE(c.edit1->text(), QStringLiteral("00:01:00"));
        // The end is worked out again from the record: 60 + 30 = 90 seconds.
        QCOMPARE(c.edit2->text(), QStringLiteral("00:01:30"));
        QCOMPARE(c.Edit3->text(), QStringLiteral("00:00:30"));
        QCOMPARE(c.TrackBar1->selectionStart(), 60);
        QCOMPARE(c.TrackBar1->selectionEnd(), 90);
        // The slider opens at 0 and not at the start of the stored span.
        QCOMPARE(c.TrackBar1->value(), 0);
        QTest::keyClick(dialog, Qt::Key_Return);  // OK is the default button
    });
    preview().trimBtnClick();
    // OK without any edit stores the same span again.
    QCOMPARE(m_window->jobList().record(row).trimLength, QStringLiteral("00:00:30"));
}

void PreviewTrimTest::cancelAndTheCloseButtonKeepTheSpan()
{
    const int row = addJob(QStringLiteral("/videos/clip.flv"), QStringLiteral("00:03:25"));
    // Takes a function that finds the button, not the button itself, because the dialog is known
    // only once the callback runs.
    const auto editAndLeave = [this](QAbstractButton* (*leave)(TrimDialog*)) {
        const auto watch = whenShown<TrimDialog>([leave](TrimDialog* dialog) {
            const TrimControls c(dialog);
            c.TrackBar1->setValue(100);
            c.startBtn->click();
            // Shows that there is an edit to be thrown away: 100 seconds are 00:01:40.
            QCOMPARE(c.edit1->text(), QStringLiteral("00:01:40"));
            QTest::mouseClick(leave(dialog), Qt::LeftButton);
        });
        preview().trimBtnClick();
    };
    // The return type is spelled out because BitBtn5 is a QPushButton pointer, and the lambda
    // converts to the function pointer only if it returns exactly QAbstractButton*.
    editAndLeave([](TrimDialog* dialog) -> QAbstractButton* { return TrimControls(dialog).BitBtn5; });
    QCOMPARE(m_window->jobList().record(row).trimStart, QStringLiteral("00:00:00"));
    QCOMPARE(m_window->jobList().record(row).trimLength, QStringLiteral("00:03:25"));

    editAndLeave([](TrimDialog* dialog) -> QAbstractButton* { return dialog->closeButton(); });
    QCOMPARE(m_window->jobList().record(row).trimStart, QStringLiteral("00:00:00"));
    QCOMPARE(m_window->jobList().record(row).trimLength, QStringLiteral("00:03:25"));
}

void PreviewTrimTest::refusedWithoutAChosenJob()
{
    addJob(QStringLiteral("/videos/a.flv"), QStringLiteral("00:03:25"));
    addJob(QStringLiteral("/videos/b.flv"), QStringLiteral("00:03:25"));
    bool shown = false;
    const auto watch5 = whenShown<TrimDialog>([&](TrimDialog*) { shown = true; });
    // The refusal comes from within the click, where the dialog's exec() would have been.
    preview().trimBtnClick();
    // Comparing the whole list also checks that there was just one refusal.
    QCOMPARE(m_refusals, QStringList{QStringLiteral("First select a file in the filelist!")});
    QVERIFY(!shown);
}

void PreviewTrimTest::sourceOfADayOrMoreIsRefused()
{
    // 25 hours of silence at ten samples a second: under a megabyte.
    const QString path = m_folder.filePath(QStringLiteral("day.wav"));
    {
        // One byte per sample: 25 * 3600 * 10 = 900000 bytes.
        const quint32 dataBytes = 25u * 3600u * 10u;
        QByteArray header("RIFF");
        // WAV numbers are little-endian, so the lowest byte goes first whatever the machine:
        // 900036 is 0x000DBBC4 and is written as C4 BB 0D 00.
        const auto add32 = [&header](quint32 value) {
            for (int i = 0; i < 4; ++i)
                header.append(char((value >> (8 * i)) & 0xff));
        };
        const auto add16 = [&header](quint16 value) {
            header.append(char(value & 0xff));
            header.append(char(value >> 8));
        };
        // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8
        // for the head of the data chunk make 36, plus the samples.
        add32(36 + dataBytes);
        header.append("WAVEfmt ");
        // The size of the format chunk's body: the six fields below, up to the bits per sample.
        add32(16);
        add16(1);     // PCM
        add16(1);     // mono
        add32(10);  // samples per second
        add32(10);  // bytes per second
        // Bytes per sample frame, then bits per sample. Together with the rate of 10 they must
        // agree with the bytes per second above.
        add16(1);
        add16(8);
        header.append("data");
        add32(dataBytes);
        // The file closes at the end of this block, which flushes it to disk before the tool below
        // reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Samples of eight bits are unsigned in WAV, so silence is the middle value 0x80 and not
        // 0.
        file.write(header + QByteArray(qsizetype(dataBytes), char(0x80)));
    }
    QProcess probe;
    // Both output streams are read as one, so it does not matter on which of them the duration is
    // printed.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    // The duration comes from what the program's own tool prints for such a file, so the test
    // covers the text a real job of this length would carry.
    probe.start(QStringLiteral(KESTO_PROGRAM_DIR "/topDecoder"),
                {QStringLiteral("kesto-tool"), QStringLiteral("-y"), QStringLiteral("-i"), path, QStringLiteral("-t"),
                 QStringLiteral("0.001"), m_folder.filePath(QStringLiteral("probe.wav"))});
    QVERIFY(probe.waitForFinished(60000));
    const QString printed = QString::fromUtf8(probe.readAll());
    const qsizetype at = printed.indexOf(QStringLiteral("Duration: "));
    QVERIFY2(at >= 0, qPrintable(printed));
    // The label is 10 characters long and the next 8 are hh:mm:ss, which leaves out any fraction.
    const QString duration = printed.mid(at + 10, 8);
    QCOMPARE(duration, QStringLiteral("25:00:00"));

    const int row = addJob(path, duration);
    // Selecting the row rules out the refusal for a missing choice, so the one refusal counted
    // below is about the length.
    m_window->jobList().select(row);
    bool shown = false;
    const auto watch = whenShown<TrimDialog>([&](TrimDialog*) { shown = true; });
    preview().trimBtnClick();
    QCOMPARE(m_refusals.size(), 1);
    QVERIFY(!shown);
    QVERIFY2(m_refusals.first().contains(QStringLiteral("25:00:00")), qPrintable(m_refusals.first()));
    // The refusal leaves the record as addJob made it.
    QCOMPARE(m_window->jobList().record(row).trimStart, QStringLiteral("00:00:00"));
    QCOMPARE(m_window->jobList().record(row).trimLength, QStringLiteral("25:00:00"));
}

void PreviewTrimTest::trimButtonStopsTheMainPreview()
{
    addJob(m_video, QStringLiteral("00:00:04"));
    // A mouse click on a disabled button does nothing, so the button is enabled by hand before it
    // is pressed.
    m_window->controls().previewBtn->setEnabled(true);
    QVERIFY(pressUntil([this] { QTest::mouseClick(m_window->controls().previewBtn, Qt::LeftButton); },
                       [this] { return preview().hasPlayerWindow(); }));

    bool stoppedFirst = false;
    const auto watch6 = whenShown<TrimDialog>([&](TrimDialog* dialog) {
        // Read inside the callback, while the dialog is up: after trimBtnClick returns, it could
        // no longer be told whether the main preview had stopped before the dialog opened or
        // later.
        stoppedFirst = !preview().hasPlayerWindow() && !m_window->controls().stopBtn->isEnabled();
        dialog->reject();
    });
    preview().trimBtnClick();
    QVERIFY(stoppedFirst);
    // The controller may give up the window before the process has ended, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

void PreviewTrimTest::dialogPlayerPlaysInItsOwnPanel()
{
    TrimDialog* dialog = shownDialog(QStringLiteral("00:00:04"), QStringLiteral("00:00:00"), QStringLiteral("00:00:04"),
                                     m_video);
    QVERIFY(dialog);
    const TrimControls c(dialog);

    QVERIFY(pressPlay(dialog));
    QVERIFY(dialog->isTicking());
    QVERIFY(c.pauseBtn->isVisible() && !c.playBtn->isVisible());
    // The process id tells a resumed player from a new one in the steps below.
    const pid_t first = dialog->player().playerPid();
    // mid(1) drops the program's own path. In the full list the start second is at index 3, which
    // is where the later checks look for it.
    QCOMPARE(commandLineOf(first).mid(1), (QStringList{QStringLiteral("kesto-tool"), QStringLiteral("-ss"),
                                                       QStringLiteral("0"), QStringLiteral("-x"),
                                                       QStringLiteral("320"), QStringLiteral("-y"),
                                                       QStringLiteral("240"), m_video}));
    X11Windows windows;
    const auto window = dialog->player().playerWindow();
    QCOMPARE(windows.pidOf(window), first);
    // The player's window must be a direct child of the panel's native window. It is asked to
    // start at 320 by 240 but fills the panel at 259 by 194.
    QCOMPARE(windows.parentOf(window), static_cast<X11Windows::WindowId>(c.playpanel->winId()));
    QCOMPARE(windows.geometryOf(window), QRect(0, 0, 259, 194));

    // Pause and Play with the slider where it was: the same player goes on.
    QTest::mouseClick(c.pauseBtn, Qt::LeftButton);
    QVERIFY(!dialog->isTicking());
    // A plain click and not pressPlay: the paused player still has its window, so playing must
    // resume at once.
    QTest::mouseClick(c.playBtn, Qt::LeftButton);
    QVERIFY(dialog->isTicking());
    QCOMPARE(dialog->player().playerPid(), first);

    // Moving the slider while playing restarts there on the next tick.
    c.TrackBar1->setValue(2);
    // The restart comes with a tick and not within setValue, so the change of process has to be
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->player().playerPid() != first, kEventTimeoutMs);
    // The new process exists before its window does; the steps that follow need both.
    QVERIFY(pressPlay(dialog));
    const pid_t second = dialog->player().playerPid();
    QCOMPARE(commandLineOf(second).value(3), QStringLiteral("2"));
    // Only the second player may remain, so the first must really have ended and not just lost its
    // window.
    QTRY_COMPARE_WITH_TIMEOUT(childPlayers(), QList<pid_t>{second}, kEventTimeoutMs);

    // Moved while paused, Play starts a new player there.
    QTest::mouseClick(c.pauseBtn, Qt::LeftButton);
    c.TrackBar1->setValue(1);
    // The slider moved from 2 to 1 during the pause, so this click must not resume the second
    // player. pressPlay then sees the new one through to its window.
    QTest::mouseClick(c.playBtn, Qt::LeftButton);
    QVERIFY(pressPlay(dialog));
    const pid_t third = dialog->player().playerPid();
    QVERIFY(third != second);
    QCOMPARE(commandLineOf(third).value(3), QStringLiteral("1"));

    // Cancel ends every player.
    QTest::mouseClick(c.BitBtn5, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->player().hasPlayerWindow());
    QVERIFY(!dialog->isTicking());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

void PreviewTrimTest::playbackRunsToTheEndAndReturnsToTheSelection()
{
    // A start of 1 and a length of 2 select the seconds 1 to 3 of the four.
    TrimDialog* dialog = shownDialog(QStringLiteral("00:00:04"), QStringLiteral("00:00:01"), QStringLiteral("00:00:02"),
                                     m_video);
    QVERIFY(dialog);
    const TrimControls c(dialog);
    c.TrackBar1->setValue(2);
    QList<int> positions;
    // Connected after the slider was set to 2, so the list holds only the moves that playing
    // makes.
    connect(c.TrackBar1, &QSlider::valueChanged, this, [&positions](int value) { positions << value; });
    QVERIFY(pressPlay(dialog));

    // It plays past the selection's end (3) to the source's end, then goes back to the selection's start.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->player().hasPlayerWindow(), kEventTimeoutMs);
    // One step per second from 2 up to the end at 4, then a single jump back to 1. A skipped or
    // repeated second would fail here.
    QCOMPARE(positions, (QList<int>{3, 4, 1}));
    QCOMPARE(c.TrackBar1->value(), 1);
    QCOMPARE(c.StaticText1->text(), QStringLiteral("00:00:01"));
    QVERIFY(c.playBtn->isVisible() && !c.pauseBtn->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
    dialog->reject();
}

void PreviewTrimTest::leavingForAnotherWindowEndsThePlayerAndComingBackShowsTheJobsSpan()
{
    TrimDialog* dialog = shownDialog(QStringLiteral("00:00:04"), QStringLiteral("00:00:01"), QStringLiteral("00:00:02"),
                                     m_video);
    QVERIFY(dialog);
    dialog->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), kEventTimeoutMs);
    const TrimControls c(dialog);
    QVERIFY(pressPlay(dialog));
    // Moves the end from 3 to 4, an edit that is not confirmed and so must be gone when the dialog
    // is active again.
    c.TrackBar1->setValue(4);
    c.endBtn->click();
    QCOMPARE(c.edit2->text(), QStringLiteral("00:00:04"));

    // A window of the program that the modal dialog does not block.
    QWidget other(dialog, Qt::Window);
    // The window is on the stack with the dialog as its parent. It is destroyed at the end of the
    // test, before the dialog, and takes itself off the parent's list, so it is not deleted twice.
    other.resize(120, 80);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), kEventTimeoutMs);
    // Losing the focus has the same effect on the player as Cancel, though the dialog itself stays
    // open.
    QVERIFY(!dialog->player().hasPlayerWindow());
    QVERIFY(!dialog->isTicking());
    QVERIFY(c.playBtn->isVisible() && !c.pauseBtn->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);

    // Back in the dialog, the edit that was not confirmed with OK gives way to the job's span.
    dialog->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), kEventTimeoutMs);
    QCOMPARE(c.edit1->text(), QStringLiteral("00:00:01"));
    // 1 + 2 = 3 again. No job was added to the list in this test, so the span comes from what
    // setJob was given.
    QCOMPARE(c.edit2->text(), QStringLiteral("00:00:03"));
    QCOMPARE(c.TrackBar1->value(), 0);
    dialog->reject();
}

int main(int argc, char* argv[])
{
    // Widgets need the application object, so it is made before the test and destroyed after it.
    kesto::ui::Application application(argc, argv);
    PreviewTrimTest test;
    // qExec returns the number of failed tests, so the exit code is 0 only when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "preview_trim_gui_test.moc"
