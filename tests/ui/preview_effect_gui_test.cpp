// SPDX-License-Identifier: GPL-3.0-or-later
// The effect dialog opened from the main window: what reaches the job, Reset, and the floating value.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "joblist/job_list.h"
#include "preview/effect_dialog.h"
#include "preview/preview_controller.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

using kesto::test::whenShown;
using kesto::ui::EffectDialog;
using kesto::ui::MainWindow;

// Drives the volume dialog through a real main window and checks what ends up in the job record. A
// test registers a handler with whenShown() first and then calls openEffect(), because the dialog
// runs inside that call: the handler works the dialog's widgets while openEffect() is still on the
// stack, and the job's volume is read once it has returned. Widgets are found by object name, so
// renaming one in the dialog breaks the lookups here. init() and cleanup() give each test its own
// window, and with it an empty job list.
class PreviewEffectTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newJobOpensAtOneHundredAndOkKeepsIt();
    void cancelAndTheCloseButtonKeepTheVolume();
    void okStoresTheSliderAndResetGoesBackToOneHundred();
    void onlyTheFirstSelectedJobGetsTheVolume();
    void refusedWithoutAChosenJob();
    void floatingValueFollowsTheThumb();

private:
    int addJob();
    int volumeOf(int row) { return m_window->jobList().record(row).volumePercent; }
    void openEffect() { m_window->preview().effectBtnClick(); }

    std::unique_ptr<MainWindow> m_window;
    // Texts passed to the controller's refuse hook, in order; emptied in init() so that a test
    // sees its own refusals alone.
    QStringList m_refusals;
};

void PreviewEffectTest::init()
{
    m_refusals.clear();
    m_window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    // Away from the screen's origin, so a dialog placed relative to the screen instead of the
    // window is noticed. With the window at 40, 30 the dialog is expected at 40 + 191 = 231 and 30
    // + 94 = 124.
    m_window->move(40, 30);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->preview().refuse = [this](const QString& text) { m_refusals << text; };
}

void PreviewEffectTest::cleanup()
{
    m_window.reset();
}

// Adds a job that leaves volumePercent at the record's default, which the tests expect to be 100,
// and returns the row that volumeOf() takes.
int PreviewEffectTest::addJob()
{
    kesto::joblist::Job job;
    job.caption = QStringLiteral("clip.flv");
    job.durationText = QStringLiteral("00:03:25");
    job.record.sourcePath = QStringLiteral("/videos/clip.flv");
    job.record.durationText = job.durationText;
    job.record.trimLength = job.durationText;
    return m_window->jobList().addJob(job);
}

void PreviewEffectTest::newJobOpensAtOneHundredAndOkKeepsIt()
{
    const int row = addJob();
    // Set by the handler: without it the test would also pass if no dialog had opened, since the
    // volume is 100 before and after.
    bool shown = false;
    const auto watch1 = whenShown<EffectDialog>([&](EffectDialog* dialog) {
        shown = true;
        QCOMPARE(dialog->objectName(), QStringLiteral("TEffectFrm"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Effect"));
        QCOMPARE(dialog->size(), QSize(413, 176));
        // Centred over the main window, 94 below its top.
        QCOMPARE(dialog->pos(), m_window->pos() + QPoint((795 - 413) / 2, 94));
        QCOMPARE(dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->value(), 100);
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    QVERIFY(shown);
    QCOMPARE(volumeOf(row), 100);
}

// Both ways out are tried with the slider moved to 250, so a value written to the job without OK
// would show up as something other than 100.
void PreviewEffectTest::cancelAndTheCloseButtonKeepTheVolume()
{
    const int row = addJob();
    const auto watch2 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(250);
        dialog->findChild<QPushButton*>(QStringLiteral("suiButton3"))->click();
    });
    openEffect();
    QCOMPARE(volumeOf(row), 100);

    const auto watch3 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(250);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    });
    openEffect();
    QCOMPARE(volumeOf(row), 100);
}

void PreviewEffectTest::okStoresTheSliderAndResetGoesBackToOneHundred()
{
    const int row = addJob();
    const auto watch4 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        // End takes a QSlider to its maximum, so this also pins the upper limit of the range at
        // 400 percent.
        QTest::keyClick(dialog->findChild<QSlider*>(QStringLiteral("TrackBar1")), Qt::Key_End);
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    QCOMPARE(volumeOf(row), 400);

    // Not a value the slider can show, so the comparison below fails if the handler never ran.
    int openedAt = -1;
    const auto watch5 = whenShown<EffectDialog>([&](EffectDialog* dialog) {
        auto* slider = dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"));
        openedAt = slider->value();
        // Reset acts on the open dialog's slider at once; the OK that follows carries the 100 into
        // the job, replacing the 400 stored before.
        dialog->findChild<QPushButton*>(QStringLiteral("suiButton4"))->click();
        QCOMPARE(slider->value(), 100);
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    QCOMPARE(openedAt, 400);
    QCOMPARE(volumeOf(row), 100);
}

// Row 0 stays unselected while rows 1 and 2 are selected together, which tells the first selected
// job apart from both the first job in the list and the last one selected.
void PreviewEffectTest::onlyTheFirstSelectedJobGetsTheVolume()
{
    addJob();
    const int first = addJob();
    const int second = addJob();
    m_window->jobList().select(first);
    m_window->jobList().select(second, false);
    const auto watch6 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(250);
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    QCOMPARE(volumeOf(0), 100);
    QCOMPARE(volumeOf(first), 250);
    QCOMPARE(volumeOf(second), 100);
}

// With two jobs and no selection there is no telling which is meant, so the dialog must not open.
// A single job is unambiguous and is taken, which also makes it the selected one.
void PreviewEffectTest::refusedWithoutAChosenJob()
{
    addJob();
    addJob();
    bool shown = false;
    const auto watch7 = whenShown<EffectDialog>([&](EffectDialog*) { shown = true; });
    // The refusal comes from within the click, where the dialog's exec() would have been.
    openEffect();
    QCOMPARE(m_refusals, QStringList{QStringLiteral("First select a file in the filelist!")});
    QVERIFY(!shown);

    // The only job is chosen without a selection.
    m_window->jobList().clearJobs();
    addJob();
    const auto watch8 = whenShown<EffectDialog>([&](EffectDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    openEffect();
    QVERIFY(shown);
    QCOMPARE(m_window->jobList().selectedJob(), 0);
}

void PreviewEffectTest::floatingValueFollowsTheThumb()
{
    addJob();
    const auto watch9 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        auto* slider = dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"));
        auto* vsize = dialog->findChild<QLabel*>(QStringLiteral("vsize"));
        // The expected x values below are relative to this parent, so the label has to stay inside
        // the group box.
        QCOMPARE(vsize->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
        // The label's left edge follows the position with an offset that depends on the range:
        // position + 12 up to 207 (207 gives 219), position - 5 from 208 to 347 (208 gives 203),
        // position - 11 from 348 (400 gives 389). The cases sit on both sides of each change.
        const struct {
            int position;
            int left;
        } cases[] = {{0, 12}, {150, 162}, {207, 219}, {208, 203}, {347, 342}, {348, 337}, {400, 389}};
        for (const auto& c : cases) {
            slider->setValue(c.position);
            QVERIFY(vsize->isVisible());
            QCOMPARE(vsize->text(), QString::number(c.position));
            QCOMPARE(vsize->x(), c.left);
        }
        // It goes when the slider loses the focus, which the dialog has once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(dialog, kesto::test::kEventTimeoutMs));
        slider->setFocus();
        QTRY_VERIFY(slider->hasFocus());
        // Any other widget that takes the focus would do; the button is not clicked, so the slider
        // keeps its value.
        dialog->findChild<QPushButton*>(QStringLiteral("suiButton4"))->setFocus();
        QTRY_VERIFY(!vsize->isVisible());
    });
    openEffect();
}

// The application object has to exist before any widget and outlive the test object. qExec()
// returns the number of failed tests, which makes the exit code 0 only when all pass.
int main(int argc, char* argv[])
{
    kesto::ui::Application application(argc, argv);
    PreviewEffectTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_effect_gui_test.moc"
