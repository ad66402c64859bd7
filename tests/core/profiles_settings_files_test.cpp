// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files are read only when they are regular files: a FIFO, a folder or a device in the
// place of config.ini, userprofile.ini or destination.ini counts as a missing file, and reading it
// never waits for a writer.
#include "profiles/destination_history.h"
#include "profiles/ini_file.h"
#include "profiles/profile_store.h"

#include "core/profiles_workspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kesto::profiles;

namespace {

const QString kProfile = defaultProfileName();
// A generous bound on a read that should return at once (support/event_wait.h's kEventTimeoutMs).
constexpr auto kReadBound = std::chrono::seconds(60);

// Runs read on a thread of its own; false when it did not return by the bound, in which case the
// FIFO at fifo gets a writer and at once loses it, so that the read ends and the test can go on.
bool returnsWithoutAWriter(const std::function<void()>& read, const QString& fifo)
{
    std::packaged_task<void()> task(read);
    std::future<void> done = task.get_future();
    std::thread reader(std::move(task));
    const bool returned = done.wait_for(kReadBound) == std::future_status::ready;
    if (!returned) {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    reader.join();
    return returned;
}

enum class Kind { Fifo, Folder, LinkToFile };

void placeAt(const QString& file, Kind kind, const QByteArray& contents)
{
    QFile::remove(file);
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkpath(file));
        break;
    case Kind::LinkToFile:
        ProfilesWorkspace::writeFile(file + QStringLiteral(".real"), contents);
        ASSERT_TRUE(QFile::link(file + QStringLiteral(".real"), file));
        break;
    }
}

}  // namespace

TEST(SettingsFiles, OnlyARegularFileIsRead)
{
    for (const Kind kind : {Kind::Fifo, Kind::Folder, Kind::LinkToFile}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const bool read = kind == Kind::LinkToFile;
        ProfilesWorkspace ws;
        const kesto::app::WorkspacePaths& paths = ws.paths;

        placeAt(paths.mainSettingsFile, kind, "[" + kProfile.toUtf8() + "]\r\nASR=22050 Hz\r\n");
        QString rate;
        EXPECT_TRUE(returnsWithoutAWriter([&] { rate = readProfileValue(paths.mainSettingsFile, kProfile, "ASR"); },
                                          paths.mainSettingsFile));
        EXPECT_EQ(rate, read ? QStringLiteral("22050 Hz") : profileKeyDefault(QStringLiteral("ASR")));

        placeAt(paths.userProfileListFile, kind, "[Voice (*.mp3)]\r\nAC=1 Channel Mono\r\n");
        QStringList profiles;
        EXPECT_TRUE(returnsWithoutAWriter([&] { profiles = listProfiles(paths); }, paths.userProfileListFile));
        EXPECT_EQ(profiles, read ? QStringList({kProfile, QStringLiteral("Voice (*.mp3)")}) : QStringList {kProfile});

        placeAt(paths.destinationHistoryFile, kind, "/srv/music\r\n");
        QStringList history;
        EXPECT_TRUE(returnsWithoutAWriter(
            [&] { history = loadDestinationHistory(paths, QStringLiteral("/home/anna/KESTO")).entries(); },
            paths.destinationHistoryFile));
        EXPECT_EQ(history, read ? QStringList({QStringLiteral("/home/anna/KESTO"), QStringLiteral("/srv/music")})
                                : QStringList {QStringLiteral("/home/anna/KESTO")});
        // What is in the place is left as it was.
        EXPECT_EQ(QFileInfo(paths.destinationHistoryFile).isDir(), kind == Kind::Folder);
    }
}
