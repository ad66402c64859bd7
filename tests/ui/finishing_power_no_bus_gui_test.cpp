// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's power guard on a machine without a system bus: nothing crashes, Hibernate and
// Stand By report their failure, Turn Off says nothing.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "engine/power_guard.h"
#include "joblist/job_list.h"
#include "support/next_dialog.h"
#include "support/temporary_home.h"

#include <QDBusConnection>
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

using kesto::test::onNextDialog;
using kesto::ui::MainWindow;

// Runs the power guard with the system bus address set to a socket that nobody serves. main sets
// that address before Qt can connect and aborts if a bus answers after all. One test binds a guard
// and asks it about the end of the session; the other starts each power action directly, without a
// batch, and compares the message shown.
class PowerWithoutBusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void guardWorksWithoutTheBus();
    void afterDoneRequestsFailQuietlyOrWithTheirMessage_data();
    void afterDoneRequestsFailQuietlyOrWithTheirMessage();
};

void PowerWithoutBusTest::initTestCase()
{
    QVERIFY(!QDBusConnection::systemBus().isConnected());
}

void PowerWithoutBusTest::guardWorksWithoutTheBus()
{
    MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    window.runCreationSteps();
    kesto::ui::PowerGuard* guard = kesto::ui::bindPowerGuard(window);
    window.show();
    kesto::joblist::Job job;
    job.caption = QStringLiteral("a.flv");
    window.jobList().addJob(job);
    window.controls().startButton->setEnabled(false);
    window.controls().startButton->setEnabled(true);
    // Nothing is converting, so the session may end, bus or no bus.
    QVERIFY(guard->allowEndOfSession());
}

void PowerWithoutBusTest::afterDoneRequestsFailQuietlyOrWithTheirMessage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    // The same indexes as in afterDoneBox: 2, 3 and 4. Turn Off has an empty message because its
    // failure stays silent.
    QTest::newRow("Turn Off") << 2 << QString();
    QTest::newRow("Hibernate") << 3 << QStringLiteral("Can't  Hiberate !");
    QTest::newRow("Stand By") << 4 << QStringLiteral("Can't  StandBy !");
}

void PowerWithoutBusTest::afterDoneRequestsFailQuietlyOrWithTheirMessage()
{
    QFETCH(int, index);
    QFETCH(QString, message);
    MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    window.runCreationSteps();
    kesto::ui::PowerGuard* guard = kesto::ui::bindPowerGuard(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString shown;
    QPointer<QTimer> watcher = onNextDialog<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    // A failure message is shown and answered within this call, by the handler above, so shown is
    // final on return. The window is hidden even though the request fails.
    guard->runAfterDoneAction(index);
    QVERIFY(!window.isVisible());
    if (message.isEmpty()) {
        // The request fails at once without a bus, and a message would be shown before the action returns.
        kesto::test::stopWaiting(watcher);
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown, message);
    }
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    home.apply();
    // A socket nobody listens on, set before anything connects.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + home.root() + "/no-system-bus").toUtf8());
    kesto::ui::Application application(argc, argv);
    // The tests ask for a real power-off, so the program ends here rather than send that to a live
    // logind.
    if (QDBusConnection::systemBus().isConnected()) {
        std::fprintf(stderr, "refusing to go on: a system bus answers\n");
        std::abort();
    }
    PowerWithoutBusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "finishing_power_no_bus_gui_test.moc"
