// SPDX-License-Identifier: GPL-3.0-or-later
// The logind layer and the after-done actions against a private bus with dbusmock's logind.
#include "app/product.h"
#include "engine/after_done.h"
#include "platform/logind_power_manager.h"
#include "support/private_logind.h"

#include <gtest/gtest.h>

#include <memory>

using kesto::platform::LogindPowerManager;
using kesto::test::PrivateLogind;

namespace {

// Runs LogindPowerManager and the after-done actions against a mock logind on a private bus, so no
// real computer is switched off. One environment starts the application object and the mock for
// the whole program and publishes the mock through this pointer. The LogindTest fixture resets the
// mock's answers and its call record before each test. The tests then act through the manager and
// look at the mock's side: the locks it holds and the requests it received. Lock changes made by a
// release or a signal are awaited with waitUntil, since they reach the mock over the bus.
PrivateLogind* logind = nullptr;

class LogindEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast this function.
        static int argc = 1;
        static char name[] = "power_logind_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        m_logind = std::make_unique<PrivateLogind>();
        QString error;
        // A failed start returns here with the shared pointer still null, and the fixture's own
        // check then fails each LogindTest instead of letting it crash.
        ASSERT_TRUE(m_logind->start(&error)) << error.toStdString();
        m_logind->requirePrivateSystemBus();
        logind = m_logind.get();
    }
    // Qt's globals are gone by the time the environment itself is destroyed at exit.
    void TearDown() override
    {
        // The pointer is cleared before its object goes, and the mock goes before the application
        // object it was created under.
        logind = nullptr;
        m_logind.reset();
        m_app.reset();
    }

private:
    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<PrivateLogind> m_logind;
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it; the variable exists only so that the call can stand at namespace
// scope.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogindEnvironment);

class LogindTest : public ::testing::Test {
protected:
    // The mock is shared by all tests, so answers set to refuse and calls recorded by an earlier
    // test must not carry over.
    void SetUp() override
    {
        ASSERT_NE(logind, nullptr);
        logind->requirePrivateSystemBus();
        for (const char* method : {"PowerOff", "Hibernate", "Suspend"})
            logind->accept(QString::fromLatin1(method));
        logind->clearCalls();
    }
};

// Follows one block lock from taking it, through taking it twice, to its release, comparing the
// manager's own state with the mock's list.
TEST_F(LogindTest, BlockLockCarriesTheReasonAndIsHeldUntilReleased)
{
    LogindPowerManager power;
    // Creating the manager takes no block lock; only inhibit() does.
    EXPECT_TRUE(logind->inhibitors(QStringLiteral("block")).isEmpty());
    EXPECT_FALSE(power.isInhibiting());

    ASSERT_TRUE(power.inhibit(kesto::engine::sleepRefusedWarning()));
    EXPECT_TRUE(power.isInhibiting());
    const auto blocks = logind->inhibitors(QStringLiteral("block"));
    // Ends the test unless there is exactly one entry, because the lines below index into the
    // list.
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].what, QStringLiteral("sleep:shutdown"));
    EXPECT_EQ(blocks[0].who, QString::fromUtf8(kesto::app::kProductName));
    EXPECT_EQ(blocks[0].why,
              QStringLiteral("KESTO FLV to MP3 Converter  " KESTO_VERSION " is running!\r\n\r\nNO Hiberate or Standby!"));

    // Taking it again replaces the lock instead of piling up a second one.
    ASSERT_TRUE(power.inhibit(kesto::engine::sleepRefusedWarning()));
    // The old lock may end a moment after the new one is taken, so the count can briefly be two.
    // Waiting for one avoids a failure that depends on timing.
    EXPECT_TRUE(kesto::test::waitUntil([] { return logind->inhibitors(QStringLiteral("block")).size() == 1; }));

    power.release();
    EXPECT_FALSE(power.isInhibiting());
    EXPECT_TRUE(kesto::test::waitUntil([] { return logind->inhibitors(QStringLiteral("block")).isEmpty(); }));
}

// The inner block ends the manager's life without a call to release(), so its destructor has to
// let go of both locks.
TEST_F(LogindTest, LocksEndWithTheManager)
{
    {
        LogindPowerManager power;
        ASSERT_TRUE(power.inhibit(QStringLiteral("busy")));
        EXPECT_EQ(logind->inhibitors().size(), 2);  // the block lock and the sleep delay lock
    }
    EXPECT_TRUE(kesto::test::waitUntil([] { return logind->inhibitors().isEmpty(); }));
}

// Runs each request twice, accepted and then refused, through a table of member function pointers.
TEST_F(LogindTest, RequestsAreNonInteractiveAndReportRefusals)
{
    struct Case {
        const char* method;
        bool (LogindPowerManager::*request)();
    };
    const Case cases[] = {{"PowerOff", &LogindPowerManager::powerOff},
                          {"Hibernate", &LogindPowerManager::hibernate},
                          {"Suspend", &LogindPowerManager::suspend}};
    LogindPowerManager power;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const QString method = QString::fromLatin1(c.method);
        logind->clearCalls();
        EXPECT_TRUE((power.*c.request)());
        const auto calls = logind->powerRequestCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].method, method);
        // The single argument is logind's "interactive" flag. False means that no password prompt
        // may appear, so a request without permission fails at once.
        EXPECT_EQ(calls[0].arguments, QVariantList{false});

        logind->refuse(method);
        EXPECT_FALSE((power.*c.request)());
        // Puts the accepting answer back, so the refusal covers just the one call above.
        logind->accept(method);
    }
}

// The manager holds a delay lock from the start, so that the system waits until the receivers of
// prepareForSleep are done, and takes a new one after waking.
TEST_F(LogindTest, SleepIsDelayedUntilTheReceiversHaveRun)
{
    LogindPowerManager power;
    ASSERT_TRUE(power.holdsSleepDelay());
    ASSERT_EQ(logind->inhibitors(QStringLiteral("delay")).size(), 1);
    EXPECT_EQ(logind->inhibitors(QStringLiteral("delay"))[0].what, QStringLiteral("sleep"));

    QList<bool> seen;
    bool delayHeldWhenCalled = false;
    // Notes whether the lock is held at the moment the signal arrives. Releasing it first would
    // let the computer sleep while receivers are still working.
    QObject::connect(&power, &LogindPowerManager::prepareForSleep, [&](bool sleeping) {
        seen << sleeping;
        delayHeldWhenCalled = power.holdsSleepDelay();
    });

    logind->emitPrepareForSleep(true);
    ASSERT_TRUE(kesto::test::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(delayHeldWhenCalled);
    // Once the receivers have returned, the lock must be gone, or the sleep would be held up until
    // logind's own time limit.
    EXPECT_FALSE(power.holdsSleepDelay());
    EXPECT_TRUE(kesto::test::waitUntil([] { return logind->inhibitors(QStringLiteral("delay")).isEmpty(); }));

    logind->emitPrepareForSleep(false);
    ASSERT_TRUE(kesto::test::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_FALSE(seen[1]);
    // After waking, the lock is taken again; without it the next sleep would not wait.
    EXPECT_TRUE(power.holdsSleepDelay());
    EXPECT_EQ(logind->inhibitors(QStringLiteral("delay")).size(), 1);
}

// Records the window's part and uses the real logind layer for the computer's part.
class RecordingHost : public kesto::engine::AfterDoneHost {
public:
    // Keeps a reference only, so the manager has to outlive the host. The test creates it before
    // the loop and a new host for each row.
    explicit RecordingHost(LogindPowerManager& power) : m_power(power) {}

    void openOutputFolder() override { steps << QStringLiteral("open"); }
    void closeMainWindow() override
    {
        steps << QStringLiteral("close");
        // Copies the requests the mock has seen up to this moment. An empty copy later proves that
        // the window closed before logind was asked.
        callsWhenClosed = logind->powerRequests();
    }
    bool powerOff() override { return m_power.powerOff(); }
    bool hibernate() override { return m_power.hibernate(); }
    bool suspend() override { return m_power.suspend(); }
    void showMessage(const QString& text) override { steps << QStringLiteral("message ") + text; }

    QStringList steps;
    QStringList callsWhenClosed;

private:
    LogindPowerManager& m_power;
};

// Each row gives the list index, whether logind refuses, and the steps and requests that must
// follow. A refused hibernate or suspend shows a message after closing the window. Indexes outside
// the list, 5 and -1, do nothing.
TEST_F(LogindTest, AfterDoneActionsCloseTheWindowBeforeAskingLogind)
{
    struct Case {
        int index;
        bool refused;
        QStringList steps;
        QStringList calls;
    };
    const QString close = QStringLiteral("close");
    const Case cases[] = {
        {0, false, {}, {}},
        {1, false, {QStringLiteral("open")}, {}},
        {2, false, {close}, {QStringLiteral("PowerOff")}},
        {2, true, {close}, {QStringLiteral("PowerOff")}},  // a refused power-off is not reported
        {3, false, {close}, {QStringLiteral("Hibernate")}},
        {3, true, {close, QStringLiteral("message Can't  Hiberate !")}, {QStringLiteral("Hibernate")}},
        {4, false, {close}, {QStringLiteral("Suspend")}},
        {4, true, {close, QStringLiteral("message Can't  StandBy !")}, {QStringLiteral("Suspend")}},
        {5, false, {}, {}},
        {-1, false, {}, {}},
    };
    LogindPowerManager power;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << (c.refused ? " refused" : ""));
        // All three methods get the same answer, so a request for the wrong one shows up in the
        // recorded calls and not as a different refusal.
        for (const char* method : {"PowerOff", "Hibernate", "Suspend"})
            c.refused ? logind->refuse(QString::fromLatin1(method)) : logind->accept(QString::fromLatin1(method));
        logind->clearCalls();
        RecordingHost host(power);
        kesto::engine::runAfterDoneAction(c.index, host);
        EXPECT_EQ(host.steps, c.steps);
        EXPECT_EQ(logind->powerRequests(), c.calls);
        // For rows that never close the window the copy was never filled, so this holds for them
        // as well.
        EXPECT_TRUE(host.callsWhenClosed.isEmpty());
    }
}

// The position in this list is the index that runAfterDoneAction takes, for example 2 for "Turn
// Off", so reordering the texts would change what a choice does.
TEST(AfterDoneTexts, ListAndWarnings)
{
    EXPECT_EQ(kesto::engine::afterDoneItems(),
              (QStringList{QStringLiteral("No Action"), QStringLiteral("Browse Output"), QStringLiteral("Turn Off"),
                           QStringLiteral("Hibernate"), QStringLiteral("Stand By")}));
    EXPECT_EQ(kesto::engine::powerGuardCaption(), QStringLiteral("System Message"));
    EXPECT_EQ(kesto::engine::sessionEndRefusedWarning(),
              QStringLiteral("KESTO FLV to MP3 Converter  " KESTO_VERSION " is running!\r\n\r\nNO Turning off!"));
}

}  // namespace
