// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the main window: Delete and Ctrl+O, a visible frame on the focused control, and
// Esc as Cancel in the program's dialogs. Sources are real media probed by the real topDecoder.
#include "app/main_window.h"
#include "app/picture_button.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

using kesto::joblist::JobList;
using kesto::test::kEventTimeoutMs;
using kesto::ui::MainWindow;

namespace {

kesto::test::TemporaryHome* g_home = nullptr;

}  // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void deleteRemovesTheChosenJobWhileRemoveIsEnabled();
    void controlORunsTheAddDialog();
    void focusedControlShowsAFrame();
    void escapeClosesEachDialogAsCancel_data();
    void escapeClosesEachDialogAsCancel();

private:
    std::unique_ptr<MainWindow> activeWindowWithJobs();
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }

    QTemporaryDir m_media;
};

void WindowKeysTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("a.flv"), 4.0));
    QVERIFY(QFile::copy(media("a.flv"), media("b.flv")));
    QVERIFY(QFile::copy(media("a.flv"), media("c.flv")));
}

std::unique_ptr<MainWindow> WindowKeysTest::activeWindowWithJobs()
{
    auto window = kesto::test::shownWindow();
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
    QTest::keyClick(c.listview, Qt::Key_Delete);
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::SourceColumn), QStringList({"a.flv", "c.flv"}));

    // While Remove is disabled (a batch runs) Delete does nothing either.
    c.delBtn->setEnabled(false);
    kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    QTest::keyClick(c.listview, Qt::Key_Delete);
    QCOMPARE(jobs.count(), 2);
    c.delBtn->setEnabled(true);

    // Delete while a name is being edited edits the name.
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->isVisible() && c.listEdit->hasFocus());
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
    const auto watch = kesto::test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    QTest::keyClick(window->controls().pathdir, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(shown);
    QVERIFY(!window->controls().listview->isVisible());
}

void WindowKeysTest::focusedControlShowsAFrame()
{
    auto window = activeWindowWithJobs();
    QVERIFY(window);
    const auto& c = window->controls();
    c.TrackBar1->setEnabled(true);
    QWidget* const controls[] = {c.listview,  c.mUpBtn,     c.delBtn,    c.profileBox, c.AQualityBtn, c.pathdir,
                                 c.browseBtn, c.OpenBtn,    c.afterDoneBox, c.TrackBar1, c.addButton, c.settingBtn,
                                 c.logBtn,    c.startButton};
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(name));
        c.clearBtn->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(c.clearBtn->hasFocus());
        const QImage before = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY2(control->hasFocus(), qPrintable(name));
        const QImage focused = control->grab().toImage();
        QVERIFY2(focused != before, qPrintable(name + QStringLiteral(" looks the same with the focus")));
        if (control == c.addButton || control == c.delBtn)
            kesto::test::saveScreenshot(window.get(), QStringLiteral("focus-") + name);
    }
}

void WindowKeysTest::escapeClosesEachDialogAsCancel_data()
{
    QTest::addColumn<QString>("button");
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
    const kesto::joblist::JobRecord before = jobs.job(0).record;

    bool closed = false;
    int result = -1;
    const auto watch = kesto::test::whenShown<QDialog>([&](QDialog* dialog) {
        // The key goes where the user's would: to the focused control, once the dialog has the focus.
        QVERIFY(QTest::qWaitForWindowActive(dialog, kEventTimeoutMs));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == dialog ? focus : dialog, Qt::Key_Escape);
        closed = !dialog->isVisible();
        result = dialog->result();
    });
    auto* opener = window->findChild<QAbstractButton*>(button);
    QVERIFY(opener != nullptr);
    QTest::mouseClick(opener, Qt::LeftButton);
    QVERIFY(closed);  // the click came back from the dialog's exec()
    QCOMPARE(result, int(QDialog::Rejected));
    const kesto::joblist::JobRecord& after = jobs.job(0).record;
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
