// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a job's output name over its "Destination" cell, with real clicks and keys.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "joblist/output_name_editor.h"
#include "support/converter_hold.h"
#include "support/event_wait.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using kesto::joblist::JobList;
using kesto::test::BoxAnswerer;
using kesto::test::SeenBox;
using kesto::ui::MainWindow;

// Drives the editor that lies over a job's "Destination" cell and compares the cell text, the
// output path in the job's record and the files on disk with what is expected. windowWithClip()
// gives an active window with one job; a press on the cell opens the editor, and Enter, a press on
// another cell or the Start button ends the edit. Message boxes come up while that last event is
// still being handled, so whatever answers them has to be in place before it is sent. The source
// clips are made once and shared, while the destination folder is replaced for each data row.
Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

class WindowNameEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, and init() and cleanup() around every run of
    // a test function. A function with a _data() partner runs once for each row, so each row
    // starts with an empty destination folder.
    void initTestCase();
    void init();
    void cleanup();

    void typedNameIsCompletedAndChecked_data();
    void typedNameIsCompletedAndChecked();
    void folderIsTheDestinationBoxAtTheEnd();
    void namesThatCouldDestroyFiles_data();
    void namesThatCouldDestroyFiles();
    void finishedJobKeepsItsFile();
    void enterOnTheRewriteQuestionKeepsTheFile();
    void jobBeingConvertedKeepsItsName();
    void nameAnotherJobHoldsIsRefused();
    void sourceFileIsNeverTheOutput();
    void startEndsTheEditFirst();

private:
    std::unique_ptr<MainWindow> windowWithClip();
    // Types name over the "Destination" cell of row and presses Enter; every box is answered with
    // answers in turn and recorded in seen.
    void rename(MainWindow& window, int row, const QString& name, QList<QMessageBox::StandardButton> answers,
                SeenBox& seen);
    QStringList filesOnDisk() const;

    // Holds the source clips for all tests and is the parent of each destination folder. Being
    // declared before m_folder, it is destroyed after it.
    QTemporaryDir m_media;
    // The destination folder, new for each test, inside a folder of the test's own, so that what
    // a name could reach above the destination is ours too.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void WindowNameEditTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(m_media.path() + QStringLiteral("/clip.flv"), 1.0));
    QVERIFY(kesto::test::makeFlashVideo(m_media.path() + QStringLiteral("/long.flv"), 240.0, 220));
    // The same media under a second name: sources called long, clip and other lead to three
    // different output names in nameAnotherJobHoldsIsRefused().
    QVERIFY(QFile::copy(m_media.path() + QStringLiteral("/clip.flv"), m_media.path() + QStringLiteral("/other.flv")));
}

void WindowNameEditTest::init()
{
    // QTemporaryDir replaces the XXXXXX with characters that make the name unique. Since the
    // folder lies directly in m_media, a name such as "../x" would land in m_media.
    m_folder = std::make_unique<QTemporaryDir>(m_media.path() + QStringLiteral("/destination-XXXXXX"));
    QVERIFY(m_folder->isValid());
}

void WindowNameEditTest::cleanup()
{
    // Destroying the QTemporaryDir removes the folder with all that a test left in it.
    m_folder.reset();
}

// Returns null on failure instead of using QVERIFY, whose bare return does not fit a function with
// a result. Callers therefore have to check the pointer with QVERIFY before they use it.
std::unique_ptr<MainWindow> WindowNameEditTest::windowWithClip()
{
    // The name editor and the destination box act on focus changes, which need the window active.
    auto window = kesto::test::shownWindow();
    if (!window || !QTest::qWaitForWindowActive(window.get(), kesto::test::kEventTimeoutMs))
        return nullptr;
    // The folder is set before the clip is added, so the new job's output path already lies in
    // m_folder, as <folder>/clip.mp3.
    window->controls().pathdir->setText(m_folder->path());
    if (!kesto::test::addFilesAndWait(*window, QStringList({m_media.path() + QStringLiteral("/clip.flv")})))
        return nullptr;
    return window;
}

void WindowNameEditTest::typedNameIsCompletedAndChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("present");  // files in the destination folder
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QString>("expected");
    // Counts the rewrite questions, one for each name tried that is found on disk. With song.mp3
    // and song(new).mp3 present and No as the answer, both are asked about and song(new)(new).mp3
    // is taken, which makes 2.
    QTest::addColumn<int>("questions");

    using Answers = QList<QMessageBox::StandardButton>;
    // The expected names follow from the typed ones: what stands after the last point gives way to
    // the job's own extension, so "my.song" becomes my.mp3, and a name that is empty or starts
    // with a blank falls back to clip.mp3, from the source's name.
    const struct {
        const char* name;
        QString typed;
        QStringList present;
        Answers answers;
        QString expected;
        int questions;
    } rows[] = {
        {"no extension", "song", {}, {QMessageBox::No}, "song.mp3", 0},
        {"other extension", "song.wav", {}, {QMessageBox::No}, "song.mp3", 0},
        {"extension in capitals", "song.MP3", {}, {QMessageBox::No}, "song.mp3", 0},
        {"point in the name", "my.song", {}, {QMessageBox::No}, "my.mp3", 0},
        {"empty", "", {}, {QMessageBox::No}, "clip.mp3", 0},
        {"led by a blank", " song", {}, {QMessageBox::No}, "clip.mp3", 0},
        {"taken, No", "song", {"song.mp3"}, {QMessageBox::No}, "song(new).mp3", 1},
        {"taken twice, No", "song.mp3", {"song.mp3", "song(new).mp3"}, {QMessageBox::No}, "song(new)(new).mp3", 2},
        {"taken, Yes", "song", {"song.mp3"}, {QMessageBox::Yes}, "song.mp3", 1},
        {"taken, No then Yes", "song", {"song.mp3", "song(new).mp3"}, {QMessageBox::No, QMessageBox::Yes},
         "song(new).mp3", 2},
    };
    // Each row is run with both ways of ending the edit, so the ten rows make twenty runs with
    // tags like "empty, Enter" and "empty, click elsewhere".
    for (const auto& row : rows) {
        for (const char* end : {"Enter", "click elsewhere"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(row.name), QLatin1String(end))))
                << row.typed << row.present << row.answers << row.expected << row.questions;
        }
    }
}

void WindowNameEditTest::typedNameIsCompletedAndChecked()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, present);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, expected);
    QFETCH(int, questions);
    // The way to end the edit is no column of its own but is read from the end of the tag, so the
    // tags built in the _data() function must keep their "Enter" suffix.
    const bool byEnter = QString::fromLatin1(QTest::currentDataTag()).endsWith(QStringLiteral("Enter"));

    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    QCOMPARE(jobs.job(0).destination, QStringLiteral("clip.mp3"));
    for (const QString& name : present)
        QVERIFY(kesto::test::writeBytes(m_folder->path() + u'/' + name, "present"));

    // The press opens the editor with the present name in it. Focus arrives through the event
    // loop, hence the waiting check before the first key is sent.
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QVERIFY(c.listEdit->isVisible());
    QCOMPARE(c.listEdit->text(), QStringLiteral("clip.mp3"));
    QTRY_VERIFY(c.listEdit->hasFocus());

    // Select all and Backspace empty the field, and the job's cell is empty at once too: the edit
    // writes through to the job before it is confirmed.
    QTest::keyClick(c.listEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c.listEdit, Qt::Key_Backspace);
    QCOMPARE(jobs.job(0).destination, QString());
    for (const QChar ch : typed) {
        QTest::keyClicks(c.listEdit, QString(ch));
        // The cell follows every character.
        QCOMPARE(jobs.job(0).destination, c.listEdit->text());
    }
    // Until the edit ends the text stays as typed, so "song.wav" is still song.wav here.
    // Completing the extension and looking for existing files come only with Enter or the press
    // elsewhere.
    QCOMPARE(jobs.job(0).destination, typed);

    SeenBox seen;
    {
        // The question is raised and answered inside the key click or cell press below, which is
        // why the answerer is created first and why seen can be compared straight after the block.
        BoxAnswerer answerer(answers, &seen);
        if (byEnter)
            QTest::keyClick(c.listEdit, Qt::Key_Return);
        else
            kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    }
    QCOMPARE(seen.count, questions);
    // Text, buttons and position are compared only if a box came up, as seen has nothing to
    // compare otherwise.
    if (questions > 0) {
        QCOMPARE(seen.text, QStringLiteral("File exists,rewrite?"));
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>({QMessageBox::Yes, QMessageBox::No}));
        QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    }
    QVERIFY(!c.listEdit->isVisible());
    QVERIFY(!window->jobListController()->nameEditor().isEditing());
    QCOMPARE(jobs.job(0).destination, expected);
    QCOMPARE(c.listEdit->text(), expected);
    QCOMPARE(jobs.job(0).record.outputPath(), m_folder->path() + u'/' + expected);
    // The last answer belongs to the name finally taken. With No and then Yes, song.mp3 is kept,
    // song(new).mp3 is taken and its old file is gone before any conversion has started.
    if (answers.constLast() == QMessageBox::Yes && questions > 0)
        QVERIFY(!QFile::exists(m_folder->path() + u'/' + expected));  // deleted at once
    // The expected name is left out because it is among the files present only in the rows that
    // end with Yes, where that file has just been deleted. Files refused with No must still be
    // there.
    for (const QString& name : present) {
        if (name != expected)
            QVERIFY(QFile::exists(m_folder->path() + u'/' + name));
    }
    // Enter also selects the job's row and passes the focus on to the Open button. After a press
    // on another cell neither is checked.
    if (byEnter) {
        QVERIFY(jobs.selectedRows() == std::vector<int>({0}));
        QCOMPARE(window->focusWidget(), c.OpenBtn);
    }
}

// The destination box is read when the edit ends, not when it begins. Even an edit that leaves the
// name as it was moves the job's output to the folder then in the box.
void WindowNameEditTest::folderIsTheDestinationBoxAtTheEnd()
{
    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir other;
    QVERIFY(other.isValid());
    // This clip.mp3 lies in the old folder only. Were it to raise a question, the answer No would
    // turn the name into clip(new).mp3 and the checks at the end would fail.
    QVERIFY(kesto::test::writeBytes(m_folder->path() + QStringLiteral("/clip.mp3"), "only here"));

    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    // The box changes while the name is typed: the name is checked in, and goes into, the new folder.
    c.pathdir->setText(other.path() + u'/');
    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::No}, &seen);
        QTest::keyClick(c.listEdit, Qt::Key_Return);
    }
    QCOMPARE(seen.count, 0);
    // The box text ends in a slash, yet the path has just one between folder and name.
    QCOMPARE(window->jobList().job(0).record.outputPath(), other.path() + QStringLiteral("/clip.mp3"));
}

// Gives bare file names, hidden files included, sorted by name. Tests compare the result with a
// full list, so a stray file fails them just as a missing one does. "(" sorts before ".", which
// puts song(new).mp3 ahead of song.mp3.
QStringList WindowNameEditTest::filesOnDisk() const
{
    // The destination folder and the folder above it (where "../x" would lead).
    QStringList files;
    const QDir folder(m_folder->path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files << name;
    return files;
}

void WindowNameEditTest::namesThatCouldDestroyFiles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");      // the cell and the output's file name afterwards
    QTest::addColumn<QString>("refusal");       // a part of the message shown, or "" for none
    QTest::addColumn<QStringList>("onDisk");    // the destination folder afterwards

    const QString refused = QStringLiteral("can't contain \"/\" or a control character");
    // The job's own output is on disk as clip.mp3 already, and taken.mp3 (a long name) too.
    const QString longTaken = QString(251, u't') + QStringLiteral(".mp3");  // 255 bytes
    // One byte for the "a" and two for each of the 150 others. With 4 of the 255 bytes going to
    // ".mp3", 251 are left for the title: the "a" and 125 two-byte characters, 1 + 250. In the
    // taken row "(new)" needs 5 more, so 246 of the 251 one-byte characters remain.
    const QString multiByte = u'a' + QString(150, QChar(0xe9));              // 301 bytes of UTF-8
    QTest::newRow("unchanged") << QStringLiteral("clip.mp3") << QStringLiteral("clip.mp3") << QString()
                               << QStringList{"clip.mp3", longTaken};
    QTest::newRow("unchanged without extension")
        << QStringLiteral("clip") << QStringLiteral("clip.mp3") << QString() << QStringList{"clip.mp3", longTaken};
    // These are refused as a whole rather than trimmed into something usable, and the cell goes
    // back to clip.mp3. "." and ".." get the same message although they contain neither a slash
    // nor a control character.
    for (const char* unsafe : {"../x", "a/b", "a\nb", ".", ".."})
        QTest::newRow(unsafe) << QString::fromUtf8(unsafe) << QStringLiteral("clip.mp3") << refused
                              << QStringList{"clip.mp3", longTaken};
    // Only the extension is exchanged, so the title keeps its capitals and no .ini file can be
    // named as an output. The list of files stays the same because an edit creates nothing on
    // disk.
    QTest::newRow("userprofile.ini") << QStringLiteral("userprofile.ini") << QStringLiteral("userprofile.mp3")
                                     << QString() << QStringList{"clip.mp3", longTaken};
    QTest::newRow("DESTINATION.INI") << QStringLiteral("DESTINATION.INI") << QStringLiteral("DESTINATION.mp3")
                                     << QString() << QStringList{"clip.mp3", longTaken};
    // 255 bytes at most: the title loses whole characters, the extension stays.
    QTest::newRow("300 bytes of UTF-8") << multiByte << u'a' + QString(125, QChar(0xe9)) + QStringLiteral(".mp3")
                                        << QString() << QStringList{"clip.mp3", longTaken};
    // Taken, and answered No: "(new)" costs the title, not the extension.
    QTest::newRow("taken 255-byte name") << longTaken << QString(246, u't') + QStringLiteral("(new).mp3") << QString()
                                         << QStringList{"clip.mp3", longTaken};
}

void WindowNameEditTest::namesThatCouldDestroyFiles()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, refusal);
    QFETCH(QStringList, onDisk);

    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    const QString ownOutput = m_folder->path() + QStringLiteral("/clip.mp3");
    QCOMPARE(jobs.record(0).outputPath(), ownOutput);
    QVERIFY(kesto::test::writeBytes(ownOutput, "converted"));
    QVERIFY(kesto::test::writeBytes(m_folder->path() + u'/' + QString(251, u't') + QStringLiteral(".mp3"), "taken"));
    // This is where "../x" would lead once completed with ".mp3". It must be absent now, or its
    // absence at the end would prove nothing.
    const QString above = QFileInfo(m_folder->path()).path() + QStringLiteral("/x.mp3");
    QVERIFY(!QFile::exists(above));

    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    // setText() puts the whole name in at once, line break included, instead of sending it key by
    // key.
    c.listEdit->setText(typed);
    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::No}, &seen);
        kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    }
    // A row without a refusal may still bring up the rewrite question, as the taken name does, but
    // no other box. A row with one must show exactly one box.
    if (refusal.isEmpty()) {
        QVERIFY2(seen.count == 0 || seen.text == QStringLiteral("File exists,rewrite?"), qPrintable(seen.text));
    } else {
        QCOMPARE(seen.count, 1);
        QVERIFY2(seen.text.contains(refusal), qPrintable(seen.text));
        QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    }
    QCOMPARE(jobs.job(0).destination, expected);
    QCOMPARE(jobs.record(0).outputPath(), m_folder->path() + u'/' + expected);
    // The folder and the slash after it are subtracted, which leaves the file name. It is measured
    // in UTF-8 bytes, since the limit of 255 counts bytes and not characters.
    QVERIFY(jobs.record(0).outputPath().toUtf8().size() - m_folder->path().toUtf8().size() - 1 <= 255);
    QCOMPARE(filesOnDisk(), onDisk);
    // Comparing the content, and not just that the file exists, also catches one that was deleted
    // and made again.
    QCOMPARE(kesto::test::readBytes(ownOutput), QByteArray("converted"));
    QVERIFY(!QFile::exists(above));
}

void WindowNameEditTest::finishedJobKeepsItsFile()
{
    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    const QString ownOutput = m_folder->path() + QStringLiteral("/clip.mp3");
    QVERIFY(kesto::test::writeBytes(ownOutput, "converted"));
    // Setting the status by hand is enough to make the job count as finished; nothing is converted
    // in this test.
    jobs.setStatus(0, QStringLiteral("100%"));

    // A click on the cell and one elsewhere: no question, nothing changes.
    SeenBox seen;
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    {
        // Yes is the dangerous answer here: were the question asked, it would delete the finished
        // file, so the count of 0 and the unchanged bytes belong together.
        BoxAnswerer answerer({QMessageBox::Yes}, &seen);
        kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    }
    QCOMPARE(seen.count, 0);
    QCOMPARE(jobs.job(0).status, QStringLiteral("100%"));
    QCOMPARE(jobs.job(0).destination, QStringLiteral("clip.mp3"));
    QCOMPARE(kesto::test::readBytes(ownOutput), QByteArray("converted"));

    // A new name: the job waits to be converted under it; the finished file stays where it is.
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    c.listEdit->setText(QStringLiteral("renamed"));
    {
        BoxAnswerer answerer({QMessageBox::Yes}, &seen);
        QTest::keyClick(c.listEdit, Qt::Key_Return);
    }
    QCOMPARE(seen.count, 0);
    // An accepted new name takes the job from "100%" back to "ready", since no file with that name
    // has been made yet.
    QCOMPARE(jobs.job(0).status, QStringLiteral("ready"));
    QCOMPARE(jobs.record(0).outputPath(), m_folder->path() + QStringLiteral("/renamed.mp3"));
    QCOMPARE(kesto::test::readBytes(ownOutput), QByteArray("converted"));

    // Another job renamed onto that finished file: refused, naming the row; no question, the file
    // and its "100%" stay.
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_media.path() + QStringLiteral("/clip.flv")}));
    QCOMPARE(jobs.count(), 2);
    // Puts row 0 back in the state of a finished clip.mp3. The record's path, the cell text and
    // the status are set one by one, because each is checked or used on its own.
    jobs.record(0).setOutputPath(ownOutput);
    jobs.setDestination(0, QStringLiteral("clip.mp3"));
    jobs.setStatus(0, QStringLiteral("100%"));
    kesto::test::pressCell(c.listview, 1, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    c.listEdit->setText(QStringLiteral("clip"));
    {
        BoxAnswerer answerer({QMessageBox::Yes}, &seen);
        QTest::keyClick(c.listEdit, Qt::Key_Return);
    }
    // seen is shared by the three edits of this test and its count adds up. It is 1 only because
    // the first two raised no box.
    QCOMPARE(seen.count, 1);
    QVERIFY2(seen.text.contains(QStringLiteral("row 1 (clip.flv)")), qPrintable(seen.text));
    QCOMPARE(kesto::test::readBytes(ownOutput), QByteArray("converted"));
    QCOMPARE(jobs.job(0).status, QStringLiteral("100%"));
    // When this job was added, clip.mp3 was on disk and row 0 was called renamed.mp3, so it got
    // clip(new).mp3. The refusal gives it that name back.
    QCOMPARE(jobs.job(1).destination, QStringLiteral("clip(new).mp3"));
}

void WindowNameEditTest::enterOnTheRewriteQuestionKeepsTheFile()
{
    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    const QString present = m_folder->path() + QStringLiteral("/song.mp3");
    QVERIFY(kesto::test::writeBytes(present, "present"));
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    c.listEdit->setText(QStringLiteral("song"));
    // Starts as false so that the test fails if the question never comes up and the callback does
    // not run.
    bool defaultIsNo = false;
    // Has to be registered before Enter is sent to the editor, as that key click returns only
    // after the box has closed. Return then goes to the box itself and presses its default button,
    // which must be No for the file to survive.
    kesto::test::onNextDialog<QMessageBox>([&](QMessageBox* box) {
        defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(c.listEdit, Qt::Key_Return);
    QVERIFY(defaultIsNo);
    QCOMPARE(kesto::test::readBytes(present), QByteArray("present"));
    QCOMPARE(window->jobList().job(0).destination, QStringLiteral("song(new).mp3"));
}

void WindowNameEditTest::jobBeingConvertedKeepsItsName()
{
    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    // A percentage below 100 marks the job as being converted, so no real conversion is needed to
    // have the new name refused.
    jobs.setStatus(0, QStringLiteral("37%"));
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    c.listEdit->setText(QStringLiteral("other"));
    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::Ok}, &seen);
        QTest::keyClick(c.listEdit, Qt::Key_Return);
    }
    QCOMPARE(seen.count, 1);
    QVERIFY(seen.text.contains(QStringLiteral("being converted")));
    // The edit had already written "other" into the cell, so the refusal has to put the former
    // name back in the cell as well as leave the path alone.
    QCOMPARE(jobs.job(0).destination, QStringLiteral("clip.mp3"));
    QCOMPARE(jobs.record(0).outputPath(), m_folder->path() + QStringLiteral("/clip.mp3"));
}

void WindowNameEditTest::rename(MainWindow& window, int row, const QString& name,
                                QList<QMessageBox::StandardButton> answers, SeenBox& seen)
{
    const auto& c = window.controls();
    // Clears what an earlier call recorded, so that seen.count stands for this one edit.
    seen = SeenBox();
    // Without a window manager nobody gives the window back its activation when a message box goes.
    window.activateWindow();
    // A failing QVERIFY leaves only this function. The test goes on with seen still empty, so its
    // comparison of the count fails next.
    QVERIFY(QTest::qWaitForWindowActive(&window, kesto::test::kEventTimeoutMs));
    kesto::test::pressCell(c.listview, row, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    c.listEdit->setText(name);
    BoxAnswerer answerer(std::move(answers), &seen);
    QTest::keyClick(c.listEdit, Qt::Key_Return);
}

void WindowNameEditTest::nameAnotherJobHoldsIsRefused()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    // One at a time, so that the jobs after the held one wait with their names.
    window->conversion()->setSimultaneousConversions(1);
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kesto::test::kEventTimeoutMs));
    window->controls().pathdir->setText(m_folder->path());
    JobList& jobs = window->jobList();
    // The order of the files fixes the rows: long.flv is row 0 here and "row 1" in messages, which
    // count from one.
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_media.path() + QStringLiteral("/long.flv"),
                                                   m_media.path() + QStringLiteral("/clip.flv"),
                                                   m_media.path() + QStringLiteral("/other.flv")}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::DestinationColumn),
             QStringList({"long.mp3", "clip.mp3", "other.mp3"}));
    const QString running = m_folder->path() + QStringLiteral("/long.mp3");

    // The first job is converting: its output name is held by the empty file reserved for it.
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    // The hold is set up before Start is clicked and lasts until release(), so the renames in
    // between all meet a first job that has begun and two that are still waiting.
    kesto::test::ConverterHold hold(*window, 0);
    QTest::mouseClick(window->controls().startButton, Qt::LeftButton);
    QVERIFY(hold.runUntil([&] { return jobs.job(0).status != QStringLiteral("0%"); }));
    QVERIFY(QFile::exists(running));

    // Its name, the name a waiting job holds, and the finished files later: each refused with the
    // holder's row, never the question that would delete the file.
    SeenBox seen;
    // long.mp3 is on disk at this moment. A plain test for existing files would ask about it, and
    // the Yes waiting here would delete the file being written.
    rename(*window, 2, QStringLiteral("long"), {QMessageBox::Yes}, seen);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QStringLiteral("long.mp3 is already the output file of the job in row 1 (long.flv). "
                                       "Choose another name."));
    QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    QVERIFY(QFile::exists(running));
    QCOMPARE(jobs.job(2).destination, QStringLiteral("other.mp3"));
    QCOMPARE(jobs.record(2).outputPath(), m_folder->path() + QStringLiteral("/other.mp3"));

    // The job in row 2 has not started, so the name is refused because of the job that holds it
    // and not because of a finished file.
    rename(*window, 2, QStringLiteral("clip.mp3"), {QMessageBox::Yes}, seen);
    QCOMPARE(seen.count, 1);
    QVERIFY2(seen.text.contains(QStringLiteral("row 2 (clip.flv)")), qPrintable(seen.text));
    QCOMPARE(jobs.job(2).destination, QStringLiteral("other.mp3"));

    // A "(new)" name that a job holds is passed over without a question: song.mp3 is another
    // program's file, song(new).mp3 the waiting job's name now.
    rename(*window, 1, QStringLiteral("song(new)"), {QMessageBox::Yes}, seen);
    QCOMPARE(seen.count, 0);
    // Written only now, after row 1 has taken song(new).mp3, so that this rename raised no
    // question and the next one finds both kinds of obstacle.
    QVERIFY(kesto::test::writeBytes(m_folder->path() + QStringLiteral("/song.mp3"), "present"));
    rename(*window, 2, QStringLiteral("song"), {QMessageBox::No}, seen);
    // "song" becomes song.mp3, which is on disk: one question, answered No. song(new).mp3 belongs
    // to row 1 and is skipped silently, so song(new)(new).mp3 is taken after a single box.
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QStringLiteral("File exists,rewrite?"));
    QCOMPARE(jobs.job(2).destination, QStringLiteral("song(new)(new).mp3"));
    QCOMPARE(jobs.job(1).destination, QStringLiteral("song(new).mp3"));

    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kesto::test::kEventTimeoutMs);
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::StatusColumn), QStringList({"100%", "100%", "100%"}));
    // The reserved file was empty, so a size above zero shows that the conversion wrote its result
    // there.
    QVERIFY(QFileInfo(running).size() > 0);
    // No clip.mp3 or other.mp3 appears: the waiting jobs were converted under the names they were
    // given during the first conversion.
    QCOMPARE(filesOnDisk(), QStringList({"long.mp3", "song(new)(new).mp3", "song(new).mp3", "song.mp3"}));

    // A finished job's file is held as well.
    rename(*window, 2, QStringLiteral("long"), {QMessageBox::Yes}, seen);
    QCOMPARE(seen.count, 1);
    QVERIFY2(seen.text.contains(QStringLiteral("row 1 (long.flv)")), qPrintable(seen.text));
    QVERIFY(QFileInfo(running).size() > 0);
    QCOMPARE(jobs.job(0).status, QStringLiteral("100%"));
    // A refused name leaves the finished status alone, whereas an accepted one would set the job
    // back to "ready".
    QCOMPARE(jobs.job(2).status, QStringLiteral("100%"));
}

void WindowNameEditTest::sourceFileIsNeverTheOutput()
{
    // A source in the destination folder: its job's output is song(new).mp3.
    const QString source = m_folder->path() + QStringLiteral("/song.mp3");
    // A real MP3 is needed, because the job made from it is converted at the end of the test.
    QVERIFY(kesto::test::makeMedia(
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "libmp3lame", source}));
    const QByteArray sourceBytes = kesto::test::readBytes(source);
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kesto::test::kEventTimeoutMs));
    window->controls().pathdir->setText(m_folder->path());
    JobList& jobs = window->jobList();
    QVERIFY(kesto::test::addFilesAndWait(*window, {source, m_media.path() + QStringLiteral("/clip.flv")}));
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::DestinationColumn), QStringList({"song(new).mp3", "clip.mp3"}));

    // Its own source, and another job's: refused, and Yes deletes nothing since no question comes.
    for (const int row : {0, 1}) {
        SeenBox seen;
        rename(*window, row, QStringLiteral("song"), {QMessageBox::Yes}, seen);
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, QStringLiteral("song.mp3 is the source file of the job in row 1, and a source is never "
                                           "overwritten. Choose another name."));
        QCOMPARE(kesto::test::readBytes(source), sourceBytes);
    }
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::DestinationColumn), QStringList({"song(new).mp3", "clip.mp3"}));

    // Both still convert.
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(window->controls().startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kesto::test::kEventTimeoutMs);
    QCOMPARE(kesto::test::columnTexts(jobs, JobList::StatusColumn), QStringList({"100%", "100%"}));
    // The source shares the folder with the two outputs, so its bytes are compared again after the
    // conversion and not only after the refused names.
    QCOMPARE(kesto::test::readBytes(source), sourceBytes);
    QCOMPARE(filesOnDisk(), QStringList({"clip.mp3", "song(new).mp3", "song.mp3"}));
}

void WindowNameEditTest::startEndsTheEditFirst()
{
    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QTRY_VERIFY(c.listEdit->hasFocus());
    // The name is left unconfirmed and without an extension, and the editor stays open until Start
    // is clicked.
    c.listEdit->setText(QStringLiteral("typed"));
    QVERIFY(c.startButton->isEnabled());
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    // Checked without waiting: the edit must be over by the time the click returns. The conversion
    // then writes typed.mp3, and the list of files shows that no clip.mp3 was made under the
    // former name.
    QVERIFY(!window->jobListController()->nameEditor().isEditing());
    QTRY_COMPARE_WITH_TIMEOUT(jobs.job(0).status, QStringLiteral("100%"), kesto::test::kEventTimeoutMs);
    QCOMPARE(jobs.job(0).destination, QStringLiteral("typed.mp3"));
    QCOMPARE(filesOnDisk(), QStringList{"typed.mp3"});
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    // Applied before the Application is constructed, so that the application starts with the
    // temporary home. Declared first, home is also destroyed last.
    home.apply();
    kesto::ui::Application application(argc, argv);
    WindowNameEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_name_edit_gui_test.moc"
