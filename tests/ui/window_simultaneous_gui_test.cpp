// SPDX-License-Identifier: GPL-3.0-or-later
// The main window converting three files at once with the real topDecoder: the setting, the
// whole batch on the bar with its time left, the after-done action once, closing with three
// converters held mid-file, and what the desktop hears on a private session bus.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "engine/batch_driver.h"
#include "engine/conversion_controller.h"
#include "engine/power_guard.h"
#include "joblist/job_list.h"
#include "support/converter_hold.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"
#include "support/private_logind.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <memory>

using kesto::joblist::JobList;
using kesto::test::kEventTimeoutMs;
using kesto::ui::ConversionController;
using kesto::ui::MainWindow;

namespace {

// Set by main only while the tests run; the bus itself belongs to main.
kesto::test::PrivateLogind* g_bus = nullptr;

// Hidden files are listed too, so a leftover whose name starts with a dot cannot go unnoticed.
// Subfolders are not listed.
QStringList outputFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

}  // namespace

// Stands in for the desktop's file manager: once set as the handler for file URLs, it notes each
// URL and opens nothing. QDesktopServices calls open by its name, so it must stay a slot that
// takes a QUrl.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// The desktop's side of the session bus: a notification service and a taskbar that reads the
// launcher entry's signal.
class DesktopListener : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The arguments of a Notify call that the tests check; the others are dropped.
    struct Notification {
        QString appName;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Notification> notifications;
    QList<QVariantMap> updates;
    QStringList entries;

    // The object is registered before the service name, so whoever finds the name also finds the
    // object. The empty service and path in connect() accept the signal from any sender. The first
    // step that fails ends the chain and gives false.
    bool listen(QDBusConnection bus)
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.Notifications"))
            && bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                           QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }

public Q_SLOTS:
    // QtDBus finds the slot by its argument types, so the unnamed parameters have to stay although
    // they are not used.
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        notifications << Notification{appName, summary, body, hints};
        // The id is the list's size after adding, so the first is 1; the notification standard
        // does not allow 0.
        return uint(notifications.size());
    }
    void update(const QString& entry, const QVariantMap& properties)
    {
        entries << entry;
        updates << properties;
    }
};

// The listener and the URL recorder serve the whole run, so a test that counts what they hold
// clears them before it starts its batch. The batch tests set the number of conversions themselves
// and do not depend on what the settings test stored.
class WindowSimultaneousTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // The handler points to m_urls, so it is taken out before this object goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void settingIsRememberedAndInTheOptionsMenu();
    void threeAtOnceRunTheAfterDoneActionOnceAndTellTheDesktop();
    void closeEndsThreeConvertersHeldMidFile();

private:
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    QTemporaryDir m_media;
    DesktopListener m_desktop;
    UrlRecorder m_urls;
};

void WindowSimultaneousTest::initTestCase()
{
    QVERIFY(g_bus != nullptr);
    QVERIFY(m_media.isValid());
    // Makes short0.flv to short4.flv, with a last argument from 300 to 500, so no two clips are
    // made alike.
    for (int index = 0; index < 5; ++index)
        QVERIFY(kesto::test::makeFlashVideo(media(QStringLiteral("short%1.flv").arg(index)), 3.0, 300 + 50 * index));
    // 240 seconds, long enough to stop a converter in the middle; the check of the bar's maximum
    // counts on this length.
    QVERIFY(kesto::test::makeFlashVideo(media(QStringLiteral("long.flv")), 240.0, 220));
    QVERIFY(m_desktop.listen(g_bus->control()));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void WindowSimultaneousTest::settingIsRememberedAndInTheOptionsMenu()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    ConversionController* conversion = window->conversion();
    // By default one per processor; the menu offers 1 to that many, the setting checked.
    QCOMPARE(conversion->simultaneousConversions(), kesto::engine::usableProcessors());
    QMenu* menu = conversion->simultaneousMenu();
    QCOMPARE(menu->title(), QStringLiteral("Simultaneous conversions"));
    QVERIFY(conversion->optionsButton()->isVisibleTo(window.get()));
    QVERIFY(conversion->optionsButton()->menu()->actions().contains(menu->menuAction()));
    QCOMPARE(menu->actions().size(), kesto::engine::usableProcessors());
    // The first action stands for 1, and the driver must take it at once, without a new window.
    menu->actions().constFirst()->trigger();
    QCOMPARE(conversion->simultaneousConversions(), 1);
    QCOMPARE(conversion->driver()->simultaneous(), 1);
    // The old window goes before the next is made, so the number can only come from what was
    // stored.
    window.reset();

    // A new window takes what was chosen.
    window = kesto::test::shownWindow();
    QVERIFY(window);
    QCOMPARE(window->conversion()->simultaneousConversions(), 1);
    // The menu ends at the number of processors, but the setter has to take 3 on a smaller machine
    // too.
    window->conversion()->setSimultaneousConversions(3);
    // Fixes the file name and the key: with either changed, a number stored earlier would no
    // longer be found.
    const QSettings file(window->paths().userDataDirectory + QStringLiteral("/batch.ini"), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("SimultaneousConversions")).toInt(), 3);
    window.reset();
    window = kesto::test::shownWindow();
    QCOMPARE(window->conversion()->simultaneousConversions(), 3);
}

void WindowSimultaneousTest::threeAtOnceRunTheAfterDoneActionOnceAndTellTheDesktop()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    kesto::ui::bindPowerGuard(*window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    window->conversion()->setSimultaneousConversions(3);
    c.afterDoneBox->setCurrentIndex(1);  // Browse Output
    QStringList files;
    for (int index = 0; index < 5; ++index)
        files << media(QStringLiteral("short%1.flv").arg(index));
    QVERIFY(kesto::test::addFilesAndWait(*window, files));
    QCOMPARE(window->jobList().count(), 5);

    kesto::engine::BatchDriver* driver = window->conversion()->driver();
    int mostAtOnce = 0;
    // The number running can grow only when a job starts, so looking at each start finds the peak.
    // With five jobs and a limit of 3 it must be exactly 3: less means they did not run side by
    // side, more means the limit was broken.
    connect(driver, &kesto::engine::BatchDriver::jobStarted, this,
            [&] { mostAtOnce = std::max(mostAtOnce, int(driver->runningJobs().size())); });
    QSignalSpy finished(window->conversion(), &ConversionController::batchFinished);
    m_desktop.notifications.clear();
    m_desktop.updates.clear();
    m_urls.opened.clear();

    // The desktop is told of the end only when the window is not the active one.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    // Start is clicked first, then the other window takes the focus. The test waits until it is
    // active before it waits for the batch to end.
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, kEventTimeoutMs));
    // Two minutes, since this wait covers five whole conversions and not a single event.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);

    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn),
             QStringList({"100%", "100%", "100%", "100%", "100%"}));
    QCOMPARE(mostAtOnce, 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_urls.opened.size(), 1, kEventTimeoutMs);
    QCOMPARE(m_urls.opened.constFirst().toLocalFile(), output.path());
    QCOMPARE(c.ProgressBar1->value(), 0);

    // The call comes over the bus and is delivered by the event loop, so it can arrive after
    // batchFinished.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.notifications.size(), 1, kEventTimeoutMs);
    const DesktopListener::Notification& note = m_desktop.notifications.constFirst();
    QCOMPARE(note.summary, QStringLiteral("5 files converted, 0 failed"));
    QCOMPARE(note.body, output.path());
    QCOMPARE(note.appName, QStringLiteral("KESTO FLV to MP3 Converter"));
    QCOMPARE(note.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("kesto-converter"));

    // The taskbar entry counted down while it ran and is clear once it is over.
    QTRY_VERIFY_WITH_TIMEOUT(!m_desktop.updates.isEmpty()
                                 && !m_desktop.updates.constLast().value(QStringLiteral("progress-visible")).toBool(),
                             kEventTimeoutMs);
    QCOMPARE(m_desktop.entries.constFirst(), QStringLiteral("application://kesto-converter.desktop"));
    const QVariantMap first = m_desktop.updates.constFirst();
    QVERIFY(first.value(QStringLiteral("progress-visible")).toBool());
    // The count covers the whole batch, with the two files that are still waiting.
    QCOMPARE(first.value(QStringLiteral("count")).toLongLong(), 5);
    double progress = 0;
    // Progress may stand still but not fall: 0.2, 0.2, 0.5 passes, 0.5 then 0.4 fails. Updates
    // with the bar hidden are passed over, as a missing progress value would read as 0.
    for (const QVariantMap& update : std::as_const(m_desktop.updates)) {
        if (!update.value(QStringLiteral("progress-visible")).toBool())
            continue;
        QVERIFY(update.value(QStringLiteral("progress")).toDouble() >= progress);
        progress = update.value(QStringLiteral("progress")).toDouble();
    }
}

void WindowSimultaneousTest::closeEndsThreeConvertersHeldMidFile()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QTemporaryDir output;
    window->controls().pathdir->setText(output.path());
    window->conversion()->setSimultaneousConversions(3);
    // The same file four times: the list must keep each as a job of its own.
    const QStringList files(4, media(QStringLiteral("long.flv")));
    QVERIFY(kesto::test::addFilesAndWait(*window, files));
    QCOMPARE(window->jobList().count(), 4);
    m_desktop.notifications.clear();
    m_desktop.updates.clear();

    // One hold for each of the first three rows, made before the start click. The array of
    // pointers lets the loops below go through them by row.
    kesto::test::ConverterHold hold0(*window, 0);
    kesto::test::ConverterHold hold1(*window, 1);
    kesto::test::ConverterHold hold2(*window, 2);
    kesto::test::ConverterHold* holds[] = {&hold0, &hold1, &hold2};
    QTest::mouseClick(window->controls().startButton, Qt::LeftButton);
    const JobList& jobs = window->jobList();
    for (int row = 0; row < 3; ++row) {
        QVERIFY(holds[row]->runUntil([&] {
            const QString status = jobs.job(row).status;
            // "ready" fails for want of a percent sign and "0%" is ruled out, so the first to pass
            // is a figure such as "1%", when the converter is inside the file.
            return status != QStringLiteral("0%") && status.endsWith(u'%');
        }));
    }
    // With three running and a limit of 3, the fourth job has to wait.
    QCOMPARE(jobs.job(3).status, QStringLiteral("ready"));
    // The bar follows the whole batch; its time left shows once the batch has a speed.
    QCOMPARE(window->controls().ProgressBar1->maximum(), 4 * 240);
    const auto* timeLeft = window->findChild<QLabel*>(QStringLiteral("timeLeftLabel"));
    QVERIFY(timeLeft);
    // Hours are optional, minutes and seconds have two digits: "03:12 left · 5.1× realtime" and
    // "1:03:12 left · 5.1× realtime" match, "3:12 left" does not.
    const QRegularExpression shape(QStringLiteral("^(\\d+:)?\\d\\d:\\d\\d left \u00b7 [\\d.]+\u00d7 realtime$"));
    QVERIFY(holds[0]->runUntil([&] { return timeLeft->isVisible(); }));
    QVERIFY2(shape.match(timeLeft->text()).hasMatch(), qPrintable(timeLeft->text()));
    kesto::test::saveScreenshot(window.get(), QStringLiteral("simultaneous-converting"));
    pid_t pids[3];
    for (int row = 0; row < 3; ++row) {
        // Noted and seen running before the close, so that finding them gone afterwards proves the
        // close ended them.
        pids[row] = holds[row]->pid();
        QVERIFY(kesto::test::processRuns(pids[row]));
    }
    // One part file for each running converter and none for the waiting job.
    QCOMPARE(QDir(output.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).size(), 3);

    kesto::test::SeenBox seen;
    {
        kesto::test::BoxAnswerer yes({QMessageBox::Yes}, &seen);
        QTest::mouseClick(window->controls().closeBtn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(seen.count, 1, kEventTimeoutMs);
    }
    QCOMPARE(seen.text, QString::fromLatin1(MainWindow::kExitQuestion));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kEventTimeoutMs);
    // Every converter was asked to end and took its part file and reservation with it.
    for (const pid_t pid : pids)
        QVERIFY(!kesto::test::processRuns(pid));
    QCOMPARE(outputFiles(output.path()), QStringList());
    QVERIFY(kesto::test::handlePostedEvents());
    // Waiting for the cleared taskbar entry also gives a notification time to arrive before the
    // count below.
    QTRY_VERIFY_WITH_TIMEOUT(!m_desktop.updates.isEmpty()
                                 && !m_desktop.updates.constLast().value(QStringLiteral("progress-visible")).toBool(),
                             kEventTimeoutMs);
    QCOMPARE(m_desktop.notifications.size(), 0);  // given up, not done: no notification
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    // A session bus of the test's own, before anything of the program reaches for one.
    kesto::test::PrivateLogind bus;
    QString error;
    // Without the bus no test can run, so the program ends with 1 before Qt Test starts.
    if (!bus.start(&error, false)) {
        std::fprintf(stderr, "no private session bus: %s\n", qPrintable(error));
        return 1;
    }
    // Qt reads this address when it first connects to the session bus and then keeps that
    // connection, so it has to be set before any window is made.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    // initTestCase reads the pointer, so it is set before qExec. The test object is made after the
    // bus and therefore goes before it, along with the listener registered there.
    g_bus = &bus;
    WindowSimultaneousTest test;
    const int failures = QTest::qExec(&test, argc, argv);
    g_bus = nullptr;
    return failures;
}

#include "window_simultaneous_gui_test.moc"
