// SPDX-License-Identifier: GPL-3.0-or-later
// The power guard and the after-done actions of the main window, against dbusmock's logind on a
// private bus that stands in for the system bus.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "engine/after_done.h"
#include "engine/conversion_controller.h"
#include "engine/power_guard.h"
#include "engine/source_prober.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "support/converter_hold.h"
#include "support/event_wait.h"
#include "support/held_fifo_source.h"
#include "support/next_dialog.h"
#include "support/private_logind.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <QUrl>

#include <memory>

using kesto::test::PrivateLogind;
using kesto::ui::MainWindow;
using kesto::ui::PowerGuard;

namespace {

// A bound on waiting for the private bus and logind's stand-in, far above what a loaded machine needs.
constexpr int kWaitMs = 60000;

// Drives a real MainWindow through conversions and checks which inhibitor locks and power requests
// reach a mock logind. main starts the mock and sets this pointer before QTest::qExec, so it stays
// valid for the whole run. initTestCase makes the sources the tests share; init gives each test
// and each data row a fresh window with its guard, and cleanup destroys that window and waits
// until its locks are gone. The tests hold the converter or a source's probe at a known point,
// act, and compare logind's records with what the window showed.
PrivateLogind* g_logind = nullptr;
// Empty until initTestCase fills it from m_mediaDir, so makeSource must not run earlier: it would
// write to "/short.flv".
QString g_media;  // folder of the generated sources

// An audio-only FLV of the given length, made with the ffmpeg CLI.
QString makeSource(const QString& name, int seconds)
{
    const QString path = g_media + QLatin1Char('/') + name;
    QProcess ffmpeg;
    // The length goes into the lavfi expression, so seconds = 2 gives duration=2. -y keeps ffmpeg
    // from stopping to ask about an existing file, and -f flv sets the container whatever the
    // file's name.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=330:sample_rate=44100:duration=%1").arg(seconds),
                  QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("64k"),
                  QStringLiteral("-f"), QStringLiteral("flv"), path});
    // waitForFinished also returns false when ffmpeg could not be started, so a missing program
    // takes this path too. The null string makes initTestCase fail through its isEmpty() checks.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

// A function rather than a stored list, because the QTRY macros evaluate their expression again
// and again and must see the current state. Delay locks are left out: the idle window holds one,
// so a count of all locks would not drop to 0 after a conversion.
QList<kesto::test::MockInhibitor> blockLocks()
{
    return g_logind->inhibitors(QStringLiteral("block"));
}

// Records what the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The recorder lives as long as the test object, so init has to clear this or one row's folder
    // would count in the next.
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by its name through the handler registered in initTestCase: it must stay a slot
    // taking one QUrl, and a new name must be changed there too.
    void open(const QUrl& url) { opened << url; }
};

// Notes the power requests logind had received at the moment the window was hidden.
class HideWatcher : public QObject {
public:
    // Qt drops a destroyed QObject from the filter lists, so a watcher on a test's stack needs no
    // removal. The window must exist already.
    explicit HideWatcher(QWidget* window) { window->installEventFilter(this); }
    bool hidden = false;
    QStringList callsWhenHidden;
    std::function<void()> alsoWhenHidden;  // notes more of that moment

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt delivers the Hide event while hide() is still running, so this notes the state before
        // any code that follows the hiding. That is why an empty callsWhenHidden proves the window
        // went before the request. Only the first hiding counts; a later one must not overwrite
        // the snapshot.
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            callsWhenHidden = g_logind->powerRequests();
            if (alsoWhenHidden)
                alsoWhenHidden();
        }
        // False lets the window handle the event itself; the watcher only looks.
        return false;
    }
};

// Copied out while the box is open, since the box may be gone when the test checks. windowVisible
// starts true, so a box that was not seen cannot pass for one shown over a hidden window.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool windowVisible = true;
};

}  // namespace

// QTest runs every private slot as a test, apart from the four fixture names and the _data slots,
// which give rows to the test of the same name. Helpers such as addSource therefore belong in the
// plain private section.
class PowerGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void blockLockIsHeldExactlyWhileAConversionRuns();
    void sleepWhileIdleStopsThePreview();
    void forcedSleepDuringAConversionWarns();
    void endOfSession();
    void afterDoneActions_data();
    void afterDoneActions();
    void turnOffAfterABatchWithNothingLeftToDo();
    void batchConvertsWhatIsAddedBeforeAndDuringIt();
    void afterDoneWaitsForAnOpenQuestion_data();
    void afterDoneWaitsForAnOpenQuestion();

private:
    void addSource(const QString& path);
    void runBatch();

    std::unique_ptr<MainWindow> m_window;
    // Belongs to the window of the current test: init takes it anew, and it must not be used after
    // cleanup has reset m_window.
    PowerGuard* m_guard = nullptr;
    UrlRecorder m_urls;
    QTemporaryDir m_mediaDir;
    QString m_short;
    QString m_long;
};

void PowerGuardTest::initTestCase()
{
    QVERIFY(g_logind != nullptr);
    // The tests make the window send PowerOff, Hibernate and Suspend over the system bus, so the
    // bus is checked before the first window exists and again before each test.
    g_logind->requirePrivateSystemBus();
    QVERIFY(m_mediaDir.isValid());
    g_media = m_mediaDir.path();
    m_short = makeSource(QStringLiteral("short.flv"), 2);
    // For the tests that look at a conversion under way: 240 seconds of sound leave the job much
    // to do. The 2-second source keeps the waits for 100% short.
    m_long = makeSource(QStringLiteral("long.flv"), 240);
    QVERIFY(!m_short.isEmpty());
    QVERIFY(!m_long.isEmpty());
    // Sends file: URLs to m_urls, so that Browse Output opens no file manager on the test machine.
    // The handler counts for the whole process, hence the unset in cleanupTestCase.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void PowerGuardTest::init()
{
    g_logind->requirePrivateSystemBus();
    // The mock outlives each test, so a refuse() from one row of afterDoneActions would carry over
    // into the next one. Accepting all three methods first keeps the rows independent.
    for (const char* method : {"PowerOff", "Hibernate", "Suspend"})
        g_logind->accept(QString::fromLatin1(method));
    // Requests are counted from here, which lets a test compare the whole list with a single entry
    // and so rule out a second request.
    g_logind->clearCalls();
    m_urls.opened.clear();
    m_window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    m_window->runCreationSteps();
    m_guard = kesto::ui::bindPowerGuard(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PowerGuardTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void PowerGuardTest::cleanup()
{
    m_window.reset();
    // The mock may learn of the dropped locks only after the window is gone. Without this wait the
    // old delay lock could be counted in the next test, which expects exactly one.
    QTRY_VERIFY_WITH_TIMEOUT(g_logind->inhibitors().isEmpty(), kWaitMs);
}

void PowerGuardTest::addSource(const QString& path)
{
    // A file is probed before it gets its row, so addFiles returns early and the count is polled.
    // Returning only when the row is there lets the callers use the job at once.
    const int before = m_window->jobList().count();
    m_window->jobListController()->addFiles({path});
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobList().count(), before + 1, kWaitMs);
}

void PowerGuardTest::runBatch()
{
    // Returns while the batch is still at work, so callers wait for the status. The list must hold
    // a job, since an empty list disables Start, and no batch may be running, since the same
    // button then asks "Stop converting?".
    m_window->controls().startButton->click();
}

void PowerGuardTest::blockLockIsHeldExactlyWhileAConversionRuns()
{
    addSource(m_long);
    QVERIFY(m_window->controls().startButton->isEnabled());
    QVERIFY(blockLocks().isEmpty());
    // The sleep delay lock that lets the preview stop is there all the time.
    QCOMPARE(g_logind->inhibitors(QStringLiteral("delay")).size(), 1);

    // In place before the click, so the job cannot reach 100% and drop the lock between the checks
    // below.
    kesto::test::ConverterHold hold(*m_window, 0);
    runBatch();
    QVERIFY(m_window->controls().startButton->isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(blockLocks().size(), 1, kWaitMs);
    const auto lock = blockLocks().first();
    QCOMPARE(lock.what, QStringLiteral("sleep:shutdown"));
    // Compared to the letter, doubled blanks and spelling included;
    // forcedSleepDuringAConversionWarns expects the same sentence in its box.
    QCOMPARE(lock.why, QStringLiteral("KESTO FLV to MP3 Converter  " KESTO_VERSION " is running!\r\n\r\nNO Hiberate or Standby!"));
    QVERIFY(m_window->jobList().job(0).status != QStringLiteral("100%"));
    hold.release();

    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobList().job(0).status, QStringLiteral("100%"), 120000);
    QVERIFY(m_window->controls().startButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(blockLocks().isEmpty(), kWaitMs);
    QVERIFY(m_window->isVisible());  // No Action
    QVERIFY2(g_logind->powerRequests().isEmpty(), qPrintable(g_logind->powerRequests().join(u',')));
}

void PowerGuardTest::sleepWhileIdleStopsThePreview()
{
    const auto& c = m_window->controls();
    bool boxShown = false;
    // The order matters: the source added in the second pass stays in the list, so only the first
    // pass can see an empty one.
    for (bool withJob : {false, true}) {
        if (withJob)
            addSource(m_short);
        // An empty list disables Start, yet nothing is running.
        QCOMPARE(c.startButton->isEnabled(), withJob);
        QVERIFY(blockLocks().isEmpty());
        // No preview is played. The controls are set to look like one at 40 of 100, and the fall
        // back to 0 with stopBtn disabled shows that the stop ran. The maximum comes first because
        // a slider clamps its value to its range.
        c.TrackBar1->setEnabled(true);
        c.TrackBar1->setMaximum(100);
        c.TrackBar1->setValue(40);
        c.stopBtn->setEnabled(true);
        QPointer<QTimer> watcher = kesto::test::onNextDialog<QMessageBox>([&](QMessageBox*) { boxShown = true; });
        // PrepareForSleep carries true before the machine sleeps and false once it is awake again.
        g_logind->emitPrepareForSleep(true);
        QTRY_COMPARE_WITH_TIMEOUT(c.TrackBar1->value(), 0, kWaitMs);
        QVERIFY(!c.stopBtn->isEnabled());
        // The delay lock was dropped once the preview stopped, and comes back on waking.
        QTRY_VERIFY_WITH_TIMEOUT(g_logind->inhibitors(QStringLiteral("delay")).isEmpty(), kWaitMs);
        g_logind->emitPrepareForSleep(false);
        QTRY_COMPARE_WITH_TIMEOUT(g_logind->inhibitors(QStringLiteral("delay")).size(), 1, kWaitMs);
        // A box for the sleep would have been on screen before the program saw the waking: what a
        // handler posts comes before the later signal, and the lock is taken back in its handler.
        kesto::test::stopWaiting(watcher);
        QVERIFY(!boxShown);
    }
}

// A block lock does not rule out sleep, since logind lets a privileged caller override it. The
// signal can thus arrive in the middle of a conversion, and the mock sends it directly here.
void PowerGuardTest::forcedSleepDuringAConversionWarns()
{
    addSource(m_long);
    kesto::test::ConverterHold hold(*m_window, 0);
    runBatch();
    QTRY_COMPARE_WITH_TIMEOUT(blockLocks().size(), 1, kWaitMs);
    // Minimized first, so that seen.windowVisible, which here holds !isMinimized(), shows that the
    // warning brings the window back.
    m_window->showMinimized();

    SeenBox seen;
    kesto::test::onNextDialog<QMessageBox>([&](QMessageBox* box) {
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.windowVisible = !m_window->isMinimized();
        box->accept();
    });
    g_logind->emitPrepareForSleep(true);
    QTRY_VERIFY_WITH_TIMEOUT(seen.shown, kWaitMs);
    QCOMPARE(seen.title, QStringLiteral("System Message"));
    QCOMPARE(seen.text, QStringLiteral("KESTO FLV to MP3 Converter  " KESTO_VERSION " is running!\r\n\r\nNO Hiberate or Standby!"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QVERIFY(seen.windowVisible);
    // The conversion goes on.
    QVERIFY(m_window->controls().startButton->isBusy());
    // The lock has to outlast the warning, and a count of 1 also rules out a second one taken on
    // the way. The hold is released only afterwards, so the job's end cannot blur this check.
    QCOMPARE(blockLocks().size(), 1);
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobList().job(0).status, QStringLiteral("100%"), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(blockLocks().isEmpty(), kWaitMs);
}

void PowerGuardTest::endOfSession()
{
    addSource(m_short);
    QVERIFY(m_guard->allowEndOfSession());  // nothing runs

    // Converting still when the session asks: the converter is held.
    m_window->jobListController()->clearJobs();
    addSource(m_long);
    kesto::test::ConverterHold hold(*m_window, 0);
    runBatch();
    QTRY_COMPARE_WITH_TIMEOUT(blockLocks().size(), 1, kWaitMs);
    QVERIFY(!m_guard->allowEndOfSession(false));  // no one to ask: refused

    // Asked as the close button asks, with the same answers.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        // No has to come first, because it leaves the batch running for the second round. Yes ends
        // the batch, and nothing would be left to ask about.
        SeenBox seen;
        QMessageBox::StandardButton preset = QMessageBox::NoButton;
        kesto::test::onNextDialog<QMessageBox>([&](QMessageBox* box) {
            seen.shown = true;
            seen.text = box->text();
            preset = box->standardButton(box->defaultButton());
            box->button(answer)->click();
        });
        // The question runs its own event loop inside this call, where the handler above answers
        // it, so the answer is known on return.
        QCOMPARE(m_guard->allowEndOfSession(), answer == QMessageBox::Yes);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QString::fromLatin1(MainWindow::kExitQuestion));
        QCOMPARE(preset, QMessageBox::No);
        QCOMPARE(m_window->isIdle(), answer == QMessageBox::Yes);
    }
    // The job given up goes back to "ready" rather than keeping a part of its progress, so a later
    // batch can take it.
    QCOMPARE(m_window->jobList().job(0).status, QStringLiteral("ready"));
    QVERIFY(!m_window->controls().startButton->isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(blockLocks().isEmpty(), kWaitMs);
}

void PowerGuardTest::afterDoneActions_data()
{
    // index is the entry of afterDoneBox. An empty request means that logind must hear nothing,
    // and an empty message that no box may appear. "Turn Off refused" has a request and no
    // message: that failure is silent, while Hibernate and Stand By tell theirs.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("message");
    QTest::newRow("No Action") << 0 << false << QString() << QString();
    QTest::newRow("Browse Output") << 1 << false << QString() << QString();
    QTest::newRow("Turn Off") << 2 << false << QStringLiteral("PowerOff") << QString();
    QTest::newRow("Turn Off refused") << 2 << true << QStringLiteral("PowerOff") << QString();
    QTest::newRow("Hibernate") << 3 << false << QStringLiteral("Hibernate") << QString();
    QTest::newRow("Hibernate refused") << 3 << true << QStringLiteral("Hibernate") << QStringLiteral("Can't  Hiberate !");
    QTest::newRow("Stand By") << 4 << false << QStringLiteral("Suspend") << QString();
    QTest::newRow("Stand By refused") << 4 << true << QStringLiteral("Suspend") << QStringLiteral("Can't  StandBy !");
}

void PowerGuardTest::afterDoneActions()
{
    QFETCH(int, index);
    QFETCH(bool, refused);
    QFETCH(QString, request);
    QFETCH(QString, message);
    if (refused)
        g_logind->refuse(request);
    addSource(m_short);
    m_window->controls().afterDoneBox->setCurrentIndex(index);
    HideWatcher watcher(m_window.get());
    SeenBox seen;
    QPointer<QTimer> boxWatcher = kesto::test::onNextDialog<QMessageBox>([&](QMessageBox* box) {
        seen.shown = true;
        seen.text = box->text();
        seen.windowVisible = m_window->isVisible();
        box->accept();
    });
    // Several rows show no box, and the test can leave at many points. The guard is declared after
    // seen, so it runs first and disarms the watcher before the variables its handler writes to
    // are destroyed.
    const auto stop = qScopeGuard([&] { kesto::test::stopWaiting(boxWatcher); });

    runBatch();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobList().job(0).status, QStringLiteral("100%"), 120000);
    // Either end will do: No Action and Browse Output bring Start back, while the power actions
    // hide the window.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->controls().startButton->isEnabled() || watcher.hidden, kWaitMs);

    if (request.isEmpty()) {
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->controls().startButton->isEnabled());
        QVERIFY(g_logind->powerRequests().isEmpty());
        if (index == 1) {
            QTRY_COMPARE_WITH_TIMEOUT(m_urls.opened.size(), 1, kWaitMs);
            QVERIFY(m_urls.opened.first().isLocalFile());
            QVERIFY(QFileInfo(m_urls.opened.first().toLocalFile()).isDir());
        }
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden, kWaitMs);
    QVERIFY(watcher.callsWhenHidden.isEmpty());  // the window went first
    QTRY_COMPARE_WITH_TIMEOUT(g_logind->powerRequests(), QStringList{request}, kWaitMs);
    QCOMPARE(g_logind->powerRequestCalls().first().arguments, QVariantList{false});  // never asks for a password
    if (message.isEmpty()) {
        // The request and the message after a refusal come in one step of the program, which is
        // over once logind has the request: the test runs on the program's thread.
        QVERIFY(!seen.shown);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, kWaitMs);
        QCOMPARE(seen.text, message);
        QVERIFY(!seen.windowVisible);
    }
}

void PowerGuardTest::turnOffAfterABatchWithNothingLeftToDo()
{
    addSource(m_short);
    runBatch();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobList().job(0).status, QStringLiteral("100%"), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->controls().startButton->isEnabled(), kWaitMs);
    QVERIFY(g_logind->powerRequests().isEmpty());

    // Chosen only after the first batch, which would otherwise have turned the machine off itself.
    // The second batch has nothing but a job at 100%, so the action has to come without any
    // conversion.
    m_window->controls().afterDoneBox->setCurrentIndex(2);
    HideWatcher watcher(m_window.get());
    runBatch();
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden, kWaitMs);
    QVERIFY(watcher.callsWhenHidden.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(g_logind->powerRequests(), QStringList{QStringLiteral("PowerOff")}, kWaitMs);
}

void PowerGuardTest::batchConvertsWhatIsAddedBeforeAndDuringIt()
{
    QTemporaryDir output;
    const auto& c = m_window->controls();
    c.pathdir->setText(output.path());
    c.afterDoneBox->setCurrentIndex(2);  // Turn Off
    // Two minutes (2 * 60000 ms), because the slow source's probe stays held across waits of up to
    // a minute each and must not be given up meanwhile.
    m_window->conversion()->prober()->setTimeLimit(2 * kWaitMs);
    // QFile::copy does not overwrite, so a copy that is already there is used again. A failed copy
    // gives a null string, checked below.
    const auto copy = [](const char* name) {
        const QString path = g_media + QLatin1Char('/') + QLatin1String(name);
        return QFile::exists(path) || QFile::copy(g_media + QStringLiteral("/short.flv"), path) ? path : QString();
    };
    const QString first = copy("first.flv");
    const QString behind = copy("behind.flv");
    const QString later = copy("later.flv");
    QVERIFY(!first.isEmpty() && !behind.isEmpty() && !later.isEmpty());
    kesto::test::HeldFifoSource slow(g_media + QStringLiteral("/slow.flv"));
    QVERIFY(slow.isValid());

    HideWatcher watcher(m_window.get());
    QStringList statusesWhenHidden;
    bool addingWhenHidden = true;
    // Runs inside the Hide event, so it shows what was finished when Turn Off began and not what
    // was finished a little later.
    watcher.alsoWhenHidden = [&] {
        for (int row = 0; row < m_window->jobList().count(); ++row)
            statusesWhenHidden << m_window->jobList().job(row).status;
        addingWhenHidden = m_window->jobListController()->mayAddJobs();
    };

    // One drop with a slow source in the middle: Start while its probe is held.
    m_window->jobListController()->addFiles({first, slow.path(), behind});
    QVERIFY(slow.waitUntilHeld());
    // Rows come in the order of the drop: behind.flv could be probed at once, yet it waits for
    // slow.flv, and only first.flv is in the list.
    QCOMPARE(m_window->jobList().count(), 1);
    runBatch();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobList().job(0).status, QStringLiteral("100%"), kWaitMs);
    // Out of jobs with a probe held: the batch waits, at work.
    QTRY_VERIFY_WITH_TIMEOUT(c.startButton->isBusy(), kWaitMs);
    QVERIFY(m_window->conversion()->isBatchRunning());
    kesto::test::saveScreenshot(m_window.get(), QStringLiteral("batch-waiting-for-a-probe"));

    // The open dialog, used during the batch while the probe is still held: the slow source and
    // the one behind it come and are converted, and the batch waits on for the dialog's file.
    bool convertedMeanwhile = false;
    // Kept in flags and checked after the click, because a failed QVERIFY returns from the lambda
    // alone and would leave the dialog open.
    bool stillThere = false;
    kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        if (slow.release(g_media + QStringLiteral("/short.flv"))) {
            convertedMeanwhile = QTest::qWaitFor(
                [&] {
                    const auto& jobs = m_window->jobList();
                    // The count is tested first, so that && stops before job(2) is asked for while
                    // that row is not there yet.
                    return jobs.count() == 3 && jobs.job(2).status == QStringLiteral("100%") &&
                           !m_window->jobListController()->isAdding();
                },
                kWaitMs);
        }
        // Posted events are handled first, so anything the last conversion's end had queued gets
        // its chance before the check that nothing happened.
        stillThere = kesto::test::handlePostedEvents() && !watcher.hidden && g_logind->powerRequests().isEmpty() &&
                     m_window->conversion()->isBatchRunning() && c.startButton->isBusy();
        dialog->setDirectory(g_media);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QStringLiteral("later.flv"));
            QTest::keyClick(name, Qt::Key_Return);
        }
        // Closes a dialog that did not take the name, since the click below returns only when the
        // dialog is gone.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(c.addButton, Qt::LeftButton);
    QVERIFY(convertedMeanwhile);
    QVERIFY(stillThere);

    // Turn Off once, after the last file.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden, kWaitMs);
    QCOMPARE(statusesWhenHidden, QStringList({"100%", "100%", "100%", "100%"}));
    QVERIFY(!addingWhenHidden);
    QTRY_COMPARE_WITH_TIMEOUT(g_logind->powerRequests(), QStringList{QStringLiteral("PowerOff")}, kWaitMs);
    // The wait above stops at the first match. A second PowerOff still queued would show only
    // after the posted events, so the list is compared once more.
    QVERIFY(kesto::test::handlePostedEvents());
    QCOMPARE(g_logind->powerRequests(), QStringList{QStringLiteral("PowerOff")});
    QStringList sources;
    for (int row = 0; row < m_window->jobList().count(); ++row)
        sources << m_window->jobList().job(row).caption;
    QCOMPARE(sources, QStringList({"first.flv", "slow.flv", "behind.flv", "later.flv"}));
    for (const char* name : {"first.mp3", "slow.mp3", "behind.mp3", "later.mp3"})
        QVERIFY2(QFileInfo(output.filePath(QLatin1String(name))).size() > 0, name);
    QFile::remove(slow.path());
}

void PowerGuardTest::afterDoneWaitsForAnOpenQuestion_data()
{
    QTest::addColumn<bool>("stopQuestion");  // else the close button's question
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Stop converting?, No") << true << QMessageBox::No;
    QTest::newRow("Stop converting?, Yes") << true << QMessageBox::Yes;
    QTest::newRow("close question, No") << false << QMessageBox::No;
    QTest::newRow("close question, Yes") << false << QMessageBox::Yes;
}

void PowerGuardTest::afterDoneWaitsForAnOpenQuestion()
{
    QFETCH(bool, stopQuestion);
    QFETCH(QMessageBox::StandardButton, answer);
    addSource(m_short);
    const auto& c = m_window->controls();
    c.afterDoneBox->setCurrentIndex(2);  // Turn Off
    HideWatcher watcher(m_window.get());
    kesto::test::ConverterHold hold(*m_window, 0);
    runBatch();
    QVERIFY(hold.runUntil([] { return true; }));

    // The batch's last job ends while the question is open: nothing runs behind it.
    QString asked;
    bool endedMeanwhile = false;
    bool nothingRan = false;
    kesto::test::onNextDialog<QMessageBox>([&](QMessageBox* box) {
        asked = box->text();
        // Released from inside the question's own event loop, so the job ends behind the open box,
        // as it could for a user who takes time to answer.
        hold.release();
        endedMeanwhile = QTest::qWaitFor(
            [&] {
                return m_window->jobList().job(0).status == QStringLiteral("100%") &&
                       !m_window->conversion()->isBatchRunning();
            },
            kWaitMs);
        nothingRan = kesto::test::handlePostedEvents() && box->isVisible() && !watcher.hidden &&
                     g_logind->powerRequests().isEmpty();
        box->button(answer)->click();
    });
    // The two buttons have different classes, and the cast gives the conditional operator a common
    // type.
    QTest::mouseClick(stopQuestion ? static_cast<QWidget*>(c.startButton) : c.closeBtn, Qt::LeftButton);
    QCOMPARE(asked, stopQuestion ? QStringLiteral("Stop converting?") : QString::fromLatin1(MainWindow::kExitQuestion));
    QVERIFY(endedMeanwhile);
    QVERIFY(nothingRan);

    if (answer == QMessageBox::No) {
        // Kept: the after-done action runs once answered.
        QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden, kWaitMs);
        QVERIFY(watcher.callsWhenHidden.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(g_logind->powerRequests(), QStringList{QStringLiteral("PowerOff")}, kWaitMs);
        return;
    }
    // Given up: no after-done action. Yes to the close question ends the program, as always.
    if (!stopQuestion)
        QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden, kWaitMs);
    // A request that must not come cannot be waited for, so the posted events are run through
    // before the empty list is compared.
    QVERIFY(kesto::test::handlePostedEvents());
    QCOMPARE(m_window->isVisible(), stopQuestion);
    QCOMPARE(g_logind->powerRequests(), QStringList());
    QCOMPARE(m_window->jobList().job(0).status, QStringLiteral("100%"));
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    // Applied before the application object exists, so that what starts with it already sees the
    // temporary home.
    home.apply();
    kesto::ui::Application application(argc, argv);
    PrivateLogind logind;
    QString error;
    if (!logind.start(&error)) {
        qCritical("private logind: %s", qPrintable(error));
        return 1;
    }
    logind.requirePrivateSystemBus();
    // Points to a local of main, which is enough because the tests run inside the qExec call
    // below.
    g_logind = &logind;
    PowerGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "finishing_power_gui_test.moc"
