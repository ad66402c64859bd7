// SPDX-License-Identifier: GPL-3.0-or-later
// The command line speaks the user's language as the environment names it, Qt's own texts (the
// parser's) included, and English where there is no catalogue for it.
#include "cli/cli_harness.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace kesto::test {
namespace {

// Runs the command line programs under chosen language variables and compares their texts word for
// word with the expected translations. Each test passes settings such as "LANG=de_DE.UTF-8" to a
// shared runner, which clears the other language variables first, so the language of the machine
// running the tests has no influence. The tests cover the help, usage errors, refusals and the
// summary of kesto-convert, and the help and one usage error of the desktop program where that is
// built.
class KestoConvertLanguageTest : public SharedMediaTest<KestoConvertLanguageTest> {
protected:
    // One file that converts and one that cannot be read, so that a single run yields both a
    // conversion and a refusal.
    static void SetUpTestSuite()
    {
        s_media = new CliSandbox;
        s_media->makeMedia(QStringLiteral("tone.flv"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=440:d=2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
        // 2000 bytes that begin with the FLV signature but only repeat the same five bytes, with
        // no media data behind them.
        CliSandbox::writeFile(s_media->media(QStringLiteral("broken.flv")), QByteArray("FLV\x01\x05", 5).repeated(400));
    }

    // program from the program folder, in the sandbox, with the language variables given as
    // "NAME=value" (any other one unset).
    CliResult run(const QString& program, const QStringList& language, const QStringList& arguments) const
    {
        cliTestApplication();
        QProcessEnvironment environment = m_box.environment();
        // All four are removed before any is set, as a value left over from the tester's own
        // session could outrank the one under test.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QLatin1String(name));
        // Only the first "=" separates: "LANG=de_DE.UTF-8" gives the name LANG and the value
        // de_DE.UTF-8, and a further "=" would stay in the value.
        for (const QString& setting : language)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_box.path(QStringLiteral("media")));
        process.start(programFolder() + u'/' + program, arguments);
        // The program sees the end of its input at once, so a read from it cannot wait for the
        // test.
        process.closeWriteChannel();
        CliResult result;
        // After ten minutes the program is killed. The second wait lets QProcess take in that end,
        // so that exitStatus below reports a crash rather than a normal exit.
        if (!process.waitForFinished(600000)) {
            process.kill();
            process.waitForFinished();
        }
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
};

TEST_F(KestoConvertLanguageTest, HelpAndUsageErrorsFollowTheLanguageVariables)
{
    // A row leads to two or three runs: the help, an empty --dest and, where parserError is set,
    // an unknown option. A null parserError leaves out the last one.
    struct Case {
        QStringList language;
        const char* usage;        // the first line of --help
        const char* ownError;     // a usage error of the program's own, after "kesto-convert: "
        const char* parserError;  // the parser's, from Qt's catalogue
    };
    const Case cases[] = {
        {{"LANG=de_DE.UTF-8"}, "Aufruf: kesto-convert [Optionen] FILE...", "--dest braucht einen Ordner",
         "Unbekannte Option 'frobnicate'."},
        {{"LANG=fr_FR.UTF-8"}, "Utilisation : kesto-convert [options] FILE...", "--dest demande un dossier",
         "Option inconnue \"frobnicate\"."},
        {{"LANG=es_ES.UTF-8"}, "Uso: kesto-convert [opciones] FILE...", "--dest necesita una carpeta", nullptr},
        // LC_ALL comes before LC_MESSAGES, which comes before LANG.
        {{"LANG=de_DE.UTF-8", "LC_ALL=fr_FR.UTF-8"}, "Utilisation : kesto-convert [options] FILE...",
         "--dest demande un dossier", nullptr},
        {{"LANG=C.UTF-8", "LC_MESSAGES=es_ES.UTF-8"}, "Uso: kesto-convert [opciones] FILE...",
         "--dest necesita una carpeta", nullptr},
        // No catalogue, or English asked for: the English texts.
        {{"LANG=it_IT.UTF-8"}, "Usage: kesto-convert [options] FILE...", "--dest needs a folder", nullptr},
        {{"LANG=en_GB.UTF-8"}, "Usage: kesto-convert [options] FILE...", "--dest needs a folder",
         "Unknown option 'frobnicate'."},
        {{}, "Usage: kesto-convert [options] FILE...", "--dest needs a folder", "Unknown option 'frobnicate'."},
    };
    const QString file = media(QStringLiteral("tone.flv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.join(u' ').toStdString());
        const CliResult help = run(QStringLiteral("kesto-convert"), c.language, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        // Only the first line is compared as a whole; of the rest, just the option names are
        // looked for, which are the same in every language.
        EXPECT_EQ(help.out.section(u'\n', 0, 0), QString::fromUtf8(c.usage));
        for (const char* option : {"--profile", "--quality", "--dest", "--volume", "--reencode"})
            EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;

        // "--dest=" names the option but gives it an empty value. The parser accepts that, so the
        // complaint has to come from the program's own check. A valid file is passed along to
        // leave this as the only mistake.
        const CliResult own = run(QStringLiteral("kesto-convert"), c.language, {QStringLiteral("--dest="), file});
        EXPECT_EQ(own.exitCode, 2);
        EXPECT_EQ(own.err.section(u'\n', 0, 0), QStringLiteral("kesto-convert: ") + QString::fromUtf8(c.ownError));
        // The parser's message is Qt's, yet it must carry the same "kesto-convert: " prefix and
        // exit code 2 as the program's own errors.
        if (c.parserError != nullptr) {
            const CliResult parser = run(QStringLiteral("kesto-convert"), c.language, {QStringLiteral("--frobnicate")});
            EXPECT_EQ(parser.exitCode, 2);
            EXPECT_EQ(parser.err.section(u'\n', 0, 0),
                      QStringLiteral("kesto-convert: ") + QString::fromUtf8(c.parserError));
        }
    }
}

TEST_F(KestoConvertLanguageTest, RefusalsAndTheSummaryInGerman)
{
    const CliResult result = run(QStringLiteral("kesto-convert"), {QStringLiteral("LANG=de_DE.UTF-8")},
                                 {media(QStringLiteral("tone.flv")), media(QStringLiteral("broken.flv"))});
    EXPECT_FALSE(result.crashed);
    // One refused file is enough for exit code 1, even though the other one converts.
    EXPECT_EQ(result.exitCode, 1);
    // The refusal is the core's text, shared with the window.
    EXPECT_TRUE(result.err.contains(QStringLiteral("Video- oder Audiodatei: \"%1\"  ist ungültig und kann nicht "
                                                   "geladen werden.")
                                        .arg(media(QStringLiteral("broken.flv")))))
        << result.err.toStdString();
    // No --dest is given, so the result is expected in the sandbox's default destination.
    const QString output = m_box.defaultDestination() + QStringLiteral("/tone.mp3");
    EXPECT_TRUE(QFileInfo(output).isFile());
    EXPECT_TRUE(result.out.contains(QStringLiteral("Konvertiert: 1, abgelehnt: 1, fehlgeschlagen: 0\n")))
        << result.out.toStdString();
    // Both paths are filled in by one arg call, so a "%1" or "%2" inside the first path would not
    // be replaced by the second. The German labels are padded to 21 characters, two blanks
    // included, where the English ones take 17.
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("  konvertiert        %1 -> %2\n").arg(media(QStringLiteral("tone.flv")), output)));
    EXPECT_TRUE(result.out.contains(QStringLiteral("  abgelehnt          %1\n").arg(media(QStringLiteral("broken.flv")))));
}

TEST_F(KestoConvertLanguageTest, DesktopProgramsHelpInGerman)
{
    // The desktop program may be absent from a build; the test is then reported as skipped, not
    // failed.
    if (!QFileInfo(programFolder() + QStringLiteral("/kesto-converter")).isExecutable())
        GTEST_SKIP() << "built without the desktop program";
    const CliResult help = run(QStringLiteral("kesto-converter"), {QStringLiteral("LANG=de_DE.UTF-8")},
                               {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Aufruf: kesto-converter [FILE...]\n"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("  -V, --version  Zeigt die Version und endet.\n")));
    const CliResult refused = run(QStringLiteral("kesto-converter"), {QStringLiteral("LANG=de_DE.UTF-8")},
                                  {QStringLiteral("--frobnicate")});
    EXPECT_EQ(refused.exitCode, 2);
    // Here the option is quoted with its dashes, unlike in the Qt parser's message checked above,
    // and the usage line follows directly. Matching from the start of the error output makes sure
    // that nothing is printed before it.
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("kesto-converter: unbekannte Option '--frobnicate'\n"
                                                      "Aufruf: kesto-converter [FILE...]\n")))
        << refused.err.toStdString();
}

}  // namespace
}  // namespace kesto::test
