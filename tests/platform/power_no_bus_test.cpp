// SPDX-License-Identifier: GPL-3.0-or-later
// The logind layer where there is no system bus, or a bus without logind: every request fails quietly.
#include "engine/after_done.h"
#include "platform/logind_power_manager.h"
#include "support/private_logind.h"

#include <gtest/gtest.h>

#include <memory>

using kesto::platform::LogindPowerManager;

namespace {

// Checks that a missing logind shows up as plain false results, in two settings: no reachable
// system bus, and a live bus with no logind on it. The environment points the system bus address
// at a dead socket for the whole process. Both tests then pass a manager to expectEverythingFails,
// which tries the lock, the three requests and the after-done actions. The second test has to hand
// the manager a connection of its own, since the system bus stays out of reach.
class NoBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "power_no_bus_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        // A socket nobody listens on, set before anything connects.
        ASSERT_TRUE(m_dir.isValid());
        // Qt keeps its system bus connection once it is made, so a later change of the address
        // would go unnoticed.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + m_dir.filePath(QStringLiteral("no-bus"))).toUtf8());
        // Ends the process instead of failing an assertion, because the tests below would send
        // their power requests to that bus.
        if (QDBusConnection::systemBus().isConnected()) {
            std::fprintf(stderr, "refusing to go on: a system bus answers\n");
            std::abort();
        }
    }

    // Qt's globals are gone by the time the environment itself is destroyed at exit.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
    QTemporaryDir m_dir;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new NoBusEnvironment);

// Ignores the folder and window steps but passes the requests to the real manager, so its failures
// decide which messages appear.
class MessagesOnly : public kesto::engine::AfterDoneHost {
public:
    explicit MessagesOnly(LogindPowerManager& power) : m_power(power) {}
    void openOutputFolder() override {}
    void closeMainWindow() override {}
    bool powerOff() override { return m_power.powerOff(); }
    bool hibernate() override { return m_power.hibernate(); }
    bool suspend() override { return m_power.suspend(); }
    void showMessage(const QString& text) override { messages << text; }
    QStringList messages;

private:
    LogindPowerManager& m_power;
};

void expectEverythingFails(LogindPowerManager& power)
{
    EXPECT_FALSE(power.holdsSleepDelay());
    EXPECT_FALSE(power.inhibit(kesto::engine::sleepRefusedWarning()));
    EXPECT_FALSE(power.isInhibiting());
    // Releasing with no lock held must do no harm.
    power.release();
    EXPECT_FALSE(power.powerOff());
    EXPECT_FALSE(power.hibernate());
    EXPECT_FALSE(power.suspend());

    // These are the power actions. A failed power-off (2) stays silent, while 3 and 4 each give
    // one message.
    for (int index = 2; index <= 4; ++index) {
        MessagesOnly host(power);
        kesto::engine::runAfterDoneAction(index, host);
        const QStringList expected = index == 2   ? QStringList{}
                                     : index == 3 ? QStringList{QStringLiteral("Can't  Hiberate !")}
                                                  : QStringList{QStringLiteral("Can't  StandBy !")};
        EXPECT_EQ(host.messages, expected) << "index " << index;
    }
}

TEST(PowerWithoutBus, NoSystemBus)
{
    ASSERT_FALSE(QDBusConnection::systemBus().isConnected());
    LogindPowerManager power;
    expectEverythingFails(power);
}

TEST(PowerWithoutBus, BusWithoutLogind)
{
    kesto::test::PrivateLogind bus;
    QString error;
    // The false asks for the bus alone, without logind.
    ASSERT_TRUE(bus.start(&error, false)) << error.toStdString();
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("bare"));
    ASSERT_TRUE(connection.isConnected());
    {
        // The inner block destroys the manager before its connection is closed by name.
        LogindPowerManager power(connection);
        expectEverythingFails(power);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bare"));
}

}  // namespace
