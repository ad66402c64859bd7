// SPDX-License-Identifier: GPL-3.0-or-later
// Folders given to the main window: dropped on the list or chosen in the open dialog, their media
// files become jobs in order, with one message for the whole folder; the folder options beside the
// destination. Sources are real media made with ffmpeg, probed by the real topDecoder.
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "auxiliary/log_window.h"
#include "joblist/job_list.h"
#include "joblist/chapter_menu.h"
#include "joblist/job_list_controller.h"
#include "support/event_wait.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"

#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

using kesto::joblist::JobList;
using kesto::test::BoxAnswerer;
using kesto::test::kEventTimeoutMs;
using kesto::test::SeenBox;
using kesto::ui::JobListController;
using kesto::ui::MainWindow;

namespace {

// Starts null and is handed to runInTemporaryHome in main. The test functions dereference it
// unchecked to build the output paths they expect, so it has to be set before the first of them
// runs.
kesto::test::TemporaryHome* g_home = nullptr;

// Plays a file drag onto the middle of the widget as two synthetic events, enter and then drop,
// and returns whether both were accepted.
bool dropOn(QWidget* target, const QStringList& files)
{
    // Lives on the stack because sendEvent delivers before it returns. The events hold only a
    // pointer to it, so a receiver that goes on adding files afterwards needs its own copy of the
    // URLs.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event gets no drop from Qt either, so none is sent here.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Output paths in row order, so that one comparison checks their number, order and text together.
QStringList outputPaths(const JobList& jobs)
{
    QStringList paths;
    for (int row = 0; row < jobs.count(); ++row)
        paths << jobs.job(row).record.outputPath();
    return paths;
}

}  // namespace

// Each test function opens its own window, but the sources, the temporary home and the remembered
// options are shared. Qt Test runs the slots in the order declared, and that order counts: the
// first test expects flat output paths, while the second leaves both folder options switched on
// and files in the destination.
class WindowFoldersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void droppedFolderAddsItsMediaInOrderWithOneMessage();
    void keptTreeAndSkippedOutputsWithRememberedOptions();
    void openDialogChoosesAFolder();
    void jobSplitIntoItsChaptersAndByAPastedList();

private:
    // Without an argument this is the folder itself, with no slash at its end; otherwise a path
    // below it. The blank in the folder's name is carried into every path the tests compare.
    QString tree(const QString& relative = {}) const
    {
        return m_root.path() + QStringLiteral("/Music lib") + (relative.isEmpty() ? QString() : u'/' + relative);
    }
    QTemporaryDir m_root;
    // Two seconds long. Every readable media file in the tree is a copy of it, and the pasted list
    // of times is measured against that length.
    QString m_clip;
};

void WindowFoldersTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_clip = m_root.path() + QStringLiteral("/clip.flv");
    QVERIFY(kesto::test::makeFlashVideo(m_clip, 2.0));
    // The names cover number order (2 before 10), a hidden file, a file in a hidden folder, a file
    // two levels down, and letters outside ASCII. The two hidden ones appear in none of the
    // expected lists.
    for (const char* name : {"10 outro.flv", "2 intro.flv", ".hidden.flv", ".cache/x.flv", "disc 1/sub/x.flv",
                             "äö ü/ä b.flv"}) {
        const QString path = tree(QString::fromUtf8(name));
        // QFile::copy does not make missing folders, so the parent has to exist first.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(m_clip, path));
    }
    QVERIFY(kesto::test::writeBytes(tree(QStringLiteral("notes.txt")), "not a song"));
    // Has a media file's suffix but only text inside, so it is counted as unreadable, whereas
    // notes.txt is counted as not media.
    QVERIFY(kesto::test::writeBytes(tree(QStringLiteral("disc 1/broken.flv")), QByteArray("no video\n").repeated(40)));
    // The link leads from "disc 1" back up to the top of the tree. A walk that followed it would
    // meet the same files again, and the expected lists name each file once.
    QCOMPARE(::symlink("..", QFile::encodeName(tree(QStringLiteral("disc 1/loop"))).constData()), 0);
}

void WindowFoldersTest::droppedFolderAddsItsMediaInOrderWithOneMessage()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    JobListController* list = window->jobListController();
    QSignalSpy summaries(list, &JobListController::folderSummaryShown);
    // Declared outside the block because it is read after the answerer is gone.
    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::Ok}, &seen);
        // The folder and a file beside it in one drop: the file keeps its place and its own message.
        QVERIFY(dropOn(c.listPanel, {tree(), m_clip}));
        // Adding goes on after the drop has returned, so the answerer must stay alive until it
        // ends, or the message would find nobody to close it.
        QTRY_VERIFY_WITH_TIMEOUT(!list->isAdding(), kEventTimeoutMs);
    }
    // The folder's own files come first, 2 before 10, then those of its subfolders, and last the
    // file dropped beside it.
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::SourceColumn),
             QStringList({"2 intro.flv", "10 outro.flv", "x.flv", "ä b.flv", "clip.flv"}));
    QCOMPARE(seen.count, 1);
    // Four media files, notes.txt, and broken.flv. The clip dropped beside the folder is not in
    // the count, nor are the hidden files.
    const QString summary = JobListController::folderSummaryText(4, 1, 1);
    QCOMPARE(summary, QStringLiteral("Files added: 4. Not media: 1. Could not be read: 1. The log lists them."));
    QCOMPARE(seen.text, summary);
    QCOMPARE(summaries.count(), 1);
    const QString log = window->logWindow()->memo()->toPlainText();
    QVERIFY(log.contains(QStringLiteral("not media: ") + tree(QStringLiteral("notes.txt"))));
    QVERIFY(log.contains(QStringLiteral("could not be read: ") + tree(QStringLiteral("disc 1/broken.flv"))));
    // The probe's refusal of the broken file went to the log, not into a box of its own.
    QVERIFY(log.contains(QStringLiteral("Video or audio file: \"") + tree(QStringLiteral("disc 1/broken.flv"))));
    QCOMPARE(c.progressEdit->text(), QStringLiteral("Please   add   file(s)"));
    // Without the tree option the outputs all go to the destination itself.
    const QString destination = g_home->home() + QStringLiteral("/KESTO/");
    QCOMPARE(outputPaths(window->jobList()),
             QStringList({destination + "2 intro.mp3", destination + "10 outro.mp3", destination + "x.mp3",
                          destination + "ä b.mp3", destination + "clip.mp3"}));
}

void WindowFoldersTest::keptTreeAndSkippedOutputsWithRememberedOptions()
{
    const QString destination = g_home->home() + QStringLiteral("/KESTO");
    // Makes "Music lib" as well, which the two files below need. The folder "äö ü" is left out on
    // purpose, as its creation is checked later.
    QVERIFY(QDir().mkpath(destination + QStringLiteral("/Music lib/disc 1/sub")));
    // One output there whole, one cut short.
    QVERIFY(QFile::copy(m_clip, destination + QStringLiteral("/Music lib/2 intro.mp3")));
    const QByteArray clip = kesto::test::readBytes(m_clip);
    QVERIFY(kesto::test::writeBytes(destination + QStringLiteral("/Music lib/10 outro.mp3"), clip.left(clip.size() / 3)));
    {
        // The inner block destroys this window before the second one opens, so the options can
        // reach that one only by having been stored.
        auto window = kesto::test::shownWindow();
        QVERIFY(window);
        const auto& c = window->controls();
        QVERIFY(!c.keepTreeBox->isChecked() && !c.skipExistingBox->isChecked());
        c.keepTreeBox->click();
        c.skipExistingBox->click();
    }
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QVERIFY(c.keepTreeBox->isChecked());
    QVERIFY(c.skipExistingBox->isChecked());
    JobListController* list = window->jobListController();
    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::Ok}, &seen);
        QVERIFY(dropOn(c.listPanel, {tree()}));
        QTRY_VERIFY_WITH_TIMEOUT(!list->isAdding(), kEventTimeoutMs);
    }
    QCOMPARE(seen.count, 1);
    const JobList& jobs = window->jobList();
    const QString top = destination + QStringLiteral("/Music lib/");
    // The whole output keeps its name and its job stands at 100%. The one cut to a third is
    // neither taken as finished nor overwritten: its job gets a "(new)" name and stays ready.
    QCOMPARE(outputPaths(jobs), QStringList({top + "2 intro.mp3", top + "10 outro(new).mp3", top + "disc 1/sub/x.mp3",
                                             top + "äö ü/ä b.mp3"}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::StatusColumn), QStringList({"100%", "ready", "ready", "ready"}));
    // No conversion was started, so the folder was made while the jobs were being added.
    QVERIFY(QFileInfo(top + QStringLiteral("äö ü")).isDir());
    QVERIFY(window->logWindow()->memo()->toPlainText().contains(QStringLiteral("skipped: ") + top
                                                                + QStringLiteral("2 intro.mp3 exists")));
    kesto::test::saveScreenshot(window.get(), QStringLiteral("folders-kept-tree"));
}

void WindowFoldersTest::openDialogChoosesAFolder()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QFileDialog::FileMode folderMode = QFileDialog::AnyFile;
    // Has to be registered before the click that opens the dialog.
    kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        QVERIFY(dialog->nameFilters().size() == 3);
        dialog->selectNameFilter(dialog->nameFilters().at(2));
        // selectNameFilter does not emit this signal, which otherwise comes from a user's choice
        // in the box. It is emitted by hand so that the program can switch the dialog to folders
        // before the mode is read.
        Q_EMIT dialog->filterSelected(dialog->nameFilters().at(2));
        folderMode = dialog->fileMode();
        dialog->setDirectory(tree(QStringLiteral("disc 1")));
        dialog->selectFile(tree(QStringLiteral("disc 1/sub")));
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    SeenBox seen;
    BoxAnswerer answerer({QMessageBox::Ok}, &seen);
    QTest::mouseClick(window->controls().addButton, Qt::LeftButton);
    // isAdding alone could be false before adding has begun, so the message is awaited too.
    QTRY_VERIFY_WITH_TIMEOUT(!window->jobListController()->isAdding() && seen.count == 1, kEventTimeoutMs);
    QCOMPARE(folderMode, QFileDialog::Directory);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::SourceColumn), QStringList({"x.flv"}));
    // Only x.flv lies in the chosen folder; broken.flv is one level above it and is not counted.
    QCOMPARE(seen.text, JobListController::folderSummaryText(1, 0, 0));
    QVERIFY(!QFile::exists(window->paths().temporaryWavFile));
}

void WindowFoldersTest::jobSplitIntoItsChaptersAndByAPastedList()
{
    const QString book = m_root.path() + QStringLiteral("/book.m4b");
    const QString meta = m_root.path() + QStringLiteral("/chapters.txt");
    // With a time base of 1/1000 the marks are milliseconds: chapters from 0 to 2 s, 2 to 4.5 s
    // and 4.5 to 6 s, which fills the six-second tone made below.
    QVERIFY(kesto::test::writeBytes(meta, ";FFMETADATA1\ntitle=The Book\n"
                                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=One\n"
                                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4500\ntitle=Two\n"
                                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=4500\nEND=6000\ntitle=Three\n"));
    // Input 1 is the metadata file, from which both the title and the chapters are mapped.
    QVERIFY(kesto::test::makeMedia({"-f", "lavfi", "-i", "sine=f=330:d=6", "-i", meta, "-map_metadata", "1",
                                    "-map_chapters", "1", "-c:a", "aac", "-f", "mp4", book}));
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_clip, book}));
    const JobList& jobs = window->jobList();
    QCOMPARE(jobs.count(), 2);
    kesto::ui::ChapterMenu& menu = window->jobListController()->chapterMenu();
    QTableView* view = window->controls().listview;

    // The menu of the book offers its chapters; the clip, without any, only the list of times.
    QStringList offered;
    QString choose;
    // Notes the texts of each menu about to be shown and picks the entry equal to choose. If none
    // matches, the menu is closed without a choice.
    connect(&menu, &kesto::ui::ChapterMenu::menuAboutToShow, this, [&](QMenu* shown) {
        offered.clear();
        QAction* chosen = nullptr;
        for (QAction* action : shown->actions()) {
            offered << action->text();
            if (action->text() == choose)
                chosen = action;
        }
        // The signal comes before the menu is on the screen, so the key press waits for the next
        // turn of the event loop. The pointers are captured by value because this handler has
        // returned by then.
        QTimer::singleShot(0, shown, [shown, chosen] {
            if (chosen != nullptr) {
                shown->setActiveAction(chosen);
                QTest::keyClick(shown, Qt::Key_Return);
            } else {
                shown->close();
            }
        });
    });
    // choose is still empty here and matches no entry, so this menu is only read and closed.
    menu.showFor(0, view->visualRect(jobs.index(0, 0)).center());
    QCOMPARE(offered, QStringList{QString::fromLatin1(kesto::ui::ChapterMenu::kListText)});
    choose = QStringLiteral("Split into 3 chapters");
    menu.showFor(1, view->visualRect(jobs.index(1, 0)).center());
    QCOMPARE(offered, QStringList({choose, QString::fromLatin1(kesto::ui::ChapterMenu::kListText)}));
    // The three chapters take the place of the book's single row; the clip above keeps its own.
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::SourceColumn),
             QStringList({"clip.flv", "01 - One", "02 - Two", "03 - Three"}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::DestinationColumn),
             QStringList({"clip.mp3", "01 - One.mp3", "02 - Two.mp3", "03 - Three.mp3"}));
    // Row 2 is the second chapter: it starts at 2000 ms and lasts 4500 - 2000 = 2500 ms.
    QCOMPARE(jobs.job(2).record.exactStart, QStringLiteral("2.000000"));
    QCOMPARE(jobs.job(2).record.exactLength, QStringLiteral("2.500000"));
    QCOMPARE(jobs.job(3).record.exactLength, QString());  // to the source's last sample
    QCOMPARE(jobs.job(2).record.outputTags, QStringList({"title=Two", "track=2/3", "album=The Book"}));

    // A list pasted for the clip: a bad one is refused naming its line and can be put right.
    QStringList notices;
    int listDialogs = 0;
    // showFor does not return until the dialogs it opens are done, so they are answered from a
    // timer that runs inside their event loops and looks for the active modal widget every 10 ms.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            notices << box->text();
            box->accept();
        } else if (modal != nullptr && modal->objectName() == QStringLiteral("chapterListDialog")) {
            auto* edit = modal->findChild<QPlainTextEdit*>(QStringLiteral("chapterListEdit"));
            // The first list puts a mark at 3 s, past the end of the two-second clip. The second,
            // with its mark at 1 s, is accepted.
            edit->setPlainText(++listDialogs == 1 ? QStringLiteral("0:00 Start\n0:03 Over\n") : QStringLiteral("0:00 Start\n0:01 End\n"));
            QMetaObject::invokeMethod(modal, "accept");
        }
    });
    answer.start();
    choose = QString::fromLatin1(kesto::ui::ChapterMenu::kListText);
    menu.showFor(0, view->visualRect(jobs.index(0, 0)).center());
    answer.stop();
    QCOMPARE(listDialogs, 2);
    QCOMPARE(notices, QStringList{QStringLiteral("The list of times is refused: line 2: 00:00:03 lies past the end of "
                                                 "the source (00:00:02).")});
    // The clip's row has become two, which moves the book's chapters down by one.
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::SourceColumn),
             QStringList({"01 - Start", "02 - End", "01 - One", "02 - Two", "03 - Three"}));
    // The album is the clip's file name without its suffix, where the book's chapters carry the
    // title from its metadata.
    QCOMPARE(jobs.job(0).record.outputTags, QStringList({"title=Start", "track=1/2", "album=clip"}));
}

int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<WindowFoldersTest>(argc, argv, g_home);
}

#include "window_folders_gui_test.moc"
