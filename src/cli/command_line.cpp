// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include "joblist/output_name_rules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace kesto::cli {

namespace {

// Turns the program's arguments into one CommandLine value that says what to do and with which
// settings, or carries a usage error text. Qt's parser first splits the arguments by the declared
// options; the values are then converted, range-checked and tested against each other, and the
// file arguments come last. The order of the steps decides the result: help and version are
// answered before the values are looked at, and several later checks read fields filled by earlier
// ones. At the first problem the function returns through usageError(), so a caller has to look at
// the action before it uses the other fields.
constexpr int kMaximumVolume = 400;
// Both limits are inclusive. The numbers 400 and 256 are also written out in the messages below,
// and 400 in the help of --volume, so a change here has to be made there too.
constexpr int kMostAtOnce = 256;

// Starts from a fresh CommandLine, so whatever was collected before the error is dropped and no
// half-checked value reaches the caller.
CommandLine usageError(const QString& text)
{
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = text;
    return line;
}

}  // namespace

// Expects the program name as the first element of the list, as QCommandLineParser::parse() does.
// It prints nothing and does not end the process: help text and errors travel back in the returned
// value.
CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "kesto-convert",
        "Extracts the audio of video and audio files into audio files, several at once, with the\n"
        "profiles, quality levels and destination rules of the desktop program."));
    // Declared as an ordinary option instead of through addHelpOption(), which leaves the text and
    // the moment of the answer to the code below.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("kesto-convert", "Shows this help and ends."));
    // The short form is a capital V; addVersionOption() would have registered a small v.
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     QCoreApplication::translate("kesto-convert", "Shows the version and ends."));
    const QCommandLineOption listProfiles(
        QStringLiteral("list-profiles"),
        QCoreApplication::translate("kesto-convert", "Lists the profiles, one a line, and ends."));
    const QCommandLineOption profile(
        {QStringLiteral("p"), QStringLiteral("profile")},
        QCoreApplication::translate("kesto-convert",
                                    "The profile, as --list-profiles names it (letter case does not "
                                    "matter). Default: the first profile."),
        QCoreApplication::translate("kesto-convert", "NAME"));
    const QCommandLineOption quality(
        {QStringLiteral("q"), QStringLiteral("quality")},
        QCoreApplication::translate("kesto-convert", "Audio quality: high, normal or low. Default: normal."),
        QCoreApplication::translate("kesto-convert", "LEVEL"));
    const QCommandLineOption dest(
        {QStringLiteral("d"), QStringLiteral("dest")},
        QCoreApplication::translate("kesto-convert",
                                    "Destination folder; a missing last level is created. Default: "
                                    "~/KESTO."),
        QCoreApplication::translate("kesto-convert", "DIR"));
    const QCommandLineOption start(
        QStringLiteral("start"),
        QCoreApplication::translate("kesto-convert", "Converts from this time of the source on."),
        QStringLiteral("HH:MM:SS"));
    const QCommandLineOption length(
        QStringLiteral("length"),
        QCoreApplication::translate("kesto-convert", "Converts this long a span (not with --end)."),
        QStringLiteral("HH:MM:SS"));
    const QCommandLineOption end(
        QStringLiteral("end"),
        QCoreApplication::translate("kesto-convert", "Converts up to this time of the source (not with --length)."),
        QStringLiteral("HH:MM:SS"));
    const QCommandLineOption volume(
        QStringLiteral("volume"),
        QCoreApplication::translate("kesto-convert", "Volume in percent, 0 to 400. Default: 100."),
        QCoreApplication::translate("kesto-convert", "PERCENT"));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QCoreApplication::translate("kesto-convert",
                                    "Output file name for a single FILE; the profile's extension is "
                                    "put on it."),
        QCoreApplication::translate("kesto-convert", "NAME"));
    const QCommandLineOption reencode(
        QStringLiteral("reencode"),
        QCoreApplication::translate("kesto-convert",
                                    "Re-encodes audio that already is what the profile asks for, "
                                    "instead of copying it."));
    // The default named in this text is not worked out here: without --jobs, the field keeps the
    // value that CommandLine starts with.
    const QCommandLineOption jobs(
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QCoreApplication::translate("kesto-convert",
                                    "Converts N files at once, sharing the processors. Default: one per "
                                    "processor; 1: one after the other."),
        QStringLiteral("N"));
    // The bounds -70 and -5 are repeated as literals in the check of the value and in its error
    // text; the three have to agree.
    const QCommandLineOption loudness(
        QStringLiteral("loudness"),
        QCoreApplication::translate("kesto-convert",
                                    "Normalises each file to this integrated loudness, -70 to -5 "
                                    "LUFS (e.g. -16), with one gain; not with --volume."),
        QStringLiteral("LUFS"));
    const QCommandLineOption truePeak(
        QStringLiteral("true-peak"),
        QCoreApplication::translate("kesto-convert",
                                    "The true-peak ceiling of --loudness, -20 to 0 dBTP. Default: -1."),
        QStringLiteral("DBTP"));
    const QCommandLineOption measure(
        QStringLiteral("measure"),
        QCoreApplication::translate("kesto-convert",
                                    "Prints each FILE's integrated loudness, loudness range and true "
                                    "peak, one line a file, and converts nothing."));
    const QCommandLineOption replayGain(
        QStringLiteral("replaygain"),
        QCoreApplication::translate("kesto-convert",
                                    "Audio that is copied gets ReplayGain track gain and peak "
                                    "tags (MP3, MP4); not with --loudness."));
    const QCommandLineOption keepTree(
        QStringLiteral("keep-tree"),
        QCoreApplication::translate("kesto-convert",
                                    "Puts the files found in a FOLDER into a folder of its name in the "
                                    "destination, with the same folders below it."));
    const QCommandLineOption skipExisting(
        QStringLiteral("skip-existing"),
        QCoreApplication::translate("kesto-convert",
                                    "Does not convert a file again whose output is there already "
                                    "whole (of the source's length); a part file is converted anew."));
    const QCommandLineOption splitChapters(
        QStringLiteral("split-chapters"),
        QCoreApplication::translate("kesto-convert",
                                    "Converts each chapter of a file into a file of its own "
                                    "(\"NN - TITLE\"); a cue sheet of the same name beside an "
                                    "audio file gives its tracks."));
    const QCommandLineOption cue(
        QStringLiteral("cue"),
        QCoreApplication::translate("kesto-convert", "Splits the single FILE by the tracks of this cue sheet."),
        QStringLiteral("FILE"));
    const QCommandLineOption chapters(
        QStringLiteral("chapters"),
        QCoreApplication::translate("kesto-convert",
                                    "Splits the single FILE by a list of times and titles, one a line "
                                    "(\"00:00 Intro\", \"1:02:03 Part two\")."),
        QStringLiteral("FILE"));
    const QCommandLineOption id3v23(
        QStringLiteral("id3v2.3"),
        QCoreApplication::translate("kesto-convert",
                                    "Writes MP3 tags as ID3v2.3 (for car radios and older players) "
                                    "instead of 2.4."));
    // An option declared above but left out of this list would be unknown to the parser, and using
    // it would end in a usage error.
    parser.addOptions({help, version, listProfiles, profile, quality, dest, start, length, end, volume, output, reencode,
                       loudness, truePeak, measure, replayGain, keepTree, skipExisting, splitChapters, cue, chapters,
                       id3v23, jobs});
    // This serves the help text alone. The parser does not insist on a FILE, which is why the list
    // is tested for emptiness further down.
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("kesto-convert",
                                    "Video or audio files to convert; a folder stands for the media files "
                                    "below it."),
        QStringLiteral("FILE..."));

    // Fails on an unknown option or a missing value. This comes before help is looked at, so
    // "--help --nonsense" is a usage error.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    CommandLine line;
    // Answered before any value is checked: "--help --volume 900" still shows the help. Help also
    // wins when --version is given with it.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        // The first line names the program as it was called, often with its whole folder.
        line.helpText = parser.helpText();
        // Replaces the characters up to the first line break but not the break itself, so the
        // description still starts on its own line.
        line.helpText.replace(0, line.helpText.indexOf(u'\n'),
                              QCoreApplication::translate("kesto-convert", "Usage: kesto-convert [options] FILE..."));
        line.helpText += QCoreApplication::translate(
            "kesto-convert",
            "\nExit status: 0 when every file was converted, 1 when a file was refused or failed, 2 for a usage\n"
            "error, 130 when interrupted with Ctrl-C.\n");
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        return line;
    }

    // An option given twice would leave it unclear which one counts.
    for (const QCommandLineOption* option :
         {&profile, &quality, &dest, &start, &length, &end, &volume, &output, &loudness, &truePeak, &jobs}) {
        // values() has one entry for each occurrence under either name, so "-p a --profile b"
        // counts as two. The message takes the last name, which is the long one because the
        // declarations put the short name first; the other way round it would read "--p".
        if (parser.values(*option).size() > 1)
            return usageError(QCoreApplication::translate("kesto-convert", "--%1 is given more than once")
                                  .arg(option->names().constLast()));
    }

    // Taken as typed; whether there is a profile of that name is not checked here.
    if (parser.isSet(profile))
        line.profile = parser.value(profile);
    if (parser.isSet(quality)) {
        // Lower case makes "HIGH" and "high" equal, while the error message quotes the text as it
        // was typed.
        const QString level = parser.value(quality).toLower();
        const QStringList levels{QStringLiteral("high"), QStringLiteral("normal"), QStringLiteral("low")};
        // The position in the list is the stored quality: high is 0, normal 1, low 2. Reordering
        // the list would change what the numbers mean. An unknown word gives -1, which is refused
        // next.
        line.quality = static_cast<int>(levels.indexOf(level));
        if (line.quality < 0)
            return usageError(
                QCoreApplication::translate("kesto-convert", "--quality takes high, normal or low, not \"%1\"")
                    .arg(parser.value(quality)));
    }
    if (parser.isSet(dest)) {
        // Setting the field, even to an empty text, marks the folder as given, so "--dest=" has to
        // be refused explicitly instead of passing for the default.
        line.destination = parser.value(dest);
        if (line.destination->isEmpty())
            return usageError(QCoreApplication::translate("kesto-convert", "--dest needs a folder"));
    }
    line.reencode = parser.isSet(reencode);
    line.keepTree = parser.isSet(keepTree);
    line.skipExisting = parser.isSet(skipExisting);
    line.splitChapters = parser.isSet(splitChapters);
    line.id3v23 = parser.isSet(id3v23);
    // Just the path is kept; the sheet is not opened here.
    if (parser.isSet(cue))
        line.cueFile = parser.value(cue);
    if (parser.isSet(chapters))
        line.chaptersFile = parser.value(chapters);
    if (line.cueFile && line.chaptersFile)
        return usageError(QCoreApplication::translate("kesto-convert", "--cue and --chapters do not go together"));
    if (parser.isSet(volume)) {
        bool ok = false;
        // toInt() returns 0 on failure, and 0 is a valid volume, so the range alone would let
        // "80%" or "1.5" through as silence. The ok flag tells them apart.
        line.volumePercent = parser.value(volume).toInt(&ok);
        if (!ok || line.volumePercent < 0 || line.volumePercent > kMaximumVolume)
            return usageError(
                QCoreApplication::translate("kesto-convert", "--volume takes a whole number from 0 to 400, not \"%1\"")
                    .arg(parser.value(volume)));
        // The percentage alone cannot show whether the option was used, since "--volume 100"
        // equals the default. The loudness check below reads this flag, so this block has to stay
        // before it.
        line.volumeGiven = true;
    }
    if (parser.isSet(jobs)) {
        bool ok = false;
        line.simultaneous = parser.value(jobs).toInt(&ok);
        if (!ok || line.simultaneous < 1 || line.simultaneous > kMostAtOnce)
            return usageError(
                QCoreApplication::translate("kesto-convert", "--jobs takes a whole number from 1 to 256, not \"%1\"")
                    .arg(parser.value(jobs)));
    }
    if (parser.isSet(loudness)) {
        bool ok = false;
        // Assigning the value also marks loudness as requested; the true-peak and ReplayGain
        // checks below test just that. The number is read with a decimal point whatever the
        // locale: "-16.5" is accepted, "-16,5" is not.
        line.loudness = parser.value(loudness).toDouble(&ok);
        if (!ok || *line.loudness < -70.0 || *line.loudness > -5.0)
            return usageError(
                QCoreApplication::translate("kesto-convert", "--loudness takes a level from -70 to -5 LUFS, not \"%1\"")
                    .arg(parser.value(loudness)));
        if (line.volumeGiven)
            return usageError(
                QCoreApplication::translate("kesto-convert", "--volume and --loudness exclude each other"));
    }
    if (parser.isSet(truePeak)) {
        bool ok = false;
        line.truePeak = parser.value(truePeak).toDouble(&ok);
        if (!ok || line.truePeak < -20.0 || line.truePeak > 0.0)
            return usageError(QCoreApplication::translate("kesto-convert",
                                                          "--true-peak takes a ceiling from -20 to 0 dBTP, not \"%1\"")
                                  .arg(parser.value(truePeak)));
        // A ceiling has no meaning without a loudness target, so "--true-peak -1" alone is refused
        // although -1 is in range. This relies on --loudness having been read already.
        if (!line.loudness)
            return usageError(QCoreApplication::translate("kesto-convert", "--true-peak needs --loudness"));
    }
    line.replayGain = parser.isSet(replayGain);
    if (line.replayGain && line.loudness)
        return usageError(
            QCoreApplication::translate("kesto-convert", "--replaygain and --loudness exclude each other"));
    // The calls on the span return an error text, empty for success. Once one has failed the rest
    // are skipped, so the user sees the first problem and a later call cannot overwrite it.
    QString error;
    if (parser.isSet(start) && error.isEmpty())
        error = line.trim.setStart(parser.value(start));
    if (parser.isSet(length) && error.isEmpty())
        error = line.trim.setLength(parser.value(length));
    if (parser.isSet(end) && error.isEmpty())
        error = line.trim.setEnd(parser.value(end));
    // Runs after the given times are stored, because their combination can be judged only then. It
    // also runs when no time was given.
    if (error.isEmpty())
        error = line.trim.check();
    if (!error.isEmpty())
        return usageError(error);

    // Stands after the value checks and before the file checks: "--list-profiles" needs no FILE,
    // but "--list-profiles --volume 900" is still a usage error.
    if (parser.isSet(listProfiles)) {
        line.action = CommandLine::Action::ListProfiles;
        return line;
    }

    line.files = parser.positionalArguments();
    // Returns before the rules on cue sheets, chapters and output names, which concern
    // conversions. Several files and folders are accepted here.
    if (parser.isSet(measure)) {
        if (line.files.isEmpty())
            return usageError(QCoreApplication::translate("kesto-convert", "no FILE to measure"));
        line.action = CommandLine::Action::Measure;
        return line;
    }
    if (line.files.isEmpty())
        return usageError(QCoreApplication::translate("kesto-convert", "no FILE to convert"));
    if (line.cueFile || line.chaptersFile) {
        // The two options were found to exclude each other above, so if it is not the cue sheet it
        // must be the chapter list.
        const QString option = line.cueFile ? QStringLiteral("--cue") : QStringLiteral("--chapters");
        // A folder may stand for many files, so it is refused even as the sole argument. A path
        // that does not exist is not a folder and passes this test.
        if (line.files.size() != 1 || QFileInfo(line.files.first()).isDir())
            return usageError(QCoreApplication::translate("kesto-convert", "%1 splits a single FILE").arg(option));
        // Splitting yields several outputs with spans of their own, which leaves no place for one
        // span or one name.
        if (!line.trim.isEmpty() || parser.isSet(output))
            return usageError(
                QCoreApplication::translate("kesto-convert", "%1 does not go with a span or --output").arg(option));
    }
    // The same conflict as for --cue and --chapters, but without their limit to one file: here
    // each file brings its own chapters.
    if (line.splitChapters && (!line.trim.isEmpty() || parser.isSet(output)))
        return usageError(
            QCoreApplication::translate("kesto-convert", "--split-chapters does not go with a span or --output"));
    if (parser.isSet(output)) {
        if (line.files.size() != 1 || QFileInfo(line.files.first()).isDir())
            return usageError(
                QCoreApplication::translate("kesto-convert", "--output names the output of a single FILE"));
        line.outputName = parser.value(output);
        // Tested before the general name rules so that "music/song" gets a message pointing to
        // --dest.
        if (line.outputName->contains(u'/'))
            return usageError(QCoreApplication::translate(
                "kesto-convert", "--output takes a file name without a folder; --dest sets the folder"));
        // An empty result means the name is acceptable; otherwise it is the reason, shown behind
        // the option's name. An empty name is left to this call as well.
        const QString problem = joblist::outputNameProblem(*line.outputName);
        if (!problem.isEmpty())
            return usageError(QStringLiteral("--output: ") + problem);
    }
    // No action was set on this path, so it is still the one a new CommandLine starts with. At
    // least one file argument is present here.
    return line;
}

}  // namespace kesto::cli
