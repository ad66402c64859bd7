// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/child_process.h"
#include "platform/process_killer.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include <unistd.h>

using namespace kesto::platform;

namespace {

void copyExecutable(const QString& from, const QString& to)
{
    ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class KillByImageName : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        ASSERT_TRUE(m_elsewhere.isValid());
        // A real binary under the tool's name: its executable is the file in the folder.
        copyExecutable(QStringLiteral("/bin/sleep"), m_program.filePath(QStringLiteral("topDecoder")));
        copyExecutable(QStringLiteral("/bin/sleep"), m_elsewhere.filePath(QStringLiteral("topDecoder")));
    }

    ChildProcess& run(const QString& program, const QStringList& arguments = {QStringLiteral("100")})
    {
        m_children.push_back(std::make_unique<ChildProcess>());
        EXPECT_TRUE(m_children.back()->start(program, arguments, {}));
        return *m_children.back();
    }

    static bool endsSoon(ChildProcess& child) { return child.waitForExit(3000); }

    void TearDown() override
    {
        for (auto& child : m_children)
            child->kill();
    }

    QTemporaryDir m_program;
    QTemporaryDir m_elsewhere;
    std::vector<std::unique_ptr<ChildProcess>> m_children;
};

}  // namespace

TEST_F(KillByImageName, EndsEveryToolOfTheProgramFolderWhateverTheCase)
{
    ChildProcess& first = run(m_program.filePath(QStringLiteral("topDecoder")));
    ChildProcess& second = run(m_program.filePath(QStringLiteral("topDecoder")));
    ChildProcess& stranger = run(m_elsewhere.filePath(QStringLiteral("topDecoder")));
    QThread::msleep(100);

    EXPECT_TRUE(killByImageName(QStringLiteral("TOPDECODER"), m_program.path()));
    EXPECT_TRUE(endsSoon(first));
    EXPECT_TRUE(endsSoon(second));
    EXPECT_EQ(first.exitStatus(), -1);
    // A program of the same name outside the program folder is not ours.
    EXPECT_FALSE(stranger.waitForExit(300));
    EXPECT_FALSE(killByImageName(QStringLiteral("topDecoder"), m_program.path()));
}

TEST_F(KillByImageName, EndsAScriptByItsOwnFile)
{
    const QString script = m_program.filePath(QStringLiteral("preview"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nwhile :; do sleep 0.2; done\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ChildProcess& player = run(script, {});
    ChildProcess& tool = run(m_program.filePath(QStringLiteral("topDecoder")));
    QThread::msleep(100);

    EXPECT_TRUE(killByImageName(QStringLiteral("preview"), m_program.path()));
    EXPECT_TRUE(endsSoon(player));
    EXPECT_FALSE(tool.waitForExit(200));
}

TEST_F(KillByImageName, NeverTheCallerNorANameNobodyHas)
{
    const QFileInfo self(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    ASSERT_TRUE(self.exists());
    EXPECT_FALSE(killByImageName(self.fileName(), self.path()));
    EXPECT_FALSE(killByImageName(QStringLiteral("no-process-is-called-this"), m_program.path()));
    EXPECT_FALSE(killByImageName(QStringLiteral("topDecoder"), m_program.filePath(QStringLiteral("missing"))));
}
