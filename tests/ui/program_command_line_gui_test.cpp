// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command line: --help and --version answer without a display, and an unknown
// option is refused with the usage. The real program runs with no X display to open.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(KESTO_PROGRAM_DIR "/kesto-converter");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with arguments where no display can be opened, in a home of its own.
Run runWithoutDisplay(const QStringList& arguments, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace

class ProgramCommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void optionsAnswerWithoutAWindow_data();
    void optionsAnswerWithoutAWindow();
};

void ProgramCommandLineTest::optionsAnswerWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // what standard output begins with
    QTest::addColumn<QString>("err");  // what standard error begins with
    const QString usage = QStringLiteral("Usage: kesto-converter [FILE...]\n");
    const QString version = QStringLiteral("kesto-converter 2.58.12 (KESTO FLV to MP3 Converter)\n");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    QTest::newRow("-h after a file") << QStringList{"a.flv", "-h"} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-V") << QStringList{"-V"} << 0 << version << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus", "a.flv"} << 2 << QString()
                                    << QStringLiteral("kesto-converter: unknown option '--bogus'\n") + usage;
    QTest::newRow("a Qt option") << QStringList{"-platform", "offscreen"} << 2 << QString()
                                 << QStringLiteral("kesto-converter: unknown option '-platform'\n") + usage;
}

void ProgramCommandLineTest::optionsAnswerWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QVERIFY2(QFileInfo(kProgram).isExecutable(), "the program is built");
    QTemporaryDir home;
    QVERIFY(home.isValid());

    const Run run = runWithoutDisplay(arguments, home.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err), qPrintable(run.err));
    if (out.startsWith(QStringLiteral("Usage")))
        QVERIFY(run.out.contains(QStringLiteral("--version")));
    // Nothing of the program's start-up ran: no user folders were made.
    QVERIFY(QDir(home.path()).isEmpty());
}

QTEST_GUILESS_MAIN(ProgramCommandLineTest)
#include "program_command_line_gui_test.moc"
