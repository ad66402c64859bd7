// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the main window: Delete and Ctrl+O, a visible frame on the focused control, and
// Esc as Cancel in the program's dialogs. Sources are real media probed by the real topDecoder.
#include "app/main_window.h"
#include "app/picture_button.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "preview/preview_controller.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"
#include "support/x_typing.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

using kesto::joblist::JobList;
using kesto::test::kEventTimeoutMs;
using kesto::test::typeOnX;
using kesto::ui::MainWindow;

namespace {

// main hands this to runInTemporaryHome; no test here reads it.
kesto::test::TemporaryHome* g_home = nullptr;

// The controls of window that Tab can reach now, as Qt's focus chain orders them from first.
QList<QWidget*> tabStops(QWidget* window, QWidget* first)
{
    QList<QWidget*> stops;
    QWidget* at = first;
    do {
        // The focus policy is a set of bits, so controls that also take clicks or the wheel pass
        // the test. The comparison of at->window() drops widgets that belong to another top-level
        // window, such as a popup, though they may sit in the same chain.
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(window) && at->isEnabled() && at->window() == window)
            stops << at;
        // The chain is a ring, so the walk ends when it is back at first. That widget is tested
        // like the others and, if it passes, heads the result.
        at = at->nextInFocusChain();
    } while (at != first);
    return stops;
}

QStringList namesOf(const QList<QWidget*>& widgets)
{
    // Comparing names instead of pointers lets a failed QCOMPARE print something readable.
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

}  // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void deleteRemovesTheChosenJobWhileRemoveIsEnabled();
    void controlORunsTheAddDialog();
    void focusedControlShowsAFrame();
    void tabAndShiftTabPassThroughEveryControl();
    void arrowKeysChooseTheJobAsAPressDoes();
    void escapeClosesEachDialogAsCancel_data();
    void escapeClosesEachDialogAsCancel();

private:
    // Returns null when a step fails, because QVERIFY can only be used in a function returning
    // void. Each caller therefore checks the pointer before using it.
    std::unique_ptr<MainWindow> activeWindowWithJobs();
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }

    QTemporaryDir m_media;
};

void WindowKeysTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("a.flv"), 4.0));
    // The copies differ only in name, which is enough to tell the three jobs apart in the list.
    QVERIFY(QFile::copy(media("a.flv"), media("b.flv")));
    QVERIFY(QFile::copy(media("a.flv"), media("c.flv")));
}

std::unique_ptr<MainWindow> WindowKeysTest::activeWindowWithJobs()
{
    auto window = kesto::test::shownWindow();
    // Waits for activation first, since a widget only has the keyboard focus while its window is
    // active.
    if (!window || !QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs))
        return nullptr;
    if (!kesto::test::addFilesAndWait(*window, {media("a.flv"), media("b.flv"), media("c.flv")}))
        return nullptr;
    return window;
}

void WindowKeysTest::deleteRemovesTheChosenJobWhileRemoveIsEnabled()
{
    auto window = activeWindowWithJobs();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    QCOMPARE(jobs.count(), 3);

    kesto::test::pressCell(c.listview, 1, JobList::SourceColumn);
    QVERIFY(c.listview->hasFocus());
    // Row 1 is b.flv, so a.flv and c.flv must remain, in that order.
    QTest::keyClick(c.listview, Qt::Key_Delete);
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::SourceColumn), QStringList({"a.flv", "c.flv"}));

    // While Remove is disabled (a batch runs) Delete does nothing either.
    c.delBtn->setEnabled(false);
    // A row is chosen again, so that the unchanged count is due to the disabled button and not to
    // an empty selection.
    kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    QTest::keyClick(c.listview, Qt::Key_Delete);
    QCOMPARE(jobs.count(), 2);
    c.delBtn->setEnabled(true);

    // Delete while a name is being edited edits the name.
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    // Waits for the editor to show and take the focus; until then the key would not be its to
    // handle.
    QTRY_VERIFY(c.listEdit->isVisible() && c.listEdit->hasFocus());
    // With the cursor in front, Delete takes one character: "a.mp3" becomes ".mp3", while the job
    // count stays at 2.
    c.listEdit->setCursorPosition(0);
    QTest::keyClick(c.listEdit, Qt::Key_Delete);
    QCOMPARE(jobs.count(), 2);
    QCOMPARE(c.listEdit->text(), QStringLiteral(".mp3"));
}

void WindowKeysTest::controlORunsTheAddDialog()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window && QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs));
    bool shown = false;
    // Set up before the key press, because the dialog runs inside it; watch is kept in a variable
    // so that it lasts until then.
    const auto watch = kesto::test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    // Sent to the destination box and not to the window, so the shortcut has to work from within a
    // text field.
    QTest::keyClick(window->controls().pathdir, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(shown);
    // The dialog was rejected, so no file was added and the list stays hidden.
    QVERIFY(!window->controls().listview->isVisible());
}

void WindowKeysTest::focusedControlShowsAFrame()
{
    auto window = activeWindowWithJobs();
    QVERIFY(window);
    const auto& c = window->controls();
    // A disabled widget does not accept the focus, and no job has been pressed here that would
    // enable the seek bar.
    c.TrackBar1->setEnabled(true);
    QWidget* const controls[] = {c.listview,  c.mUpBtn,     c.delBtn,    c.profileBox, c.AQualityBtn, c.pathdir,
                                 c.browseBtn, c.OpenBtn,    c.afterDoneBox, c.TrackBar1, c.addButton, c.settingBtn,
                                 c.logBtn,    c.startButton};
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(name));
        // Clear holds the focus while each "before" picture is taken, which is why it is not in
        // the array itself. The Tab reason is given because some styles draw a focus frame only
        // when the focus came from the keyboard.
        c.clearBtn->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(c.clearBtn->hasFocus());
        const QImage before = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY2(control->hasFocus(), qPrintable(name));
        const QImage focused = control->grab().toImage();
        // The grabs are compared whole, so a difference in any pixel counts as a visible change.
        QVERIFY2(focused != before, qPrintable(name + QStringLiteral(" looks the same with the focus")));
        if (control == c.addButton || control == c.delBtn)
            kesto::test::saveScreenshot(window.get(), QStringLiteral("focus-") + name);
    }
}

void WindowKeysTest::tabAndShiftTabPassThroughEveryControl()
{
    auto window = activeWindowWithJobs();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    kesto::test::pressCell(c.listview, 1, JobList::SourceColumn);  // the seek bar and Play are enabled too
    QVERIFY(c.listview->hasFocus());
    const QString chosen = window->preview().previewSource();
    QCOMPARE(chosen, jobs.record(1).sourcePath);

    const QList<QWidget*> stops = tabStops(window.get(), c.listview);
    // tabStops leaves out whatever Tab cannot reach, so a control that lost its Tab focus would
    // vanish from the expected order and the walks would still match. Naming the main controls
    // here closes that gap. The casts give the braced list one element type.
    for (QWidget* control : {static_cast<QWidget*>(c.mUpBtn), static_cast<QWidget*>(c.mDownBtn),
                             static_cast<QWidget*>(c.delBtn), static_cast<QWidget*>(c.clearBtn),
                             static_cast<QWidget*>(c.previewBtn), static_cast<QWidget*>(c.TrackBar1),
                             static_cast<QWidget*>(c.profileBox), static_cast<QWidget*>(c.pathdir),
                             static_cast<QWidget*>(c.startButton), static_cast<QWidget*>(c.addButton)})
        QVERIFY2(stops.contains(control), qPrintable(control->objectName()));

    // Tab visits every control once, the list as one stop, and comes back to the list; Shift+Tab
    // goes the same way back. The list's selection and the preview stay as they were.
    const auto walk = [&](const QString& key) {
        QList<QWidget*> visited;
        for (int step = 0; step < stops.size(); ++step) {
            // Remembered before the key is typed, because the key arrives through X and the focus
            // moves some time later.
            QWidget* from = QApplication::focusWidget();
            if (!typeOnX(key))
                return QList<QWidget*>();
            // If the focus does not move in time the walk stops early, and the shorter list then
            // fails the comparison with the expected one.
            if (!QTest::qWaitFor([from] { return QApplication::focusWidget() != from; }, kEventTimeoutMs))
                break;
            visited << QApplication::focusWidget();
        }
        return visited;
    };
    // With stops list, A, B the walk forward is expected to give A, B, list: the start is not
    // recorded until Tab returns to it.
    QList<QWidget*> forward = stops.mid(1);
    forward << c.listview;
    QCOMPARE(namesOf(walk(QStringLiteral("Tab"))), namesOf(forward));
    // For the same stops this gives B, A and then the list; rend() - 1 leaves out the first stop,
    // which is appended as the last one reached.
    QList<QWidget*> back(stops.rbegin(), stops.rend() - 1);
    back << c.listview;
    // Relies on the first walk having ended on the list, as both expected orders start from there.
    QCOMPARE(namesOf(walk(QStringLiteral("shift+Tab"))), namesOf(back));
    QCOMPARE(jobs.selectedRows(), std::vector<int>({1}));
    QCOMPARE(window->preview().previewSource(), chosen);
    kesto::test::saveScreenshot(window.get(), QStringLiteral("tab-back-to-the-list"));
}

void WindowKeysTest::arrowKeysChooseTheJobAsAPressDoes()
{
    auto window = activeWindowWithJobs();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    QCOMPARE(window->preview().previewSource(), jobs.record(0).sourcePath);

    // A key that selects a row chooses that job: the preview shows it, and the commands act on it.
    // Ctrl+Up only moves the current row: the job is chosen when Ctrl+Space selects it.
    struct Step {
        const char* keys;
        int row;
    };
    // Each step continues from the row the one before left: from 0 to 1, 2, back to 1, then 0.
    // Reordering the steps would change the expected rows.
    for (const Step step : {Step{"Down", 1}, Step{"Down", 2}, Step{"Up", 1}, Step{"ctrl+Up ctrl+space", 0}}) {
        QVERIFY(typeOnX(QString::fromLatin1(step.keys)));
        // Typed keys are handled later, so this waits for the preview to change; the plain checks
        // after it depend on that.
        QTRY_COMPARE_WITH_TIMEOUT(window->preview().previewSource(), jobs.record(step.row).sourcePath, kEventTimeoutMs);
        QCOMPARE(jobs.selectedJob(), step.row);
        QCOMPARE(c.videoNamelabel->toolTip(), jobs.record(step.row).sourcePath);
        QVERIFY(c.TrackBar1->isEnabled() && c.previewBtn->isEnabled());
    }
}

void WindowKeysTest::escapeClosesEachDialogAsCancel_data()
{
    QTest::addColumn<QString>("button");
    // The second value is the button's object name, by which the test looks it up in the window.
    QTest::newRow("Trim") << QStringLiteral("trimBtn");
    QTest::newRow("Effect") << QStringLiteral("effectBtn");
    QTest::newRow("Advanced Profile Settings") << QStringLiteral("settingBtn");
    QTest::newRow("About") << QStringLiteral("aboutBtn");
}

void WindowKeysTest::escapeClosesEachDialogAsCancel()
{
    QFETCH(QString, button);
    auto window = activeWindowWithJobs();
    QVERIFY(window);
    JobList& jobs = window->jobList();
    jobs.select(0);
    // A copy and not a reference, since it has to keep the values from before the dialog ran.
    const kesto::joblist::JobRecord before = jobs.job(0).record;

    bool closed = false;
    // Neither Accepted (1) nor Rejected (0), so a dialog that was never seen cannot pass as
    // cancelled.
    int result = -1;
    const auto watch = kesto::test::whenShown<QDialog>([&](QDialog* dialog) {
        // The key goes where the user's would: to the focused control, once the dialog has the focus.
        QVERIFY(QTest::qWaitForWindowActive(dialog, kEventTimeoutMs));
        QWidget* focus = QApplication::focusWidget();
        // Falls back to the dialog itself when nothing has the focus or the focused widget belongs
        // to another window.
        QTest::keyClick(focus != nullptr && focus->window() == dialog ? focus : dialog, Qt::Key_Escape);
        closed = !dialog->isVisible();
        result = dialog->result();
    });
    auto* opener = window->findChild<QAbstractButton*>(button);
    QVERIFY(opener != nullptr);
    // Returns only after the dialog has closed, so the watcher above must already be in place and
    // has run by the next line.
    QTest::mouseClick(opener, Qt::LeftButton);
    QVERIFY(closed);  // the click came back from the dialog's exec()
    QCOMPARE(result, int(QDialog::Rejected));
    const kesto::joblist::JobRecord& after = jobs.job(0).record;
    // Trim, volume and bit rate are values these dialogs could alter, so after Esc they must equal
    // the copy.
    QCOMPARE(after.trimStart, before.trimStart);
    QCOMPARE(after.trimLength, before.trimLength);
    QCOMPARE(after.volumePercent, before.volumePercent);
    QCOMPARE(after.bitRateText(), before.bitRateText());
}

int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<WindowKeysTest>(argc, argv, g_home);
}

#include "window_keys_gui_test.moc"
