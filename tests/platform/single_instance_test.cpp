// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kesto::platform::SingleInstance;

namespace {

// The blanks are part of the test: SecondStartWakesTheFirst expects this text unchanged inside the
// socket path, and the last test expects it in the name of a folder.
const QString kName = QStringLiteral("KESTO FLV to MP3 Converter");

// Each test hands its own temporary folder to the instances it makes, so they meet each other but
// none from another test. First and second instances live in the same process here, and the first
// gets to emit its signals while waitForWakeUps() runs the event loop.
class SingleInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlive this function.
        static int argc = 1;
        static char name[] = "single_instance_test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object at a time, so one that already exists is reused. The
        // new one is not deleted and serves all later tests.
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    // Runs the event loop until wakeUps reaches count (the bound is for a wake-up that never comes).
    static bool waitForWakeUps(const int& wakeUps, int count)
    {
        const QDeadlineTimer deadline(60000);
        // wakeUps is a reference to the counter that the test's lambda raises from within
        // processEvents(), so it can change between two rounds.
        while (wakeUps < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Equality, not "at least": a wake-up too many that arrives in the same round makes this
        // fail as well.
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
    // The user id and the display tag end the name, so user 1000 on display :0 gets a path ending
    // in "-1000-0".
    EXPECT_TRUE(first.socketPath().endsWith(kName + u'-' + QString::number(::getuid()) + u'-' +
                                             SingleInstance::displayTag(SingleInstance::currentDisplay())));

    // The second round shows that the first instance goes on listening after it was woken once.
    // Each round expects the running total to equal its own number, 1 and then 2.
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
    // A bare socket takes the place of a second instance, so the test can send words that start()
    // would not.
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(30000));
    // The real word last: once it has woken the first instance, the words before it were read too.
    socket.write("hello\nwake up\nwake\twake\n" + SingleInstance::wakeUpWord());
    // write() only fills the socket's buffer; this passes the bytes on before the wait begins.
    socket.waitForBytesWritten(30000);
    EXPECT_TRUE(waitForWakeUps(wakeUps, 1));
    EXPECT_EQ(wakeUps, 1);
}

TEST_F(SingleInstanceTest, LeftoversOfACrashedInstanceDoNotBlock)
{
    // A child takes the lock and listens, then dies without cleaning up.
    const SingleInstance names(kName, m_folder.path());
    // A real process is needed here, because a lock file records the process id of its owner and
    // counts as left over only once that process is gone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(names.lockPath());
        QLocalServer server;
        // _exit() runs no destructors, so neither QLockFile nor QLocalServer removes its file. The
        // exit status tells the parent whether both had really been set up.
        const bool ready = lock.tryLock(0) && server.listen(names.socketPath());
        ::_exit(ready ? 0 : 1);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process id would still exist as a zombie, and
    // the lock could pass for one that is held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(names.lockPath()));
    ASSERT_TRUE(QFileInfo::exists(names.socketPath()));

    SingleInstance first(kName, m_folder.path());
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });
    // To be First, this start has to take over the stale lock. The second start below then proves
    // that the socket works too, since a wake-up gets through under the name the dead child had
    // used.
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
    // The test holds the lock itself and opens no server, so the start below finds the lock taken
    // and nobody to connect to. It must still answer Second and not take over.
    ASSERT_TRUE(lock.tryLock(0));
    SingleInstance second(kName, m_folder.path());
    EXPECT_EQ(second.start(), SingleInstance::Role::Second);
}

TEST_F(SingleInstanceTest, WithoutAPlaceForTheLockTheStartGoesOn)
{
    SingleInstance first(kName, m_folder.path() + QStringLiteral("/missing/folder"));
    // No lock file can be created in a folder that does not exist. The start then counts as First,
    // so a missing folder does not keep the program from running.
    EXPECT_EQ(first.start(), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, EndingTheFirstFreesTheNames)
{
    QString lockPath;
    QString socketPath;
    {
        SingleInstance first(kName, m_folder.path());
        ASSERT_EQ(first.start(), SingleInstance::Role::First);
        // The paths are copied out because the instance is gone when they are checked; its
        // destructor has to remove both files.
        lockPath = first.lockPath();
        socketPath = first.socketPath();
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    EXPECT_FALSE(QFileInfo::exists(socketPath));
    SingleInstance next(kName, m_folder.path());
    EXPECT_EQ(next.start(), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, EachDisplayHasAnInstanceOfItsOwn)
{
    // The third argument names the display in place of the current one, so the test does not
    // depend on where it runs. ":131" and ":131.1" both give the tag 131, while ":132" gives
    // another.
    SingleInstance first(kName, m_folder.path(), QStringLiteral(":131"));
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    // Another screen of the same display is the same display.
    SingleInstance sameDisplay(kName, m_folder.path(), QStringLiteral(":131.1"));
    EXPECT_EQ(sameDisplay.start(), SingleInstance::Role::Second);
    EXPECT_TRUE(waitForWakeUps(wakeUps, 1));

    SingleInstance otherDisplay(kName, m_folder.path(), QStringLiteral(":132"));
    EXPECT_EQ(otherDisplay.start(), SingleInstance::Role::First);
    EXPECT_NE(otherDisplay.socketPath(), first.socketPath());
    // Whatever the other display's start sent, it sent before it returned, so before the next start of
    // this display connects: once that one's file and wake-up have come, an earlier one would have too.
    QStringList opened;
    // Connected only now, as the starts so far named no files. Anything but the one file below
    // would show up in the list.
    QObject::connect(&first, &SingleInstance::filesOpened, [&](const QStringList& files) { opened << files; });
    SingleInstance nextStart(kName, m_folder.path(), QStringLiteral(":131"));
    EXPECT_EQ(nextStart.start({QStringLiteral("/tmp/next.flv")}), SingleInstance::Role::Second);
    EXPECT_TRUE(waitForWakeUps(wakeUps, 2));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/next.flv")});
    EXPECT_EQ(wakeUps, 2);
}

TEST_F(SingleInstanceTest, DisplayTags)
{
    // The screen number goes, an empty host leaves no trace, and the colon after a host becomes an
    // underscore. In the last case the six characters of "../../" turn into six underscores, so
    // the tag brings no path separator into a file name.
    const struct {
        const char* display;
        const char* tag;
    } cases[] = {{":0", "0"}, {":131.0", "131"}, {"localhost:10.0", "localhost_10"}, {"", "none"},
                 {"../../x:1", "______x_1"}};
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::displayTag(QString::fromLatin1(c.display)), QString::fromLatin1(c.tag)) << c.display;
}

TEST_F(SingleInstanceTest, FilesTravelToTheFirstBeforeItsWakeUp)
{
    SingleInstance first(kName, m_folder.path());
    // Both signals write into this one list, so comparing it checks their order too: the files
    // first, then "wake".
    QStringList events;
    QObject::connect(&first, &SingleInstance::filesOpened, [&](const QStringList& files) { events << files; });
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] {
        events << QStringLiteral("wake");
        ++wakeUps;
    });
    ASSERT_EQ(first.start(), SingleInstance::Role::First);

    // Names with blanks, a line end, percent signs and letters beyond ASCII arrive unchanged.
    const QStringList files = {QStringLiteral("/media/a talk.flv"), QStringLiteral("/tmp/two\nlines%20.flv"),
                               QStringLiteral("/tmp/Gr\u00fc\u00dfe.flv")};
    SingleInstance second(kName, m_folder.path());
    EXPECT_EQ(second.start(files), SingleInstance::Role::Second);
    ASSERT_TRUE(waitForWakeUps(wakeUps, 1));
    EXPECT_EQ(events, files + QStringList{QStringLiteral("wake")});

    // A relative name is made absolute by the start that names it.
    events.clear();
    SingleInstance third(kName, m_folder.path());
    EXPECT_EQ(third.start({QStringLiteral("here.flv")}), SingleInstance::Role::Second);
    ASSERT_TRUE(waitForWakeUps(wakeUps, 2));
    // The name is resolved against the current folder: in /work, "here.flv" arrives as
    // "/work/here.flv".
    EXPECT_EQ(events, QStringList({QDir::currentPath() + QStringLiteral("/here.flv"), QStringLiteral("wake")}));
}

TEST_F(SingleInstanceTest, AFolderOthersMayWriteIsNeverUsed)
{
    // QTemporaryDir makes its folder for the owner alone; write access for everybody is what makes
    // it unfit here.
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder.path()).constData(), 0777), 0);
    EXPECT_FALSE(SingleInstance::isPrivateFolder(m_folder.path()));
    SingleInstance first(kName, m_folder.path());
    EXPECT_EQ(first.start(), SingleInstance::Role::First);
    // First without a socket or a lock file: the instance runs unguarded and leaves nothing in the
    // folder.
    EXPECT_FALSE(QFileInfo::exists(first.socketPath()));
    EXPECT_FALSE(QFileInfo::exists(first.lockPath()));
    SingleInstance second(kName, m_folder.path());
    EXPECT_EQ(second.start(), SingleInstance::Role::First);  // no guard, but the program starts

    // The same folder qualifies again once its mode is back, so the answer follows the present
    // permissions. A missing folder does not qualify.
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder.path()).constData(), 0700), 0);
    EXPECT_TRUE(SingleInstance::isPrivateFolder(m_folder.path()));
    EXPECT_FALSE(SingleInstance::isPrivateFolder(m_folder.path() + QStringLiteral("/missing")));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderAFolderOfItsOwnIsMade)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
    {
        // Without a folder argument the place is chosen from the environment. With no runtime
        // folder set, that is a folder under TMPDIR named after the program and the effective user
        // id.
        SingleInstance first(kName);
        ASSERT_EQ(first.start(), SingleInstance::Role::First);
        const QString own = m_folder.path() + u'/' + kName + u'-' + QString::number(::geteuid());
        EXPECT_EQ(QFileInfo(first.socketPath()).path(), own);
        EXPECT_TRUE(SingleInstance::isPrivateFolder(own));
    }
    // Another user who made that folder first gains nothing: it is passed over for the cache folder.
    if (::geteuid() == 0) {
        const QString own = m_folder.path() + u'/' + kName + u'-' + QString::number(::geteuid());
        // Giving a folder away takes root, hence the condition above. The folder still exists from
        // the block before and now has a foreign owner.
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.path() + QStringLiteral("/cache")));
        SingleInstance first(kName);
        ASSERT_EQ(first.start(), SingleInstance::Role::First);
        EXPECT_EQ(QFileInfo(first.socketPath()).path(), m_folder.path() + QStringLiteral("/cache/") + kName);
        EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
        // A later start must pass over the same folder and reach the same choice, or the two would
        // never meet.
        SingleInstance second(kName);
        EXPECT_EQ(second.start(), SingleInstance::Role::Second);
        qputenv("XDG_CACHE_HOME", cache);
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", temporary);
}

}  // namespace
