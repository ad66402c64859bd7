// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using kesto::platform::SingleInstance;

namespace {

const QString kName = QStringLiteral("KESTO FLV to MP3 Converter");

class SingleInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "single_instance_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    // Runs the event loop until wakeUps reaches count or two seconds pass.
    static bool waitForWakeUps(const int& wakeUps, int count)
    {
        const QDeadlineTimer deadline(2000);
        while (wakeUps < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return wakeUps == count;
    }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceTest, SecondStartWakesTheFirst)
{
    SingleInstance first(kName, m_folder.path());
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
    EXPECT_TRUE(first.socketPath().endsWith(kName + u'-' + QString::number(::getuid())));

    for (int start = 1; start <= 2; ++start) {
        SingleInstance second(kName, m_folder.path());
        EXPECT_EQ(second.start(), SingleInstance::Role::Second);
        EXPECT_TRUE(waitForWakeUps(wakeUps, start));
    }
}

TEST_F(SingleInstanceTest, OtherWordsWakeNothing)
{
    SingleInstance first(kName, m_folder.path());
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write("hello\nwake up\n");
    socket.waitForBytesWritten(1000);
    EXPECT_FALSE(waitForWakeUps(wakeUps, 1));
}

TEST_F(SingleInstanceTest, LeftoversOfACrashedInstanceDoNotBlock)
{
    // A child takes the lock and listens, then dies without cleaning up.
    const SingleInstance names(kName, m_folder.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(names.lockPath());
        QLocalServer server;
        const bool ready = lock.tryLock(0) && server.listen(names.socketPath());
        ::_exit(ready ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(names.lockPath()));
    ASSERT_TRUE(QFileInfo::exists(names.socketPath()));

    SingleInstance first(kName, m_folder.path());
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    SingleInstance second(kName, m_folder.path());
    EXPECT_EQ(second.start(), SingleInstance::Role::Second);
    EXPECT_TRUE(waitForWakeUps(wakeUps, 1));
}

TEST_F(SingleInstanceTest, SecondEndsQuietlyWhenTheFirstCannotBeReached)
{
    // The first instance holds the lock but has no socket (yet).
    const SingleInstance names(kName, m_folder.path());
    QLockFile lock(names.lockPath());
    ASSERT_TRUE(lock.tryLock(0));
    SingleInstance second(kName, m_folder.path());
    EXPECT_EQ(second.start(), SingleInstance::Role::Second);
}

TEST_F(SingleInstanceTest, WithoutAPlaceForTheLockTheStartGoesOn)
{
    SingleInstance first(kName, m_folder.path() + QStringLiteral("/missing/folder"));
    EXPECT_EQ(first.start(), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, EndingTheFirstFreesTheNames)
{
    QString lockPath;
    QString socketPath;
    {
        SingleInstance first(kName, m_folder.path());
        ASSERT_EQ(first.start(), SingleInstance::Role::First);
        lockPath = first.lockPath();
        socketPath = first.socketPath();
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    EXPECT_FALSE(QFileInfo::exists(socketPath));
    SingleInstance next(kName, m_folder.path());
    EXPECT_EQ(next.start(), SingleInstance::Role::First);
}

}  // namespace
