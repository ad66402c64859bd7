// SPDX-License-Identifier: GPL-3.0-or-later
// The job list at work in the main window: adding sources through the open dialog and by dropping
// them, the list buttons, and choosing a job with the mouse. Sources are real media made with
// ffmpeg, probed by the real topDecoder.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/time_text.h"
#include "auxiliary/log_window.h"
#include "engine/conversion_controller.h"
#include "engine/source_prober.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "joblist/output_name_editor.h"
#include "preview/preview_controller.h"
#include "support/event_wait.h"
#include "support/held_fifo_source.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"
#include "support/x_typing.h"
#include "tools/media_facts.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using kesto::joblist::JobList;
using kesto::test::BoxAnswerer;
using kesto::test::kEventTimeoutMs;
using kesto::test::SeenBox;
using kesto::ui::MainWindow;

namespace {

// Null until the runner called from main sets it. The helpers and slots below use it without a
// check, so they work only under that runner. Every slot shares the one home, which is why slots
// that write a profile file there also delete it.
kesto::test::TemporaryHome* g_home = nullptr;

// Fixed path below the temporary home. The cancelled-dialog slot puts a user's file here to see
// that probing and cleaning up leave it alone.
QString userDataDirectory()
{
    return g_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter");
}

// The caller owns the returned object. Each name becomes a file URL, and an empty list gives data
// with no URLs at all, which the drop slot uses to check that an empty drop is refused.
QMimeData* uriList(const QStringList& files)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
}

// Drags the files over target and drops them there, as the window system delivers it; gives
// whether the target took the drop.
bool dropOn(QWidget* target, const QStringList& files)
{
    // Both events keep only a pointer to the data, so it has to live until the drop has been
    // delivered.
    std::unique_ptr<QMimeData> data(uriList(files));
    // The halves stay fractional for the drop, while the enter event takes whole pixels: a width
    // of 301 gives 150.5 for the drop and 151 for the enter.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drag that was refused on entering gets no drop, as in a real drag. Drop events start out
    // ignored, so acceptance here means that a handler took the event.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The filter is installed on the widget itself and stays until the counter is destroyed. The
    // count belongs to the caller and must outlive the counter.
    PaintCounter(QWidget* widget, int* count) : m_count(count) { widget->installEventFilter(this); }

protected:
    // Returning false lets every event go on to the widget, so counting does not change how it
    // paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_count;
        return false;
    }

private:
    int* m_count;
};

// The walk starts at the widget itself, so a widget counts as inside itself, and a null widget
// gives false. The drop slot needs the first of these to leave the list panel out of its check.
bool isInside(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// Qt Test runs initTestCase first and then the other slots in the order they are declared. Each
// slot makes its own window, but the media folder and the home are shared, so a file left behind
// by one slot is seen by the next.
class WindowJobListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void threeFilesWithARefusedMiddleOne();
    void openDialogTakesChosenFilesInOrder();
    void cancelledOpenDialogLeavesListHiddenAndRemovesTemporaryFile();
    void droppedFilesOnTheListPanelBecomeJobs();
    void onlyTheListTakesDroppedFiles();
    void userProfileSettingsForBothWaysOfAdding();
    void probeWaitingForAFifoLeavesTheWindowAtWork();
    void settingsChosenDuringAProbeGoToTheFilesProbedAfterIt();
    void longNamesAreCutInTheMiddleAndStatusStaysInView();

    void moveKeepsRecordsAndMovesOnlyTheFirstSelected();
    void removeAndClearResetThePreviewAndTheButtons();

    void choosingAJobShowsItsFolderProfileAndQuality();
    void captionOfLongNames();
    void pressesOnTheDestinationCellEdgesAndBelowTheRows();
    void jobWithoutDurationCannotBeChosen();
    void jobWithoutBitRateNumberStopsBeforeTheQuality();

private:
    // Only joins the path and does not ask whether the file exists. The FIFO slots use it to name
    // files they have yet to make.
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    // Gives null when the window cannot be shown or the files cannot be added, so callers check
    // the result before using it.
    std::unique_ptr<MainWindow> windowWithJobs(const QStringList& names);

    // Lives as long as the test object and takes all the media with it when it is destroyed.
    QTemporaryDir m_media;
};

void WindowJobListTest::initTestCase()
{
    // A failed check in this slot makes Qt Test skip the slots that follow, so none of them runs
    // without its media.
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("a.flv"), 2.0));
    // The length differs from the 2 seconds of a.flv, so a duration of 00:00:03 shows that a row
    // or record really belongs to c.flv.
    QVERIFY(kesto::test::makeFlashVideo(media("c.flv"), 3.0, 660));
    // The two long names have stems of 19 and 18 letters, one on each side of the length at which
    // the preview caption is shortened. QFile::copy does not overwrite, which is no trouble in a
    // new folder.
    for (const char* copy : {"b.flv", "d.flv", "abcdefghijklmnopqrs.flv", "abcdefghijklmnopqr.flv"})
        QVERIFY(QFile::copy(media("a.flv"), media(QString::fromLatin1(copy))));
    // 24 bytes repeated 40 times, 960 bytes of plain text: a file that exists and can be read, but
    // that the probe has to refuse for its content.
    QVERIFY(kesto::test::writeBytes(media("broken.flv"), QByteArray("this is no video at all\n").repeated(40)));
}

// The jobs go in through the window's own adding, so they carry the settings a new window starts
// with. The checks are plain ifs because QVERIFY returns without a value and cannot be used in a
// function that returns one.
std::unique_ptr<MainWindow> WindowJobListTest::windowWithJobs(const QStringList& names)
{
    auto window = kesto::test::shownWindow();
    if (!window)
        return window;
    QStringList files;
    for (const QString& name : names)
        files << media(name);
    // Returning null here also destroys the window, so a slot never goes on with only part of its
    // jobs.
    if (!kesto::test::addFilesAndWait(*window, files))
        return nullptr;
    return window;
}

void WindowJobListTest::threeFilesWithARefusedMiddleOne()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    SeenBox seen;
    {
        // The answerer is in place before the files go in, so that it can press Yes on the box
        // raised by the middle file. Its scope ends before the checks, which read only what it
        // stored in seen.
        BoxAnswerer answerer({QMessageBox::Yes}, &seen);
        QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("a.flv"), media("broken.flv"), media("c.flv")})));
    }
    QCOMPARE(seen.count, 1);
    // The two spaces after the closing quote and the space at the end belong to the message and
    // are compared exactly.
    QCOMPARE(seen.text, QStringLiteral("Video or audio file: \"") + media("broken.flv")
                            + QStringLiteral("\"  is not valid and fails to load. "));
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>({QMessageBox::Yes}));
    // The box stands at a fixed offset from the outer frame of the window, title bar included, so
    // frameGeometry is needed here and not geometry.
    QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));

    const JobList& jobs = window->jobList();
    // The refused file leaves no empty row: c.flv was third in the list of files and is row 1
    // here.
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::SourceColumn), QStringList({"a.flv", "c.flv"}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::FileSizeColumn), QStringList({" MB", " MB"}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::DurationColumn), QStringList({"00:00:02", "00:00:03"}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::DestinationColumn), QStringList({"a.mp3", "c.mp3"}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::StatusColumn), QStringList({"ready", "ready"}));
    const kesto::joblist::JobRecord& record = jobs.job(1).record;
    QCOMPARE(record.sourcePath, media("c.flv"));
    // A new job is trimmed to its whole length: the start is zero and the length equals the probed
    // duration, here 3 seconds.
    QCOMPARE(record.trimStart, QStringLiteral("00:00:00"));
    QCOMPARE(record.trimLength, QStringLiteral("00:00:03"));
    QCOMPARE(record.profileName(), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    QCOMPARE(record.outputExtension(), QStringLiteral(".mp3"));
    QCOMPARE(record.sampleRateText(), QStringLiteral("44100 Hz"));
    QCOMPARE(record.channelsText(), QStringLiteral("2 Channels Stereo"));
    QCOMPARE(record.encoder(), QStringLiteral("mp3"));
    QCOMPARE(record.bitRateText(), QStringLiteral("128 kbps"));
    QCOMPARE(record.volumePercent, 100);
    // The default destination folder is made by the first job that needs it.
    QCOMPARE(record.outputPath(), g_home->home() + QStringLiteral("/KESTO/c.mp3"));
    QVERIFY(QFileInfo(g_home->home() + QStringLiteral("/KESTO")).isDir());
    QVERIFY(c.listview->isVisible());
    // What the probe printed is in the log.
    QVERIFY(window->logWindow()->memo()->toPlainText().contains(QStringLiteral("Duration: 00:00:03")));
}

void WindowJobListTest::openDialogTakesChosenFilesInOrder()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QStringList filters;
    QString selectedFilter;
    QStringList shownFilters;
    // Starts at a value other than the one expected below, so the comparison fails if the callback
    // never ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString filesInView;
    // Has to be set before the click, because the click does not return until the dialog has
    // closed. What the dialog shows is copied into the locals here, since it can no longer be
    // asked afterwards.
    kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        mode = dialog->fileMode();
        // The combo box and the line edit are found by the object names that Qt's own dialog gives
        // its children, so this works with that dialog and not with a native one.
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i)
                shownFilters << types->itemText(i);
        }
        // The names typed below carry no folder, so the directory has to be set first for them to
        // be found.
        dialog->setDirectory(m_media.path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Inside the callback a failed check leaves only the callback. The failure is recorded,
        // but the dialog is then still open.
        QVERIFY(name != nullptr);
        // Quoted names parted by a space are how QFileDialog takes several files in one line. They
        // are typed out of alphabetical order, so the rows below show that the order chosen is
        // kept.
        name->setText(QStringLiteral("\"d.flv\" \"abcdefghijklmnopqrs.flv\""));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(window->controls().addButton, Qt::LeftButton);
    // The files are probed after the dialog has closed, so the rows are complete only when the
    // controller has stopped adding.
    QTRY_VERIFY_WITH_TIMEOUT(!window->jobListController()->isAdding(), kEventTimeoutMs);

    QCOMPARE(filters, QStringList({"Flash Video Format(*.flv) (*.flv)", "Supported Files(*.*) (*)",
                                   "Folder (every media file below it) (*)"}));
    // The dialog shows the names only, as they are written; the first is chosen.
    QCOMPARE(selectedFilter, QStringLiteral("Flash Video Format(*.flv)"));
    QCOMPARE(shownFilters, QStringList({"Flash Video Format(*.flv)", "Supported Files(*.*)",
                                        "Folder (every media file below it)"}));
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::SourceColumn),
             QStringList({"d.flv", "abcdefghijklmnopqrs.flv"}));
    QTableView* view = window->controls().listview;
    QVERIFY(view->isVisible());
    // "File Size" sizes itself to its contents, also when rows come to a list view already shown.
    QTRY_VERIFY(view->horizontalHeader()->sectionSize(JobList::FileSizeColumn)
                >= static_cast<QAbstractItemView*>(view)->sizeHintForColumn(JobList::FileSizeColumn));
    // Real probes ran here, and after adding with the button the scratch file is gone. After a
    // drop it stays, as the drop slot checks.
    QVERIFY(!QFile::exists(window->paths().temporaryWavFile));
}

// Cancelling has to undo two things: the list shown for the time of the dialog and any scratch
// file. The slot then adds a file for real and closes the window, to follow the scratch folder to
// its end.
void WindowJobListTest::cancelledOpenDialogLeavesListHiddenAndRemovesTemporaryFile()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    // The probe's scratch file lies in a folder of this instance's own, where no output can go; an
    // output of that name in the user data folder (where outputs go when their folder is missing)
    // is never touched.
    const QString temporary = window->paths().temporaryWavFile;
    QCOMPARE(QFileInfo(temporary).fileName(), QStringLiteral("inadd.wav"));
    QVERIFY(temporary.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kesto-converter-")));
    // No probe has run yet, so the scratch file is put there by hand. Without it the later check
    // that it is gone would prove nothing.
    QVERIFY(kesto::test::writeBytes(temporary, "RIFF"));
    const QString usersOwn = userDataDirectory() + QStringLiteral("/inadd.wav");
    QVERIFY(kesto::test::writeBytes(usersOwn, "an output"));

    // Starts as false, so the check after the click also fails if the dialog never came up.
    bool listShownDuringDialog = false;
    kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        listShownDuringDialog = window->controls().listview->isVisible();
        dialog->reject();
    });
    // Returns only once the dialog has been rejected, so the checks below need no waiting.
    QTest::mouseClick(window->controls().addButton, Qt::LeftButton);
    QVERIFY(listShownDuringDialog);
    // With no jobs in the list, the view that was shown for the dialog is hidden again.
    QVERIFY(!window->controls().listview->isVisible());
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(window->jobList().isEmpty());
    QCOMPARE(kesto::test::readBytes(usersOwn), QByteArray("an output"));
    // Adds without the button and its dialog, so the scratch file is still there for the next
    // check.
    QVERIFY(kesto::test::addFilesAndWait(*window, {media("c.flv")}));
    QCOMPARE(window->jobList().count(), 1);
    // The probe wrote its scratch file in the instance's folder, not over the user's file.
    QVERIFY(QFile::exists(temporary));
    QCOMPARE(kesto::test::readBytes(usersOwn), QByteArray("an output"));
    // The folder goes with the window, scratch file and all; the user's file stays.
    const QString probeFolder = QFileInfo(temporary).path();
    // Nothing may be reached through the window after this. The paths checked below were copied
    // out before it.
    window.reset();
    QVERIFY(!QFileInfo::exists(probeFolder));
    QCOMPARE(kesto::test::readBytes(usersOwn), QByteArray("an output"));
}

void WindowJobListTest::droppedFilesOnTheListPanelBecomeJobs()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QVERIFY(!c.listview->isVisible());
    // c.flv comes before a.flv so that the order of the drop can be told from sorting by name.
    QVERIFY(dropOn(c.listPanel, {media("c.flv"), media("a.flv")}));
    // The drop returns before the files have been probed, so the rows have to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(window->jobList().count(), 2, kEventTimeoutMs);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::SourceColumn), QStringList({"c.flv", "a.flv"}));
    QVERIFY(c.listview->isVisible());
    QVERIFY(c.trimBtn->isEnabled());
    QVERIFY(c.startButton->isEnabled());

    // A drop on the shown list arrives at the panel too (drops go up to the first widget taking
    // them); a drop of nothing but a web address is refused.
    QVERIFY(!c.listview->acceptDrops() && !c.listview->viewport()->acceptDrops());
    // A list with no files gives data without URLs, and the panel has to refuse that already as
    // the drag enters.
    QVERIFY(!dropOn(c.listPanel, {}));
    // Built by hand because uriList turns every name into a file URL and could not carry a web
    // address.
    std::unique_ptr<QMimeData> web(new QMimeData);
    web->setUrls({QUrl(QStringLiteral("https://example.org/a.flv"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, web.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.listPanel, &enter);
    QVERIFY(!enter.isAccepted());
    // Dropping does not remove the probe's temporary file; the Add button does.
    QVERIFY(QFile::exists(window->paths().temporaryWavFile));
}

void WindowJobListTest::onlyTheListTakesDroppedFiles()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QVERIFY(c.listPanel->acceptDrops());
    // Qt hands a drop to the first widget from the one under the mouse upwards that takes drops:
    // outside the list panel there is none, so the drag cursor refuses there.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // findChildren also gives widgets that live in other top-level windows, such as dialogs
        // owned by this one. Comparing window() leaves those out, and isInside leaves out the
        // panel and everything in it.
        if (widget->window() == window.get() && !isInside(widget, c.listPanel))
            QVERIFY2(!widget->acceptDrops(), qPrintable(widget->objectName()));
    }
    // findChildren does not include the window it is called on, so the window is checked by
    // itself.
    QVERIFY(!window->acceptDrops());
}

// The first file goes through the helper and the second through a drop. Both must read the user's
// profile, so the same four values are expected in both rows.
void WindowJobListTest::userProfileSettingsForBothWaysOfAdding()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    // The three bit rates all differ, so the 192 kbps expected below can only have come from ABRN,
    // the rate for Normal quality.
    QVERIFY(kesto::test::writeBytes(window->paths().userProfileListFile,
                                    "[Loud(*.mp3)]\r\nAudioCodec=mp3\r\nAC=1 Channel Mono\r\nASR=22050 Hz\r\n"
                                    "ABRH=256 kbps\r\nABRN=192 kbps\r\nABRL=160 kbps\r\n"));
    const auto& c = window->controls();
    // The window was made before the file was written, so its box may not have the entry yet. It
    // is added only when missing, which avoids a second one.
    if (c.profileBox->findText(QStringLiteral("Loud(*.mp3)")) < 0)
        c.profileBox->addItem(QStringLiteral("Loud(*.mp3)"));
    c.profileBox->setCurrentIndex(c.profileBox->findText(QStringLiteral("Loud(*.mp3)")));
    // Which settings file new jobs read follows from the chosen profile: the user's list for this
    // one, and the main settings file for the first entry, as checked at the end.
    QCOMPARE(window->jobListController()->settingsFileForNewJobs(), window->paths().userProfileListFile);

    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("a.flv")})));
    QVERIFY(dropOn(c.listPanel, {media("c.flv")}));
    QTRY_COMPARE_WITH_TIMEOUT(window->jobList().count(), 2, kEventTimeoutMs);
    for (int row = 0; row < 2; ++row) {
        const kesto::joblist::JobRecord& record = window->jobList().job(row).record;
        QCOMPARE(record.profileName(), QStringLiteral("Loud(*.mp3)"));
        QCOMPARE(record.sampleRateText(), QStringLiteral("22050 Hz"));
        QCOMPARE(record.channelsText(), QStringLiteral("1 Channel Mono"));
        QCOMPARE(record.bitRateText(), QStringLiteral("192 kbps"));
    }
    c.profileBox->setCurrentIndex(0);
    QCOMPARE(window->jobListController()->settingsFileForNewJobs(), window->paths().mainSettingsFile);
    // The home is shared, so the file has to go or windows made by later slots could find it.
    QFile::remove(window->paths().userProfileListFile);
}

void WindowJobListTest::moveKeepsRecordsAndMovesOnlyTheFirstSelected()
{
    auto window = windowWithJobs({"a.flv", "b.flv", "c.flv", "d.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    // Row 2, c.flv, gets a trim start and a volume unlike the other rows, so it can be seen
    // whether the record travels with its row.
    jobs.record(2).trimStart = QStringLiteral("00:00:01");
    jobs.record(2).volumePercent = 250;
    const QString path = jobs.record(2).outputPath();
    // Reads the column anew at each call, so it can be used after every move.
    const auto order = [&] { return kesto::test::columnTexts(jobs, JobList::SourceColumn); };

    jobs.select(2);
    // c.flv goes from row 2 to row 1 and b.flv takes row 2. The selection goes along to row 1, so
    // a second press would move the same job again.
    QTest::mouseClick(c.mUpBtn, Qt::LeftButton);
    QCOMPARE(order(), QStringList({"a.flv", "c.flv", "b.flv", "d.flv"}));
    QCOMPARE(jobs.selectedRows(), std::vector<int>({1}));
    QCOMPARE(jobs.record(1).trimStart, QStringLiteral("00:00:01"));
    QCOMPARE(jobs.record(1).volumePercent, 250);
    QCOMPARE(jobs.record(1).outputPath(), path);
    QVERIFY(c.listview->hasFocus());

    // Three selected: only the first moves, and all three stay selected.
    jobs.select(1);
    // Passing false adds the row to the selection, where the plain call replaces it.
    jobs.select(2, false);
    jobs.select(3, false);
    QTest::mouseClick(c.mUpBtn, Qt::LeftButton);
    // Rows 1, 2 and 3 were c, b and d. c.flv changes places with a.flv in row 0, and the other two
    // stay where they were, so the selected rows are now 0, 2 and 3.
    QCOMPARE(order(), QStringList({"c.flv", "a.flv", "b.flv", "d.flv"}));
    QCOMPARE(jobs.selectedRows(), std::vector<int>({0, 2, 3}));

    // The first job up and the last one down stay where they are.
    jobs.select(0);
    QTest::mouseClick(c.mUpBtn, Qt::LeftButton);
    jobs.select(3);
    QTest::mouseClick(c.mDownBtn, Qt::LeftButton);
    QCOMPARE(order(), QStringList({"c.flv", "a.flv", "b.flv", "d.flv"}));
    jobs.select(1);
    QTest::mouseClick(c.mDownBtn, Qt::LeftButton);
    // Row 1 was a.flv. Moving it down changes its place with b.flv in row 2.
    QCOMPARE(order(), QStringList({"c.flv", "b.flv", "a.flv", "d.flv"}));
    // Nothing selected: nothing moves.
    jobs.selectionModel()->clearSelection();
    QTest::mouseClick(c.mUpBtn, Qt::LeftButton);
    QCOMPARE(order(), QStringList({"c.flv", "b.flv", "a.flv", "d.flv"}));
}

// Goes from one job removed, to the last ones removed, to clearing a list filled again. The
// preview resets each time it is checked, while the start, trim and effect buttons go off only
// when no job is left.
void WindowJobListTest::removeAndClearResetThePreviewAndTheButtons()
{
    auto window = windowWithJobs({"a.flv", "b.flv", "c.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    // The idle state of the whole preview area in one answer: default caption, slider at zero and
    // off, zero times, and the play button shown but off in place of pause.
    const auto previewAtRest = [&] {
        return c.videoNamelabel->text() == QStringLiteral("Preview the source file") && c.TrackBar1->value() == 0
            && !c.TrackBar1->isEnabled() && c.pretimeLabel->text() == QStringLiteral("00:00:00 / 00:00:00")
            && !c.previewBtn->isEnabled() && c.previewBtn->isVisible() && !c.pauseBtn->isVisible()
            && !c.stopBtn->isEnabled();
    };

    // Chooses c.flv, so there is a preview to reset when that job is removed.
    kesto::test::pressCell(c.listview, 2, JobList::SourceColumn);
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("c.flv"));
    QTest::mouseClick(c.delBtn, Qt::LeftButton);
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::SourceColumn), QStringList({"a.flv", "b.flv"}));
    QVERIFY(previewAtRest());
    QVERIFY(window->preview().previewSource().isEmpty());
    // Two jobs are left, so the list stays in view and can still be started, although the preview
    // has been emptied.
    QVERIFY(c.startButton->isEnabled() && c.trimBtn->isEnabled() && c.effectBtn->isEnabled());
    QVERIFY(c.listview->isVisible());

    jobs.select(0);
    jobs.select(1, false);
    QTest::mouseClick(c.delBtn, Qt::LeftButton);
    QVERIFY(jobs.isEmpty());
    QVERIFY(!c.startButton->isEnabled() && !c.trimBtn->isEnabled() && !c.effectBtn->isEnabled());
    QVERIFY(!c.listview->isVisible());

    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("a.flv"), media("b.flv")})));
    QVERIFY(c.startButton->isEnabled() && c.trimBtn->isEnabled() && c.effectBtn->isEnabled());
    // Adding files is enough to make the preview button usable; no row has been pressed since the
    // list was emptied.
    QVERIFY(c.previewBtn->isEnabled());
    QTest::mouseClick(c.clearBtn, Qt::LeftButton);
    QVERIFY(jobs.isEmpty());
    QVERIFY(!c.startButton->isEnabled() && !c.trimBtn->isEnabled() && !c.effectBtn->isEnabled());
    QVERIFY(!c.listview->isVisible());
    QVERIFY(previewAtRest());
    // Clear on an empty list only resets the preview area and the buttons.
    QTest::mouseClick(c.clearBtn, Qt::LeftButton);
    QVERIFY(previewAtRest());
}

// Three jobs are added under different folders, profiles and qualities, and then pressed in turn.
// The boxes must follow the record of the pressed job, not what was last chosen in them.
void WindowJobListTest::choosingAJobShowsItsFolderProfileAndQuality()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QVERIFY(kesto::test::writeBytes(window->paths().userProfileListFile,
                                    "[Loud(*.mp3)]\r\nAudioCodec=mp3\r\nASR=48000 Hz\r\n"
                                    "ABRH=256 kbps\r\nABRN=192 kbps\r\nABRL=160 kbps\r\n"));
    if (c.profileBox->findText(QStringLiteral("Loud(*.mp3)")) < 0)
        c.profileBox->addItem(QStringLiteral("Loud(*.mp3)"));
    const QString first = g_home->home() + QStringLiteral("/first");
    const QString second = g_home->home() + QStringLiteral("/second");
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));

    // A job takes its folder, profile and quality from the boxes when it is added, so the boxes
    // are changed between one adding and the next.
    c.pathdir->setText(first);
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("a.flv")})));
    c.pathdir->setText(second);
    c.profileBox->setCurrentIndex(1);
    c.AQualityBtn->setCurrentIndex(0);  // High: the profile's ABRH
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("c.flv")})));
    // Adds b.flv under Low, which would give it the profile's 160 kbps.
    c.AQualityBtn->setCurrentIndex(2);
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("b.flv")})));
    // Replaces that rate with the profile's ABRN. Pressing row 2 must now show Normal, which
    // proves that the quality is worked out from the job's own bit rate.
    window->jobList().record(2).setBitRateText(QStringLiteral("192 kbps"));

    // What the window has to show after a press on one row. The caption is also the name of the
    // source in the media folder.
    struct Expected {
        int row;
        QString folder;
        int profile;
        QString quality;
        QString caption;
        QString duration;
    };
    const Expected cases[] = {
        {0, first + u'/', 0, QStringLiteral("Normal"), QStringLiteral("a.flv"), QStringLiteral("00:00:02")},
        {1, second + u'/', 1, QStringLiteral("High"), QStringLiteral("c.flv"), QStringLiteral("00:00:03")},
        {2, second + u'/', 1, QStringLiteral("Normal"), QStringLiteral("b.flv"), QStringLiteral("00:00:02")},
    };
    for (const Expected& e : cases) {
        // Row 1 is pressed on its Status cell and the others on Source, to show that a job can be
        // chosen from more than one column.
        kesto::test::pressCell(c.listview, e.row, e.row == 1 ? JobList::StatusColumn : JobList::SourceColumn);
        // The folders were typed without a closing slash, but a chosen job shows its folder with
        // one.
        QCOMPARE(c.pathdir->text(), e.folder);
        QCOMPARE(c.profileBox->currentIndex(), e.profile);
        QCOMPARE(c.AQualityBtn->currentText(), e.quality);
        QCOMPARE(c.videoNamelabel->text(), e.caption);
        QCOMPARE(c.videoNamelabel->toolTip(), media(e.caption));
        QCOMPARE(c.pretimeLabel->text(), QStringLiteral("00:00:00 / ") + e.duration);
        QVERIFY(c.TrackBar1->isEnabled() && c.previewBtn->isEnabled());
        // The slider counts whole seconds: 00:00:03 gives a maximum of 3.
        QCOMPARE(c.TrackBar1->maximum(), kesto::app::timeToSeconds(e.duration));
        QCOMPARE(window->jobListController()->clickedJob(), e.row);
        QCOMPARE(window->preview().previewSource(), media(e.caption));
    }
    // Showing a job's settings changes no job.
    QCOMPARE(window->jobList().record(1).bitRateText(), QStringLiteral("256 kbps"));
    QCOMPARE(window->jobList().record(0).profileName(), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));

    // A job whose profile is no longer listed leaves the profile box without a choice.
    window->jobList().record(0).setProfileName(QStringLiteral("Gone(*.mp3)"));
    kesto::test::pressCell(c.listview, 0, JobList::DurationColumn);
    QCOMPARE(c.profileBox->currentIndex(), -1);
    QFile::remove(window->paths().userProfileListFile);
}

// With its extension the first name has 23 characters and is shortened to its first four, three
// dots and its last eight. The second has 22 and is shown whole, so the limit lies between the
// two.
void WindowJobListTest::captionOfLongNames()
{
    auto window = windowWithJobs({"abcdefghijklmnopqrs.flv", "abcdefghijklmnopqr.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("abcd...pqrs.flv"));
    QCOMPARE(c.videoNamelabel->toolTip(), media("abcdefghijklmnopqrs.flv"));
    kesto::test::pressCell(c.listview, 1, JobList::SourceColumn);
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("abcdefghijklmnopqr.flv"));
}

// The press position decides what happens, so the points are worked out from the header. With the
// column starting at x = 300 and 120 wide, 300 and 420 choose the job, while 301 to 419 open the
// editor.
void WindowJobListTest::pressesOnTheDestinationCellEdgesAndBelowTheRows()
{
    auto window = windowWithJobs({"a.flv", "c.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    QHeaderView* header = c.listview->horizontalHeader();
    const int d = header->sectionViewportPosition(JobList::DestinationColumn);
    const int width = header->sectionSize(JobList::DestinationColumn);
    QCOMPARE(width, 120);
    // The height comes from row 1, so the presses in that row concern c.flv. Only x changes
    // between them.
    const int y = kesto::test::cellCentre(c.listview, 1, 0).y();

    // On the edges the job is chosen; strictly between them its name is edited.
    for (const int x : {d, d + width}) {
        QTest::mouseClick(c.listview->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        QVERIFY2(!c.listEdit->isVisible(), qPrintable(QString::number(x)));
        QCOMPARE(c.videoNamelabel->text(), QStringLiteral("c.flv"));
        // Overwrites the caption so that the second edge press has to set it again. The word left
        // by the last round then shows that opening the editor does not touch the caption.
        c.videoNamelabel->setText(QStringLiteral("reset"));
    }
    QTest::mouseClick(c.listview->viewport(), Qt::LeftButton, {}, QPoint(d + 1, y));
    QVERIFY(c.listEdit->isVisible());
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("reset"));  // the preview is left alone
    // As a child of the viewport, the editor is placed in the same coordinates as the header
    // positions and visualRect used below.
    QCOMPARE(c.listEdit->parentWidget(), c.listview->viewport());
    const QRect cell = c.listview->visualRect(window->jobList().index(1, JobList::DestinationColumn));
    // The editor reaches one pixel over the cell at the left, top and bottom: it starts at d - 1
    // and one above the cell, and is two higher than the row.
    QCOMPARE(c.listEdit->geometry(), QRect(d - 1, cell.top() - 1, 120, c.listview->rowHeight(1) + 2));

    // Any mouse button counts; below the last row the editor goes and, with no player, the caption resets.
    const QPoint below(20, c.listview->viewport()->height() - 4);
    // The point lies 4 pixels above the bottom edge. Two rows must not reach that far, or the
    // press would fall on a job.
    QVERIFY(!c.listview->indexAt(below).isValid());
    QTest::mouseClick(c.listview->viewport(), Qt::RightButton, {}, below);
    QVERIFY(!c.listEdit->isVisible());
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("Preview the source file"));
    QCOMPARE(window->jobListController()->clickedJob(), -1);
    kesto::test::pressCell(c.listview, 0, JobList::SourceColumn, Qt::RightButton);
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("a.flv"));
}

void WindowJobListTest::jobWithoutDurationCannotBeChosen()
{
    auto window = windowWithJobs({"a.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    // A copy of the good job, changed and added straight to the list, as this duration text has to
    // stand in a job without going through the prober.
    kesto::joblist::Job job = window->jobList().job(0);
    job.caption = QStringLiteral("silent.flv");
    job.durationText = QStringLiteral("--:--:--");
    // The duration is held both in the job and in its record, and the trim length repeats it, so
    // all three are changed to agree.
    job.record.durationText = job.durationText;
    job.record.trimLength = job.durationText;
    // A folder unlike that of the first job, so it would be noticed if the path box took over the
    // second job's folder.
    job.record.setOutputPath(g_home->home() + QStringLiteral("/elsewhere/silent.mp3"));
    window->jobList().addJob(job);

    // The good job is chosen first, which gives the preview and the boxes values that must survive
    // the failed press.
    kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    const QString folderBefore = c.pathdir->text();
    // Switched off by hand so that finding it on again shows that the press got as far as that
    // step.
    c.TrackBar1->setEnabled(false);

    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::Ok}, &seen);
        kesto::test::pressCell(c.listview, 1, JobList::SourceColumn);
        // Waiting inside the scope keeps the answerer alive until the box has been seen and
        // answered.
        QTRY_COMPARE(seen.count, 1);
    }
    QVERIFY2(seen.text.contains(QStringLiteral("--:--:--")), qPrintable(seen.text));
    // The steps before the duration ran; the preview values and the boxes keep what they had.
    QVERIFY(c.TrackBar1->isEnabled() && c.previewBtn->isEnabled());
    QCOMPARE(window->preview().previewSource(), media("a.flv"));
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("a.flv"));
    QCOMPARE(c.pathdir->text(), folderBefore);
    QVERIFY(window->isVisible());
}

// The press works in steps: caption, folder, profile, then quality. The first three must show the
// new job, and the quality must stay, because a rate of "fast" has no number to compare.
void WindowJobListTest::jobWithoutBitRateNumberStopsBeforeTheQuality()
{
    auto window = windowWithJobs({"a.flv", "c.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    const QString folder = g_home->home() + QStringLiteral("/odd");
    QVERIFY(QDir().mkpath(folder));
    window->jobList().record(1).setBitRateText(QStringLiteral("fast"));
    window->jobList().record(1).setOutputPath(folder + QStringLiteral("/c.mp3"));
    // Low and no profile are set beforehand, so both outcomes can be seen: the profile changes to
    // the first entry and the quality stays at Low.
    c.AQualityBtn->setCurrentIndex(2);
    c.profileBox->setCurrentIndex(-1);

    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::Ok}, &seen);
        kesto::test::pressCell(c.listview, 1, JobList::SourceColumn);
        QTRY_COMPARE(seen.count, 1);
    }
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("c.flv"));
    QCOMPARE(c.pathdir->text(), folder + u'/');
    QCOMPARE(c.profileBox->currentIndex(), 0);
    QCOMPARE(c.AQualityBtn->currentText(), QStringLiteral("Low"));  // unchanged
}

// One source holds up the queue while the slot checks that the event loop still runs, and then the
// time limit lets the queue go on. The order matters: the checks are made under the long limit and
// the refusal under the short one.
void WindowJobListTest::probeWaitingForAFifoLeavesTheWindowAtWork()
{
    // A FIFO that nobody writes to keeps the prober waiting on its open (as a stalled mount would)
    // until the time limit refuses it.
    const QString fifo = media("stream.flv");
    // mkfifo fails when the name is already taken, so a leftover from an earlier run of the slot
    // is removed first.
    QFile::remove(fifo);
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    // The slots that set a time limit make the pipes first and only then ask for the prober. Keep
    // that order when changing them.
    window->conversion()->createToolPipes();
    // Far beyond the checks below; lowered once they have been made, so that a slow machine cannot
    // reach the limit before the window has shown that it works on.
    window->conversion()->prober()->setTimeLimit(2 * kEventTimeoutMs);

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(50);
    int paints = 0;
    // Watches a widget that the slot can ask to repaint without changing what it shows.
    PaintCounter counter(c.progressEdit, &paints);

    SeenBox seen;
    // Lives to the end of the slot, since the refusal box comes only when the time limit has run
    // out.
    BoxAnswerer answerer({QMessageBox::Yes}, &seen);
    QElapsedTimer clock;
    // Started before the drop, so that the time measured covers the whole wait for the FIFO.
    clock.start();
    QVERIFY(dropOn(c.listPanel, {fifo}));
    QVERIFY(dropOn(c.listPanel, {media("c.flv"), media("a.flv")}));  // queued behind the FIFO
    QVERIFY(window->jobListController()->isAdding());

    // While the prober waits: timers tick, the window repaints and a click reaches its button.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, kEventTimeoutMs);
    // Asked again after the ticks, to make sure they were counted during the probe and not after
    // it.
    QVERIFY(window->jobListController()->isAdding());
    QCOMPARE(seen.count, 0);
    const int paintsBefore = paints;
    // update only asks for a paint, which the event loop delivers later. The count is therefore
    // noted first and then waited on.
    c.progressEdit->update();
    QTRY_VERIFY(paints > paintsBefore);
    QVERIFY(!window->logWindow()->isVisible());
    QTest::mouseClick(c.logBtn, Qt::LeftButton);
    QTRY_VERIFY(window->logWindow()->isVisible());
    // The files behind the FIFO must not overtake it, so there is no job yet.
    QVERIFY(window->jobList().isEmpty());
    QVERIFY(window->jobListController()->isAdding());

    // Refused at the limit with the usual message; the files dropped later follow, in order.
    window->conversion()->prober()->setTimeLimit(3000);
    // The wait gives up after kEventTimeoutMs, half of the first limit, so it can succeed only if
    // the new limit also applies to the probe already running.
    QTRY_VERIFY_WITH_TIMEOUT(!window->jobListController()->isAdding(), kEventTimeoutMs);
    QVERIFY(clock.elapsed() >= 3000);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QStringLiteral("Video or audio file: \"") + fifo
                            + QStringLiteral("\"  is not valid and fails to load. "));
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::SourceColumn), QStringList({"c.flv", "a.flv"}));
    QFile::remove(fifo);
}

// Settings are read for each file as its probe begins, not when the files are dropped. The two
// files come in one drop and still end up with different profiles, rates and folders.
void WindowJobListTest::settingsChosenDuringAProbeGoToTheFilesProbedAfterIt()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QVERIFY(kesto::test::writeBytes(window->paths().userProfileListFile,
                                    "[Voice(*.wav)]\r\nAudioCodec=pcm_s16le\r\nAC=1 Channel Mono\r\nASR=22050 Hz\r\n"
                                    "ABRH=256 kbps\r\nABRN=192 kbps\r\nABRL=160 kbps\r\n"));
    if (c.profileBox->findText(QStringLiteral("Voice(*.wav)")) < 0)
        c.profileBox->addItem(QStringLiteral("Voice(*.wav)"));
    const QString first = g_home->home() + QStringLiteral("/under-mp3");
    const QString second = g_home->home() + QStringLiteral("/under-wav");
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    // Set outright and not left to the defaults, since the first expected row depends on all
    // three.
    c.profileBox->setCurrentIndex(0);
    c.AQualityBtn->setCurrentIndex(1);
    c.pathdir->setText(first);
    window->conversion()->createToolPipes();
    window->conversion()->prober()->setTimeLimit(2 * kEventTimeoutMs);

    // slow.flv is probed under MP3, Normal and the first folder; while its probe is held the user
    // chooses the WAV profile, High and another folder, and the file queued behind it is probed so.
    kesto::test::HeldFifoSource slow(media("slow.flv"));
    QVERIFY(slow.isValid());
    QVERIFY(dropOn(c.listPanel, {slow.path(), media("c.flv")}));
    // Without this wait the boxes below could be changed before the probe of slow.flv had read
    // them, and the first job would get the WAV settings.
    QVERIFY(slow.waitUntilHeld());
    c.profileBox->setCurrentIndex(c.profileBox->findText(QStringLiteral("Voice(*.wav)")));
    c.AQualityBtn->setCurrentIndex(0);
    c.pathdir->setText(second);
    // Lets the held probe go on, fed from a.flv, so slow.flv turns out to be a valid source.
    QVERIFY(slow.release(media("a.flv")));
    QTRY_VERIFY_WITH_TIMEOUT(!window->jobListController()->isAdding(), kEventTimeoutMs);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::DestinationColumn), QStringList({"slow.mp3", "c.wav"}));

    // One entry for each row in the order dropped: the settings before the change, then those
    // after it. The rates are those for Normal under the first profile and High, ABRH, under the
    // second.
    const struct {
        const char* profile;
        const char* sampleRate;
        const char* channels;
        const char* bitRate;
        QString output;
    } expected[] = {
        {"MP3 - MPEG Layer-3(*.mp3)", "44100 Hz", "2 Channels Stereo", "128 kbps", first + QStringLiteral("/slow.mp3")},
        {"Voice(*.wav)", "22050 Hz", "1 Channel Mono", "256 kbps", second + QStringLiteral("/c.wav")},
    };
    for (int row = 0; row < 2; ++row) {
        const kesto::joblist::JobRecord& record = window->jobList().job(row).record;
        QCOMPARE(record.profileName(), QLatin1String(expected[row].profile));
        QCOMPARE(record.sampleRateText(), QLatin1String(expected[row].sampleRate));
        QCOMPARE(record.channelsText(), QLatin1String(expected[row].channels));
        QCOMPARE(record.bitRateText(), QLatin1String(expected[row].bitRate));
        QCOMPARE(record.outputPath(), expected[row].output);
    }

    // Converted as named.
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    // One signal is expected for the whole batch of two jobs, not one for each.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kEventTimeoutMs);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn), QStringList({"100%", "100%"}));
    // Looks into the written files themselves: the records could hold the right texts while the
    // converter was given other values.
    const kesto::test::MediaFacts mp3 = kesto::test::inspectMedia(expected[0].output.toStdString());
    QVERIFY(mp3.readable);
    QCOMPARE(QString::fromStdString(mp3.codec), QStringLiteral("mp3"));
    QCOMPARE(mp3.sampleRate, 44100);
    QCOMPARE(mp3.channels, 2);
    const kesto::test::MediaFacts wav = kesto::test::inspectMedia(expected[1].output.toStdString());
    QVERIFY(wav.readable);
    QCOMPARE(QString::fromStdString(wav.codec), QStringLiteral("pcm_s16le"));
    QCOMPARE(wav.sampleRate, 22050);
    QCOMPARE(wav.channels, 1);

    // The home is shared with later slots, so the profile file and the source made here are
    // removed.
    c.profileBox->setCurrentIndex(0);
    QFile::remove(window->paths().userProfileListFile);
    QFile::remove(slow.path());
}

void WindowJobListTest::longNamesAreCutInTheMiddleAndStatusStaysInView()
{
    // 8 characters, 183 and 5 make 196, and the extension brings the name to 200, long enough to
    // push the other columns out of view if the column grew with it.
    const QString stem = QStringLiteral("Holiday ") + QString(183, u'x') + QStringLiteral(" 2019");
    QCOMPARE(stem.size() + 4, 200);
    const QString longName = stem + QStringLiteral(".flv");
    // copy fails when the file is already there, and that is accepted as well.
    QVERIFY(QFile::copy(media("a.flv"), media(longName)) || QFile::exists(media(longName)));
    auto window = windowWithJobs({"a.flv", longName});
    QVERIFY(window);
    QTableView* view = window->controls().listview;

    // Every column lies within the list, Status last, and nothing scrolls sideways. The columns are
    // sized after the rows came (a queued step and the header's own delayed layout): wait for that.
    const QHeaderView* header = view->horizontalHeader();
    // Walks the columns from the left and asks that each begins where the last one ended. Widths
    // of 100 and 80 put the third at 180. A column moved out of order or scrolled away breaks the
    // chain.
    const auto columnsFit = [&] {
        int end = 0;
        for (int column = 0; column < JobList::ColumnCount; ++column) {
            if (header->sectionViewportPosition(column) != end)
                return false;
            end += header->sectionSize(column);
        }
        return end <= view->viewport()->width() && view->horizontalScrollBar()->maximum() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(columnsFit(), kEventTimeoutMs);
    // Read after the wait, as the viewport can still change while the layout settles.
    const int width = view->viewport()->width();
    int left = 0;
    // Goes through the same positions again with separate checks, so that a failure names the
    // column or the values and not just a false result.
    for (int column = 0; column < JobList::ColumnCount; ++column) {
        QCOMPARE(header->sectionViewportPosition(column), left);
        QVERIFY2(header->sectionSize(column) >= 40, qPrintable(QString::number(column)));
        left += header->sectionSize(column);
    }
    QVERIFY2(left <= width, qPrintable(QStringLiteral("%1 > %2").arg(left).arg(width)));
    QCOMPARE(header->sectionSize(JobList::StatusColumn), 60);
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    // The header reads "Status" whole.
    QVERIFY(header->fontMetrics().horizontalAdvance(QStringLiteral("Status")) + 12 <= 60);

    // Long names show their start and their end; the tooltip holds the whole name, in lines that
    // fit: under the mouse, as the X server moves it, the tooltip lies within the screen.
    const QModelIndex source = window->jobList().index(1, JobList::SourceColumn);
    const QModelIndex destination = window->jobList().index(1, JobList::DestinationColumn);
    QCOMPARE(view->textElideMode(), Qt::ElideMiddle);
    // Takes its text by value because remove changes the string. Only the line breaks put in for
    // wrapping are taken out, so the rest must match to the letter.
    const auto unwrapped = [](QString text) { return text.remove(u'\n'); };
    QCOMPARE(unwrapped(source.data(Qt::ToolTipRole).toString()), media(longName));
    QCOMPARE(unwrapped(destination.data(Qt::ToolTipRole).toString()), stem + QStringLiteral(".mp3"));
    // Qt shows tooltips for widgets in the active window, so hovering before that could wait in
    // vain.
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs));
    for (const QModelIndex& cell : {source, destination}) {
        const QPoint at = view->viewport()->mapToGlobal(view->visualRect(cell).center());
        // Two moves, 2 pixels apart, make sure the pointer really moves into place even if it was
        // already resting on the spot.
        QVERIFY(kesto::test::moveOnX(at + QPoint(-2, 0)) && kesto::test::moveOnX(at));
        const auto shownTip = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // QTipLabel is a private class of Qt, so it can be recognised only by its class
                // name among the top-level widgets.
                if (widget->inherits("QTipLabel") && widget->isVisible())
                    return widget;
            }
            // The cast gives both returns the same type, without which the lambda's return type
            // could not be deduced.
            return static_cast<QWidget*>(nullptr);
        };
        // The text is compared too, so a tip still showing for the other cell does not end the
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(shownTip() != nullptr && QToolTip::text() == cell.data(Qt::ToolTipRole).toString(),
                                 kEventTimeoutMs);
        const QRect screen = window->screen()->geometry();
        QVERIFY2(screen.contains(shownTip()->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shownTip()->x()).arg(shownTip()->y())
                                .arg(shownTip()->width()).arg(shownTip()->height())));
        // Hidden so that the next round, or the screenshot, does not find this tip still up.
        QToolTip::hideText();
    }
    kesto::test::saveScreenshot(window.get(), QStringLiteral("job-list-long-name"));
}

// The runner fills g_home and runs the slots, and its result becomes the exit code that tells the
// caller whether they passed.
int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<WindowJobListTest>(argc, argv, g_home);
}

#include "window_job_list_gui_test.moc"
