// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/workspace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

using namespace kesto::app;

namespace {

// Runs prepareWorkspace against made-up roots and checks which folders it settles on and which
// messages it gives. The levels are created from the home folder down to the profile folder; one
// that cannot be created is reported and left out, and the next is placed in the folder above.
// Files lying where a folder should be serve as the obstacles. The messages are collected in a
// list instead of being shown, so a test can compare their text and number.
struct Outcome {
    WorkspacePaths paths;
    QStringList messages;
};

Outcome prepare(const WorkspaceInputs& inputs)
{
    Outcome run;
    run.paths = prepareWorkspace(inputs, [&](const QString& text) { run.messages << text; });
    return run;
}

// Only puts paths together and creates nothing, so each test decides which levels exist
// beforehand.
WorkspaceInputs inputsUnder(const QString& root, const QString& user = QStringLiteral("anna"))
{
    WorkspaceInputs inputs;
    inputs.rootFolder = root;
    inputs.programFolder = root + QStringLiteral("/opt/kesto");
    inputs.homeFolder = root + QStringLiteral("/home/") + user;
    inputs.userName = user;
    inputs.documentsLevel = QStringLiteral("Documents");
    return inputs;
}

}  // namespace

TEST(Workspace, CreatesEveryLevelOnceAndAgainFindsThem)
{
    QTemporaryDir root;
    // The folder of the user is missing on purpose, so that this level has to be created as well.
    QDir().mkpath(root.path() + QStringLiteral("/home"));
    const WorkspaceInputs inputs = inputsUnder(root.path());

    const Outcome first = prepare(inputs);
    EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join(u'|').toStdString();
    const QString data = root.path() + QStringLiteral("/home/anna/Documents/KESTO/KESTO FLV to MP3 Converter");
    EXPECT_EQ(first.paths.userDataDirectory, data);
    EXPECT_EQ(first.paths.profileDirectory, data + QStringLiteral("/profile"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/profile")).isDir());
    EXPECT_EQ(first.paths.userProfileListFile, data + QStringLiteral("/profile/userprofile.ini"));
    EXPECT_EQ(first.paths.destinationHistoryFile, data + QStringLiteral("/profile/destination.ini"));
    EXPECT_EQ(first.paths.mainSettingsFile, root.path() + QStringLiteral("/opt/kesto/Config/config.ini"));
    EXPECT_EQ(first.paths.defaultDestination, root.path() + QStringLiteral("/home/anna/KESTO"));
    // The default destination is only named at this point and not created.
    EXPECT_FALSE(QFileInfo::exists(first.paths.defaultDestination));
    EXPECT_TRUE(first.paths.valid);

    // With all levels in place the second run has nothing to report and must arrive at the same
    // folders.
    const Outcome second = prepare(inputs);
    EXPECT_TRUE(second.messages.isEmpty());
    EXPECT_EQ(second.paths.profileDirectory, first.paths.profileDirectory);
}

TEST(Workspace, ALevelThatCannotBeCreatedFallsBackOneLevel)
{
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/home/anna"));
    // A file where the documents folder should be: that level cannot be created.
    QFile blocker(root.path() + QStringLiteral("/home/anna/Documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Outcome run = prepare(inputsUnder(root.path()));
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Can't create directory \\My Documents !")});
    EXPECT_EQ(run.paths.userDataDirectory, root.path() + QStringLiteral("/home/anna/KESTO/KESTO FLV to MP3 Converter"));
}

TEST(Workspace, SeveralLevelsFailOneAfterTheOther)
{
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/home/anna/Documents"));
    // Each file closes at the end of its round but stays on disk. Only the first one gets in the
    // way: Documents exists, so KESTO is tried there, fails once, and the converter folder goes
    // straight into Documents. The file at /home/anna/KESTO is never reached, hence the single
    // message.
    for (const char* name : {"/home/anna/Documents/KESTO", "/home/anna/KESTO"}) {
        QFile blocker(root.path() + QString::fromLatin1(name));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const Outcome run = prepare(inputsUnder(root.path()));
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Can't create directory \\KESTO !")});
    EXPECT_EQ(run.paths.userDataDirectory,
              root.path() + QStringLiteral("/home/anna/Documents/KESTO FLV to MP3 Converter"));
    EXPECT_TRUE(QFileInfo(run.paths.profileDirectory).isDir());
}

TEST(Workspace, WithoutHomeFoldersAKestoFolderAtTheRootIsTheBase)
{
    QTemporaryDir root;
    WorkspaceInputs inputs = inputsUnder(root.path());
    // With neither a home folder nor a user name, KESTO below the root takes the place of the home
    // base and KESTO_USER that of the user.
    inputs.homeFolder.clear();
    inputs.userName.clear();

    const Outcome run = prepare(inputs);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(run.paths.userDataDirectory,
              root.path() + QStringLiteral("/KESTO/KESTO_USER/Documents/KESTO/KESTO FLV to MP3 Converter"));
    // A later start finds that folder and starts the same way.
    EXPECT_EQ(prepare(inputs).paths.profileDirectory, run.paths.profileDirectory);
}

TEST(Workspace, NoUsableRootEndsTheProgram)
{
    QTemporaryDir root;
    // This root is never created, so there is no folder left to fall back to, and the result is
    // marked as not valid.
    WorkspaceInputs inputs = inputsUnder(root.path() + QStringLiteral("/missing"));
    inputs.homeFolder.clear();
    const Outcome run = prepare(inputs);
    EXPECT_FALSE(run.paths.valid);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("User path is not valid!\r\n\r\nProgram terminate!")});
}

TEST(Workspace, UserLevelThatCannotBeCreated)
{
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/home"));
    // Home itself exists, so when the user level fails the remaining levels are created directly
    // in it.
    QFile blocker(root.path() + QStringLiteral("/home/anna"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome run = prepare(inputsUnder(root.path()));
    // This message has two blanks before the backslash where the other levels have one, and the
    // comparison is exact.
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Can't create directory  \\anna !")});
    EXPECT_EQ(run.paths.userDataDirectory,
              root.path() + QStringLiteral("/home/Documents/KESTO/KESTO FLV to MP3 Converter"));
}
