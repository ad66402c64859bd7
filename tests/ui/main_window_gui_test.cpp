// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/time_text.h"
#include "auxiliary/log_window.h"
#include "joblist/job_list.h"
#include "support/event_wait.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using kesto::ui::MainWindow;

namespace {

// Null until main passes it to runInTemporaryHome. The tests use it without a null check, so they
// can only run inside that call.
kesto::test::TemporaryHome* g_home = nullptr;

// Answers the next message box that opens with a button and remembers what it showed; stops
// watching when it goes out of scope.
class BoxAnswerer {
public:
    // Create it before the action that opens the box. A modal box runs its own event loop inside
    // the click that caused it, so the test's next statement is not reached until the box is
    // answered; the timer still fires in that loop and does so.
    explicit BoxAnswerer(QMessageBox::StandardButton button) : m_button(button)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    // The other public fields mean something only once this is true.
    bool seen = false;
    QString text;
    QPoint topLeft;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    // Runs every 10 ms until a box is found. It takes the first visible message box among the
    // top-level widgets, whoever opened it, so no other box should be open at the time.
    void answer()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            // Everything is copied out before the click, since the click closes the box and its
            // owner may then destroy it.
            seen = true;
            text = box->text();
            topLeft = box->frameGeometry().topLeft();
            defaultButton = box->standardButton(box->defaultButton());
            // Stopped before the click, so one answerer handles one box. A box opened as a result
            // of the click needs another answerer.
            m_timer.stop();
            // The box must offer the chosen button, because button() returns null for one it does
            // not have.
            box->button(m_button)->click();
            return;
        }
    }

    QMessageBox::StandardButton m_button;
    QTimer m_timer;
};

// Gives a window that has been through its creation steps but is not shown. Hooks set on it
// afterwards come too late for those steps, so creationStepsRunInOrder builds its window by hand.
std::unique_ptr<MainWindow> createdWindow()
{
    auto window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    window->runCreationSteps();
    return window;
}

// Fills a list row with texts made from the name: "first" gives first.flv, first.mp3 and the
// source path /videos/first.flv. No file is created.
kesto::joblist::Job sampleJob(const QString& name)
{
    kesto::joblist::Job job;
    job.caption = name + QStringLiteral(".flv");
    job.fileSizeText = QStringLiteral("12 MB");
    job.durationText = QStringLiteral("00:03:25");
    job.destination = name + QStringLiteral(".mp3");
    job.status = QStringLiteral("ready");
    job.record.sourcePath = QStringLiteral("/videos/") + job.caption;
    return job;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. The rows of the control table
// share one shown window in m_shown; the other tests that need a MainWindow build their own, so
// hooks, jobs and moves made in one do not reach the next.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsHaveTheirTextsAndStates_data();
    void controlsHaveTheirTextsAndStates();
    void listsHaveTheirItems();
    void userProfilesFollowTheBuiltInOne();
    void windowIsBorderlessAndRounded();
    void toolCaptionsLieInTheirButtons();
    void listViewSettings();
    void listViewShowsOnlyWithJobs();
    void creationStepsRunInOrder();
    void closeWhileIdleAsksNothing();
    void closeWhileConverting_data();
    void closeWhileConverting();
    void teardownRunsOnce();
    void backgroundDragsTheWindow();
    void wakeUpRestoresAndFocuses();
    void conversionErrorIsReportedAndProgramGoesOn();
    // Qt Test calls this after the last test, while the application object still exists. Widgets
    // have to be destroyed before it, and main's test object might outlive it.
    void cleanupTestCase() { m_shown.reset(); }

private:
    std::unique_ptr<MainWindow> m_shown;  // one window for the table of controls
};

// One row for each control in its state after creation, with no jobs in the list. The spaces
// inside the texts count, since they are compared exactly.
void MainWindowTest::controlsHaveTheirTextsAndStates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");

    // The first argument is both the row's name in the test output and the object name used to
    // find the control.
    const auto row = [](const char* name, const char* text, const char* hint, bool enabled, bool visible) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text) << QString::fromLatin1(hint)
                            << enabled << visible;
    };
    row("appLabel", "KESTO FLV to MP3 Converter", "", true, true);
    row("addButton", "", "add  movies", true, true);
    row("addLabel", "Add", "", true, true);
    row("trimBtn", "", "select  start time  and end  time", false, true);
    // The label is a child of its button, and Qt disables children together with their parent, so
    // both rows expect the same state.
    row("trimLabel", "Trim", "", false, true);
    row("effectBtn", "", "", false, true);
    row("effectLabel", "Effect", "", false, true);
    row("aboutBtn", "", "", true, true);
    row("aboutLabel", "About", "", true, true);
    row("helpBtn", "", "what can I help you?", true, true);
    row("helpLabel", "Help", "", true, true);
    row("minBtn", "", "", true, true);
    row("closeBtn", "", "", true, true);
    // Hidden as long as there are no jobs; listViewShowsOnlyWithJobs covers the change.
    row("listview", "", "", true, false);
    row("mUpBtn", "  Move Up", "", true, true);
    row("mDownBtn", "    MoveDown", "", true, true);
    row("delBtn", "     Remove", "", true, true);
    row("clearBtn", "Clear", "", true, true);
    row("listEdit", " ", "", true, false);
    row("videoNamelabel", "Preview the source file", "", true, true);
    row("playpanel", "", "", true, true);
    row("pretimeLabel", "00:00:00 / 00:00:00", "", true, true);
    row("moveEdit", "00:00:00", "", true, false);
    row("TrackBar1", "", "", false, true);
    row("previewBtn", "", "Play", false, true);
    // Takes the same place as previewBtn, so only one of the two is visible at a time; here it is
    // previewBtn.
    row("pauseBtn", "", "Pause", false, false);
    row("stopBtn", "", "Stop", false, true);
    row("Label10", "Profile:", "", true, true);
    row("profileBox", "MP3 - MPEG Layer-3(*.mp3)", "", true, true);
    row("Label2", "Audio Quality:", "", true, true);
    // A combo box in spite of its name, so the text is that of the selected item.
    row("AQualityBtn", "Normal", "", true, true);
    row("settingBtn", "", "Advanced Profile Settings", true, true);
    row("Label13", "Destination:", "", true, true);
    row("browseBtn", "Browse", "", true, true);
    row("OpenBtn", "Open", "", true, true);
    row("Label14", "After  Done :", "", true, true);
    row("afterDoneBox", "No Action", "", true, true);
    row("ProgressBar1", "", "", true, true);
    row("progressEdit", "Please   add   file(s)", "", true, true);
    row("logBtn", "", "View Log", true, true);
    row("startButton", "", "", false, true);
    row("suiImagePanel1", "", "", true, true);
    row("listPanel", "", "", true, true);
    row("suiImageButton2", "", "", true, true);
    row("suiImageButton3", "", "", true, true);
    row("suiImageButton4", "", "", true, true);
}

void MainWindowTest::controlsHaveTheirTextsAndStates()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);

    // Built by whichever row runs first, so a single row can also be run alone. Later rows reuse
    // the window and must leave it unchanged.
    if (!m_shown) {
        m_shown = createdWindow();
        m_shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_shown.get()));
    }
    MainWindow* window = m_shown.get();
    // The search goes through all levels of children, so a control is found in whichever panel it
    // lies.
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));

    // Each kind of widget keeps its text in a different place. A widget of another kind, such as
    // the slider or a panel, counts as having no text.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        shown = edit->text();
    else if (auto* box = qobject_cast<QComboBox*>(control))
        shown = box->currentText();
    QCOMPARE(shown, text);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->isEnabled(), enabled);
    // isVisibleTo() tells whether the control would show whenever the window does. A control fails
    // it if it, or a parent between it and the window, is hidden.
    QCOMPARE(control->isVisibleTo(window), visible);
}

// Covers what the table of controls cannot hold: the items of the lists, ranges, sizes and the
// layout of controls that overlap.
void MainWindowTest::listsHaveTheirItems()
{
    const auto window = createdWindow();
    const auto& c = window->controls();
    const auto items = [](const QComboBox* box) {
        QStringList result;
        for (int i = 0; i < box->count(); ++i)
            result << box->itemText(i);
        return result;
    };
    QCOMPARE(items(c.AQualityBtn), QStringList({"High", "Normal", "Low"}));
    QCOMPARE(items(c.afterDoneBox), QStringList({"No Action", "Browse Output", "Turn Off", "Hibernate", "Stand By"}));
    // Only the first profile is compared here, since profiles from the user's own file may follow
    // it.
    QCOMPARE(c.profileBox->itemText(0), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    QCOMPARE(c.profileBox->currentIndex(), 0);
    QCOMPARE(c.profileBox->maxVisibleItems(), 20);
    for (const QComboBox* box : {c.profileBox, c.AQualityBtn, c.afterDoneBox})
        QVERIFY(!box->isEditable());

    QCOMPARE(c.TrackBar1->minimum(), 0);
    QCOMPARE(c.TrackBar1->maximum(), 100);
    QCOMPARE(c.TrackBar1->value(), 0);
    QCOMPARE(c.TrackBar1->singleStep(), 10);
    // Equal to the single step, so a click beside the slider's handle moves it as far as an arrow
    // key does: 10 of 100.
    QCOMPARE(c.TrackBar1->pageStep(), 10);
    QCOMPARE(c.ProgressBar1->minimum(), 0);
    QCOMPARE(c.ProgressBar1->maximum(), 100);
    QCOMPARE(c.ProgressBar1->value(), 0);
    QVERIFY(!c.ProgressBar1->isTextVisible());
    QCOMPARE(c.Timer1->interval(), 100);
    QVERIFY(!c.Timer1->isActive());
    // The default destination lies in the temporary home, so this also shows that the window does
    // not use the real one.
    QCOMPARE(c.pathdir->text(), g_home->home() + QStringLiteral("/KESTO"));
    QCOMPARE(c.startButton->size(), QSize(172, 98));
    QCOMPARE(c.playpanel->size(), QSize(263, 196));
    // The attribute gives the panel a system window of its own instead of a share in its parent's.
    QVERIFY(c.playpanel->testAttribute(Qt::WA_NativeWindow));
    QCOMPARE(c.pauseBtn->geometry(), c.previewBtn->geometry());
    // The progress prompt lies over the progress bar's left end.
    QVERIFY(c.ProgressBar1->geometry().contains(c.progressEdit->geometry().topLeft() + QPoint(1, 1)));
}

void MainWindowTest::userProfilesFollowTheBuiltInOne()
{
    const QString folder = g_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter/profile");
    // The folder and file must exist before the window is created, because the profile box is
    // filled during the creation steps.
    QVERIFY(QDir().mkpath(folder));
    QFile list(folder + QStringLiteral("/userprofile.ini"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The section names become the items, in file order; the keys below them do not appear in the
    // box.
    list.write("[My MP3(*.mp3)]\r\nAC=2 Channels Stereo\r\n[Speech(*.ogg)]\r\nASR=22050 Hz\r\n");
    list.close();

    const auto window = createdWindow();
    // Removed as soon as it has been read and before the checks. A failing check leaves the
    // function at once, and a file left behind would add profiles to the windows of later tests.
    list.remove();
    const QComboBox* box = window->controls().profileBox;
    // The built-in profile and the two sections of the file.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    QCOMPARE(box->itemText(1), QStringLiteral("My MP3(*.mp3)"));
    QCOMPARE(box->itemText(2), QStringLiteral("Speech(*.ogg)"));
    QCOMPARE(box->currentIndex(), 0);
}

void MainWindowTest::windowIsBorderlessAndRounded()
{
    const auto window = createdWindow();
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->size(), QSize(795, 562));
    // Equal limits keep the window from being resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->controls().suiImagePanel1->geometry(), window->rect());

    const QRegion mask = window->mask();
    // The window is 795 by 562, so its last pixel is at 794, 561. The four outermost pixels must
    // be cut off.
    for (const QPoint corner : {QPoint(0, 0), QPoint(794, 0), QPoint(0, 561), QPoint(794, 561)})
        QVERIFY2(!mask.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    // The first two points lie 7 pixels in from opposite corners (794 - 7 = 787, 561 - 7 = 554)
    // and limit how much the rounding may cut. The next two lie on the top and left edges, which
    // must stay whole between the corners.
    for (const QPoint inside : {QPoint(7, 7), QPoint(787, 554), QPoint(397, 0), QPoint(0, 280), QPoint(400, 300)})
        QVERIFY2(mask.contains(inside), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
}

void MainWindowTest::toolCaptionsLieInTheirButtons()
{
    const auto window = createdWindow();
    const auto& c = window->controls();
    const std::pair<QLabel*, QWidget*> pairs[] = {{c.addLabel, c.addButton},
                                                  {c.trimLabel, c.trimBtn},
                                                  {c.effectLabel, c.effectBtn},
                                                  {c.aboutLabel, c.aboutBtn},
                                                  {c.helpLabel, c.helpBtn}};
    for (const auto& [label, button] : pairs) {
        // With the button as parent, the position checked next is relative to the button, and the
        // caption moves with it.
        QCOMPARE(label->parentWidget(), button);
        QCOMPARE(label->pos(), QPoint(20, 42));
        QCOMPARE(button->children().constLast(), label);  // in front of the picture
        QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));  // clicks reach the button
    }
    for (QWidget* button : {c.addButton, c.trimBtn, c.effectBtn, c.aboutBtn})
        QCOMPARE(button->size(), QSize(63, 61));
    // This button is 3 pixels narrower than the other four.
    QCOMPARE(c.helpBtn->size(), QSize(60, 61));
}

void MainWindowTest::listViewSettings()
{
    const auto window = createdWindow();
    QTableView* view = window->controls().listview;
    // The view shows the window's own job list and shares its selection model, so a selection made
    // through the list and one made in the view are the same.
    QCOMPARE(view->model(), &window->jobList());
    QCOMPARE(view->selectionModel(), window->jobList().selectionModel());
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view->showGrid());
    // These two names stand for the view's own scroll bars, not for separate widgets.
    QCOMPARE(window->controls().suiScrollBar1, view->verticalScrollBar());
    QCOMPARE(window->controls().suiScrollBar2, view->horizontalScrollBar());

    QHeaderView* header = view->horizontalHeader();
    QCOMPARE(header->count(), 5);
    const QStringList titles = {"Source", "File Size", "Duration", "Destination", "Status"};
    // The titles come from the model, not from the header widget.
    for (int column = 0; column < 5; ++column)
        QCOMPARE(window->jobList().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), titles[column]);
    // "Source" takes the width the others leave; the list never scrolls sideways.
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
    // Sized by its contents, so no fixed width is checked for it, unlike for the three columns
    // after it.
    QCOMPARE(header->sectionResizeMode(1), QHeaderView::ResizeToContents);
    QCOMPARE(view->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(header->sectionSize(2), 80);
    QCOMPARE(header->sectionSize(3), 120);
    QCOMPARE(header->sectionSize(4), 60);

    // The selection keeps its colour when the list loses the focus.
    const QPalette palette = view->palette();
    // Qt picks colours from the Inactive group when the window is not the active one; equal
    // entries keep the selected rows looking the same.
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));
}

void MainWindowTest::listViewShowsOnlyWithJobs()
{
    const auto window = createdWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTableView* view = window->controls().listview;
    QVERIFY(!view->isVisible());
    window->jobList().addJob(sampleJob(QStringLiteral("first")));
    window->jobList().addJob(sampleJob(QStringLiteral("second")));
    // Checked without waiting: the list must appear within the addJob() call, not in a later
    // event.
    QVERIFY(view->isVisible());
    // Removes one of the two jobs. The view has to stay, since it hides only when the last job is
    // gone.
    window->jobList().select(0);
    window->jobList().removeSelectedJobs();
    QVERIFY(view->isVisible());
    window->jobList().clearJobs();
    QVERIFY(!view->isVisible());
}

// Each hook records its name and checks how far the window has got at that moment, so the test
// covers the steps between the hooks as well. The window is built by hand because the hooks must
// be set before runCreationSteps().
void MainWindowTest::creationStepsRunInOrder()
{
    MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    QStringList steps;
    QString destinationAtHistoryLoad;
    auto& hooks = window.hooks();
    // Comes before the controls are shown. A failed QVERIFY inside a hook leaves only the hook,
    // but the test is still marked as failed.
    hooks.registerDropTargets = [&] {
        steps << QStringLiteral("drop targets");
        QVERIFY(!window.controls().appLabel->isVisibleTo(&window));
    };
    // By now the controls are shown, but adding files is still disabled.
    hooks.createToolPipes = [&] {
        steps << QStringLiteral("pipes");
        QVERIFY(window.controls().appLabel->isVisibleTo(&window));
        QVERIFY(!window.controls().addButton->isEnabled());
    };
    // Last of the three: adding is enabled and the destination field already holds the default,
    // which the check after the steps compares with paths().
    hooks.loadDestinationHistory = [&] {
        steps << QStringLiteral("history");
        QVERIFY(window.controls().addButton->isEnabled());
        destinationAtHistoryLoad = window.controls().pathdir->text();
    };
    window.runCreationSteps();
    QCOMPARE(steps, QStringList({"drop targets", "pipes", "history"}));
    QCOMPARE(destinationAtHistoryLoad, window.paths().defaultDestination);
    QVERIFY(!window.terminationRequested());
    QVERIFY(window.paths().valid);
    // The creation steps must make the profile folder on disk, not just work out its path.
    QVERIFY(QFileInfo(window.paths().profileDirectory).isDir());
    QCOMPARE(window.paths().profileDirectory,
             g_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter/profile"));
}

void MainWindowTest::closeWhileIdleAsksNothing()
{
    const auto window = createdWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList calls;
    // The hooks stand in for the real actions, so closing sends nothing to a player and ends no
    // process. isIdle is not set, and the window then counts as idle.
    window->hooks().quitPlayer = [&] { calls << QStringLiteral("Q"); };
    window->hooks().killByImageName = [&](const QString& name) { calls << name; };
    window->hooks().endConversion = [&] { calls << QStringLiteral("end conversion"); };
    // No box is expected. The answerer is here so that an unexpected one is closed and reported
    // instead of blocking the test.
    BoxAnswerer box(QMessageBox::No);
    QTest::mouseClick(window->controls().closeBtn, Qt::LeftButton);
    // Needs no waiting, because a box opened by the click would have been answered before
    // mouseClick() returned.
    QVERIFY(!box.seen);
    QCOMPARE(calls, QStringList({"Q", "topDecoder", "preview"}));
    QTRY_VERIFY(!window->isVisible());
}

void MainWindowTest::closeWhileConverting_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("No changes nothing") << QMessageBox::No << QStringList();
    // The order matters: the conversion ends first, then the player, then the two tools.
    QTest::newRow("Yes ends the conversion, the player and the tools")
        << QMessageBox::Yes << QStringList({"end conversion", "Q", "topDecoder", "preview"});
}

void MainWindowTest::closeWhileConverting()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, calls);

    const auto window = createdWindow();
    window->move(120, 90);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    bool idle = false;
    QStringList made;
    window->hooks().isIdle = [&] { return idle; };
    // Ending the conversion makes the window idle, as it would in the program, so a further look
    // at isIdle during the closing finds nothing running.
    window->hooks().endConversion = [&] {
        made << QStringLiteral("end conversion");
        idle = true;
    };
    window->hooks().quitPlayer = [&] { made << QStringLiteral("Q"); };
    window->hooks().killByImageName = [&](const QString& name) { made << name; };

    BoxAnswerer box(answer);
    QTest::mouseClick(window->controls().closeBtn, Qt::LeftButton);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("The current conversion will fail if you exit KESTO FLV to MP3 Converter now."
                                      "\r\n\r\nDo you want to continue?"));
    // The box opens at a fixed offset from the window: with the window's frame at 120, 90 it lies
    // at 430, 240. The window was moved away from the origin so that a box placed relative to the
    // screen would fail.
    QCOMPARE(box.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(box.defaultButton, QMessageBox::No);  // Enter alone keeps the conversion
    QCOMPARE(made, calls);
    QCOMPARE(idle, answer == QMessageBox::Yes);
    // Polled, as the window may close in a later event. After No it must still be there.
    QTRY_COMPARE(window->isVisible(), answer != QMessageBox::Yes);
    // Never the program's own name: it ends by closing, so that the teardown runs.
    QVERIFY(!made.contains(QStringLiteral("kesto-converter")));
}

void MainWindowTest::teardownRunsOnce()
{
    const auto window = createdWindow();
    QStringList made;
    window->hooks().killByImageName = [&](const QString& name) { made << name; };
    window->hooks().saveDestinationHistory = [&] { made << QStringLiteral("history saved"); };
    // Called twice on purpose. The list below holds each action once, so the second call must do
    // nothing; the destination history is saved last, after the tools have been ended.
    window->teardown();
    window->teardown();
    QCOMPARE(made, QStringList({"preview", "topDecoder", "history saved"}));
}

void MainWindowTest::backgroundDragsTheWindow()
{
    const auto window = createdWindow();
    window->move(100, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget* panel = window->controls().suiImagePanel1;
    const QPoint start = window->pos();

    // A press on a control is that control's, not a drag (the list panel lies on the background).
    QWidget* listPanel = window->controls().listPanel;
    // The press lands on a panel that lies above the background, and moving the mouse there must
    // leave the window where it is.
    QTest::mousePress(listPanel, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(listPanel, QPoint(90, 70));
    QTest::mouseRelease(listPanel, Qt::LeftButton, {}, QPoint(90, 70));
    QCOMPARE(window->pos(), start);

    // On the background (here in the title bar, also over the title text) the window follows the mouse.
    for (const QPoint grab : {QPoint(600, 20), QPoint(60, 18)}) {
        // Read again on each pass, since the first drag has already moved the window: from 100,
        // 100 it goes to 140, 125 and then to 180, 150.
        const QPoint before = window->pos();
        QTest::mousePress(panel, Qt::LeftButton, {}, grab);
        QTest::mouseMove(panel, grab + QPoint(40, 25));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, grab + QPoint(40, 25));
        // Waits because the window system may carry out the move only after the mouse events have
        // been handled.
        QTRY_COMPARE_WITH_TIMEOUT(window->pos(), before + QPoint(40, 25), kesto::test::kEventTimeoutMs);
    }
}

void MainWindowTest::wakeUpRestoresAndFocuses()
{
    const auto window = createdWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->showMinimized();
    // Wait for the minimized state first; otherwise the check after wakeUp() could pass on a
    // window that had never been minimized.
    QTRY_VERIFY_WITH_TIMEOUT(window->isMinimized(), kesto::test::kEventTimeoutMs);
    window->wakeUp();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isMinimized(), kesto::test::kEventTimeoutMs);
    QVERIFY(window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kesto::test::kEventTimeoutMs);
}

void MainWindowTest::conversionErrorIsReportedAndProgramGoesOn()
{
    // The test depends on this class: a plain QApplication does not turn an exception from an
    // event handler into a message box.
    auto* application = qobject_cast<kesto::ui::Application*>(qApp);
    QVERIFY(application != nullptr);
    QPushButton button(QStringLiteral("read a time"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    int handled = 0;
    // The counter shows where the handler stopped. One click adds 1 if the error ends it and would
    // add 2 if it ran through.
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&] {
        ++handled;
        // The text holds no numbers, so the conversion throws; the message must name the text that
        // could not be read.
        kesto::app::timeToSeconds(QStringLiteral("--:--:--"));
        ++handled;  // not reached: the error ends the handler
    });
    BoxAnswerer box(QMessageBox::Ok);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_VERIFY(box.seen);
    QVERIFY2(box.text.contains(QStringLiteral("--:--:--")), qPrintable(box.text));
    QCOMPARE(handled, 1);

    // The program goes on: the next event is handled as usual, and so is an error in a timer.
    BoxAnswerer again(QMessageBox::Ok);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(again.seen);
    // One more than before: the second click reached the handler and was ended by the same error.
    QCOMPARE(handled, 2);
    BoxAnswerer fromTimer(QMessageBox::Ok);
    // Thrown from a timer and not from a click, to cover the other way into a handler. The box
    // must show exactly the exception's own message.
    QTimer::singleShot(0, &button, [] { throw std::runtime_error("tick failed"); });
    QTRY_VERIFY(fromTimer.seen);
    QCOMPARE(fromTimer.text, QStringLiteral("tick failed"));
    QVERIFY(button.isVisible());
}

int main(int argc, char* argv[])
{
    // Creates the test object from the class given here and runs it in a temporary home, whose
    // pointer the tests read through g_home.
    return kesto::test::runInTemporaryHome<MainWindowTest>(argc, argv, g_home);
}

#include "main_window_gui_test.moc"
