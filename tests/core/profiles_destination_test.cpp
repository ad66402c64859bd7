// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/job_list.h"
#include "joblist/output_name_rules.h"
#include "profiles/destination_folder.h"
#include "profiles/destination_history.h"
#include "profiles/output_paths.h"

#include "core/profiles_workspace.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace kesto;
using namespace kesto::profiles;

namespace {

// Tests how an output file gets its folder and name: paths are composed, made unique and cut to
// the file system's limits, missing folders are recreated or replaced, and typed or browsed
// folders are confirmed, remembered and applied to jobs. Most tests work on real files and folders
// inside a ProfilesWorkspace, because the results depend on what exists on disk. Several functions
// change their arguments in place, such as the folder text, the history or the job list, so the
// tests inspect those after the call as well as the returned value.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The slash is joined by hand, so callers pass the folder without a trailing one.
void addJob(joblist::JobList& jobs, const QString& folder, const QString& name)
{
    joblist::Job job;
    job.caption = name;
    job.destination = name;
    job.record.setOutputPath(folder + u'/' + name);
    jobs.addJob(job);
}

}  // namespace

TEST(OutputPaths, ComposeNeverDoublesTheSeparator)
{
    // A separator is added only when the folder does not already end in one, which covers the root
    // folder too.
    EXPECT_EQ(composeOutputPath(q("/home/anna/KESTO"), q("song.mp3")), q("/home/anna/KESTO/song.mp3"));
    EXPECT_EQ(composeOutputPath(q("/"), q("song.mp3")), q("/song.mp3"));
    EXPECT_EQ(composeOutputPath(q("/data/"), q("song.mp3")), q("/data/song.mp3"));
    // Only the last suffix is exchanged, so "a.b.flv" keeps its "a.b"; a name without a suffix
    // just gains the new one.
    EXPECT_EQ(outputNameFor(q("song.flv"), q(".mp3")), q("song.mp3"));
    EXPECT_EQ(outputNameFor(q("a.b.flv"), q(".ogg")), q("a.b.ogg"));
    EXPECT_EQ(outputNameFor(q("README"), q(".mp3")), q("README.mp3"));
}

TEST(OutputPaths, UniquePathPutsNewBeforeTheExtensionAtTheEnd)
{
    ProfilesWorkspace ws;
    // The folder's own name contains ".mp3", so a search for the first occurrence in the path
    // would put the mark into the folder instead of the file name.
    const QString folder = ws.path(q("x.mp3 files"));
    QDir().mkpath(folder);
    const QString song = folder + q("/song.mp3");
    EXPECT_EQ(uniqueOutputPath(song, q(".mp3")), song);
    ProfilesWorkspace::writeFile(song, "");
    EXPECT_EQ(uniqueOutputPath(song, q(".mp3")), folder + q("/song(new).mp3"));
    ProfilesWorkspace::writeFile(folder + q("/song(new).mp3"), "");
    // With both names taken, the mark is added to the marked name again rather than counted up.
    EXPECT_EQ(uniqueOutputPath(song, q(".mp3")), folder + q("/song(new)(new).mp3"));
    // A folder of that name is as much in the way as a file.
    QDir().mkpath(folder + q("/clip.mp3"));
    EXPECT_EQ(uniqueOutputPath(folder + q("/clip.mp3"), q(".mp3")), folder + q("/clip(new).mp3"));
}

TEST(OutputPaths, EnsureDestinationFolder)
{
    ProfilesWorkspace ws;
    QDir().mkpath(ws.path(q("home/anna")));

    // The default folder is made again when it went missing; its parent is not made up.
    QString text = ws.paths.defaultDestination;
    // The text is passed by reference: it stays as it is when the folder is usable and is
    // otherwise overwritten with the user data directory.
    ensureDestinationFolder(text, ws.paths);
    EXPECT_EQ(text, ws.paths.defaultDestination);
    EXPECT_TRUE(QFileInfo(ws.paths.defaultDestination).isDir());
    ensureDestinationFolder(text, ws.paths);
    EXPECT_EQ(text, ws.paths.defaultDestination);

    const QString other = ws.path(q("home/anna/Music"));
    // None of these is the default folder or lies in it, so nothing is created for them and the
    // text falls back.
    for (const QString& missing : {other, q("relative"), QString()}) {
        text = missing;
        ensureDestinationFolder(text, ws.paths);
        EXPECT_EQ(text, ws.paths.userDataDirectory) << missing.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(other));

    app::WorkspacePaths homeless = ws.paths;
    // The parent "nobody" does not exist, so recreating the default folder would take two levels;
    // the fallback applies instead.
    homeless.defaultDestination = ws.path(q("nobody/KESTO"));
    text = homeless.defaultDestination;
    ensureDestinationFolder(text, homeless);
    EXPECT_EQ(text, ws.paths.userDataDirectory);
    EXPECT_FALSE(QFileInfo::exists(ws.path(q("nobody"))));

    // A folder inside the KESTO folder deleted by hand is made again, its last level only.
    const QString podcasts = ws.paths.defaultDestination + q("/podcasts");
    text = podcasts;
    ensureDestinationFolder(text, ws.paths);
    EXPECT_EQ(text, podcasts);
    EXPECT_TRUE(QFileInfo(podcasts).isDir());
    // Three ways to look as if inside the default folder: "a/b" lacks two levels, "/../x" climbs
    // out again, and "-other" merely shares the leading characters. A plain prefix comparison
    // would let the last two through.
    for (const QString& beyond : {ws.paths.defaultDestination + q("/a/b"), ws.paths.defaultDestination + q("/../x"),
                                  ws.paths.defaultDestination + q("-other")}) {
        text = beyond;
        ensureDestinationFolder(text, ws.paths);
        EXPECT_EQ(text, ws.paths.userDataDirectory) << beyond.toStdString();
        EXPECT_FALSE(QFileInfo::exists(beyond)) << beyond.toStdString();
    }
}

TEST(OutputPaths, NamesFitTheFileSystemsLimits)
{
    const QString folder = q("/out");
    const QString accent(1, QChar(0xe9));          // two bytes of UTF-8
    const QString smile = QString::fromUtf8("😀");  // four bytes, two UTF-16 units
    const QString combined = q("e") + QChar(0x301);  // a letter and its accent: one character on screen
    // The limit of 255 counts UTF-8 bytes, tail included, and the cut must not split a character.
    // One "a" and 125 accents are 251 bytes, which with ".mp3" makes 255. Of the four-byte smiles
    // 62 fit, 248 + 4 = 252, as one more would reach 256. A letter with its combining accent takes
    // three bytes, so 83 pairs give 249 + 4 = 253. With the 14 bytes of "(new)(new).mp3", 241
    // letters remain.
    struct {
        QString title;
        QString tail;
        QString expected;
    } const cases[] = {
        {q("song"), q(".mp3"), q("song.mp3")},
        {QString(251, u'n'), q(".mp3"), QString(251, u'n') + q(".mp3")},
        {QString(252, u'n'), q(".mp3"), QString(251, u'n') + q(".mp3")},
        {u'a' + accent.repeated(150), q(".mp3"), u'a' + accent.repeated(125) + q(".mp3")},
        {smile.repeated(70), q(".mp3"), smile.repeated(62) + q(".mp3")},
        {combined.repeated(90), q(".mp3"), combined.repeated(83) + q(".mp3")},
        {QString(300, u'n'), q("(new)(new).mp3"), QString(241, u'n') + q("(new)(new).mp3")},
        {q("x"), QString(255, u't'), QString()},  // no room left for one character of the title
    };
    for (const auto& c : cases) {
        const QString fitted = fittedFileName(folder, c.title, c.tail);
        EXPECT_EQ(fitted, c.expected) << c.title.size();
        EXPECT_LE(fitted.toUtf8().size(), 255);
    }
    // A whole path holds 4095 bytes: a deep folder leaves less for the name.
    const QString deep = u'/' + QString(4000, u'd');
    EXPECT_EQ(fittedFileName(deep, QString(200, u'n'), q(".mp3")), QString(89, u'n') + q(".mp3"));
    EXPECT_EQ(fitOutputName(deep, QString(200, u'n') + q(".mp3"), q(".mp3")), QString(89, u'n') + q(".mp3"));
    // Here folder and separator already use up all 4095 bytes, and the empty result says that no
    // name fits.
    EXPECT_EQ(fittedFileName(u'/' + QString(4093, u'd'), q("n"), q(".mp3")), QString());

    // uniqueOutputPath keeps its "(new)" marks and the extension whole, at the title's cost.
    ProfilesWorkspace ws;
    // The name is exactly 255 bytes long, so each five-byte "(new)" costs the title five letters:
    // 251, then 246, then 241.
    const QString long255 = QString(251, u'n') + q(".mp3");
    ProfilesWorkspace::writeFile(ws.path(long255), "");
    const QString free = uniqueOutputPath(ws.path(long255), q(".mp3"));
    EXPECT_EQ(QFileInfo(free).fileName(), QString(246, u'n') + q("(new).mp3"));
    ProfilesWorkspace::writeFile(free, "");
    EXPECT_EQ(QFileInfo(uniqueOutputPath(ws.path(long255), q(".mp3"))).fileName(),
              QString(241, u'n') + q("(new)(new).mp3"));
}

TEST(OutputNames, OneRuleForTheEditorAndTheCommandLine)
{
    // The returned text describes the problem, and empty means the name is acceptable. An empty
    // name passes too, as completeOutputName then takes the source's name.
    for (const char* refused : {"../x", "a/b", "a\nb", ".", "..", "tab\there"})
        EXPECT_FALSE(joblist::outputNameProblem(q(refused)).isEmpty()) << refused;
    for (const char* fine : {"", " ../x", "...", "song", "ü.mp3"})
        EXPECT_TRUE(joblist::outputNameProblem(q(fine)).isEmpty()) << fine;

    ProfilesWorkspace ws;
    const QString folder = ws.path(q("out"));
    QDir().mkpath(folder);
    ProfilesWorkspace::writeFile(folder + q("/song.mp3"), "");
    // Three steps show in one result: ".wav" gives way to ".mp3", "song.mp3" turns out to exist,
    // and the mark is added.
    EXPECT_EQ(joblist::completeOutputName(q("song.wav"), q("clip.flv"), q(".mp3"), folder), q("song(new).mp3"));
    EXPECT_EQ(joblist::completeOutputName(q(""), q("clip.flv"), q(".mp3"), folder), q("clip.mp3"));
    const QString longName = joblist::completeOutputName(QString(300, u'n'), q("clip.flv"), q(".mp3"), folder);
    EXPECT_EQ(longName, QString(251, u'n') + q(".mp3"));
    // The folder leaves no room for a name, so the result is empty and callers have to check for
    // that.
    EXPECT_EQ(joblist::completeOutputName(q("x"), q("clip.flv"), q(".mp3"), u'/' + QString(4093, u'd')), QString());
}

TEST(DestinationHistory, FileRoundTripDropsMixedCaseDuplicates)
{
    ProfilesWorkspace ws;
    // The first load creates an empty history file. The folder passed in appears in the entries
    // but is not written to the file.
    DestinationHistory history = loadDestinationHistory(ws.paths, ws.paths.defaultDestination);
    EXPECT_EQ(history.entries(), QStringList{ws.paths.defaultDestination});
    EXPECT_TRUE(QFileInfo::exists(ws.paths.destinationHistoryFile));
    EXPECT_EQ(QFileInfo(ws.paths.destinationHistoryFile).size(), 0);

    // The input mixes both line endings, blank lines and spellings that differ only in case. The
    // spelling read first wins, so "/srv/Music" stays and "/SRV/music" goes; likewise the file's
    // "/home/Anna/KESTO" stands in for the folder passed to the load.
    ProfilesWorkspace::writeFile(ws.paths.destinationHistoryFile,
                                 "/srv/Music\r\n/home/anna/audio\n/SRV/music\r\n\r\n/home/Anna/KESTO\r\n/b\n");
    history = loadDestinationHistory(ws.paths, q("/home/anna/KESTO"));
    EXPECT_FALSE(history.add(q("/B")));
    // The file holds one folder per line, so an entry with a line break would come back as two.
    EXPECT_FALSE(history.add(q("two\nlines")));
    EXPECT_TRUE(history.add(q("/a")));
    ASSERT_TRUE(saveDestinationHistory(history, ws.paths));
    // Entries are sorted without regard to case, which puts "anna/audio" before "Anna/KESTO", and
    // every line is written with a carriage return and line feed.
    EXPECT_EQ(ProfilesWorkspace::readFile(ws.paths.destinationHistoryFile),
              QByteArray("/a\r\n/b\r\n/home/anna/audio\r\n/home/Anna/KESTO\r\n/srv/Music\r\n"));
    EXPECT_EQ(loadDestinationHistory(ws.paths, QString()).entries(), history.entries());
}

TEST(DestinationHistory, CompletesTheTextBeforeTheCaret)
{
    DestinationHistory history;
    for (const char* folder : {"/home/anna/Music", "/home/anna/Movies", "/srv"})
        history.add(q(folder));

    // Both Music and Movies begin with the typed text, and the first in sorted order is taken. The
    // 12 typed characters stay unselected, and the remaining 17 - 12 = 5 are selected so that
    // further typing replaces them.
    std::optional<Completion> done = completeFromHistory(history, q("/home/anna/m"), 12);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, q("/home/anna/Movies"));
    EXPECT_EQ(done->selectionStart, 12);
    EXPECT_EQ(done->selectionLength, 5);

    // Only the 13 characters before the caret are matched, ignoring case; the stored spelling then
    // replaces the whole text, including what followed the caret.
    done = completeFromHistory(history, q("/HOME/ANNA/MU and more"), 13);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, q("/home/anna/Music"));
    EXPECT_EQ(done->selectionLength, 3);

    // No completion is offered when the entry is already complete, when nothing stands before the
    // caret, or when no entry matches.
    EXPECT_FALSE(completeFromHistory(history, q("/home/anna/Music"), 16));
    EXPECT_FALSE(completeFromHistory(history, q("/home/anna/m"), 0));
    EXPECT_FALSE(completeFromHistory(history, q("/x"), 2));
}

TEST(DestinationFolder, ConfirmTypedFolder)
{
    ProfilesWorkspace ws;
    const QString data = ws.paths.userDataDirectory;
    const QString remembered = q("/remembered");
    const QByteArray realHome = qgetenv("HOME");
    // The "~" rows are resolved through HOME, so it points into the workspace while the table
    // runs.
    qputenv("HOME", ws.path(q("home/anna")).toUtf8());

    // Relative names are resolved against the user data directory, and an empty one yields that
    // directory with a slash. A missing folder is offered for creation only if its parent exists;
    // otherwise the step is Invalid and the box gets the remembered folder back.
    const struct {
        QString typed;
        FolderStep step;
        QString boxText;
    } cases[] = {
        {q("Music"), FolderStep::AskCreate, data + q("/Music")},
        {QString(), FolderStep::Apply, data + u'/'},
        {q("profile"), FolderStep::Apply, data + q("/profile")},
        {q("//server/share"), FolderStep::Invalid, remembered},
        {q("/kesto-no-such-top-folder/x"), FolderStep::Invalid, remembered},
        {ws.root.path(), FolderStep::Apply, ws.root.path()},
        {ws.path(q("new")), FolderStep::AskCreate, ws.path(q("new"))},
        {q("~"), FolderStep::Apply, ws.path(q("home/anna"))},
        {q("~/Documents"), FolderStep::Apply, ws.path(q("home/anna/Documents"))},
    };
    for (const auto& c : cases) {
        const FolderConfirmation result = confirmTypedFolder(c.typed, remembered, ws.paths);
        EXPECT_EQ(result.step, c.step) << c.typed.toStdString();
        EXPECT_EQ(result.boxText, c.boxText) << c.typed.toStdString();
    }
    // The environment belongs to the whole process, so later tests would otherwise see the
    // workspace's home.
    qputenv("HOME", realHome);

    FolderConfirmation created = createTypedFolder(data + q("/Music"), remembered);
    EXPECT_EQ(created.step, FolderStep::Apply);
    EXPECT_EQ(created.boxText, data + q("/Music"));
    EXPECT_TRUE(QFileInfo(data + q("/Music")).isDir());

    // Creation makes one level only: with "no" missing, the remembered folder returns and nothing
    // is left on disk.
    created = createTypedFolder(ws.path(q("no/parent")), remembered);
    EXPECT_EQ(created.step, FolderStep::Invalid);
    EXPECT_EQ(created.boxText, remembered);
    EXPECT_FALSE(QFileInfo::exists(ws.path(q("no"))));
}

TEST(DestinationFolder, KeepOrRestore)
{
    ProfilesWorkspace ws;
    DestinationHistory history;
    // An existing folder is kept and added to the history; the failing calls below return the
    // previous text, even an empty one, and add nothing.
    EXPECT_EQ(keepOrRestore(ws.root.path(), q("/old"), history), ws.root.path());
    EXPECT_EQ(history.entries(), QStringList{ws.root.path()});
    EXPECT_EQ(keepOrRestore(ws.path(q("missing")), QString(), history), QString());
    EXPECT_EQ(keepOrRestore(q("profile"), q("/old"), history), q("/old"));
    EXPECT_EQ(history.entries().size(), 1);
}

TEST(DestinationFolder, ApplyGoesToTargetJobsOnly)
{
    joblist::JobList jobs;
    addJob(jobs, q("/a"), q("one.mp3"));
    addJob(jobs, q("/a"), q("two(new).mp3"));
    // With two jobs and no selection there is no target, so neither path may change.
    applyDestination(q("/b/"), jobs);
    EXPECT_EQ(jobs.job(0).record.outputPath(), q("/a/one.mp3"));
    EXPECT_EQ(jobs.job(1).record.outputPath(), q("/a/two(new).mp3"));

    DestinationHistory history;
    QString box = q("/a");
    // Box and history take the browsed folder even though no job is selected to receive it.
    applyBrowsedFolder(q("/c"), box, history, jobs);
    EXPECT_EQ(box, q("/c"));
    EXPECT_EQ(history.entries(), QStringList{q("/c")});
    EXPECT_EQ(jobs.job(0).record.outputPath(), q("/a/one.mp3"));

    jobs.select(1);
    // Only the folder part of the selected job's path is replaced; the name keeps its "(new)"
    // mark.
    applyDestination(q("/b/"), jobs);
    EXPECT_EQ(jobs.job(0).record.outputPath(), q("/a/one.mp3"));
    EXPECT_EQ(jobs.job(1).record.outputPath(), q("/b/two(new).mp3"));

    // An empty folder, as when nothing was chosen, leaves the box as it is.
    applyBrowsedFolder(QString(), box, history, jobs);
    EXPECT_EQ(box, q("/c"));

    joblist::JobList single;
    addJob(single, q("/a"), q("only.mp3"));
    // A lone job is the target without being selected by the test, and it ends up as the selected
    // row.
    applyDestination(q("/d"), single);
    EXPECT_EQ(single.job(0).record.outputPath(), q("/d/only.mp3"));
    EXPECT_EQ(single.selectedRows(), std::vector<int>{0});
}
