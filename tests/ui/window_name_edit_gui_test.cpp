// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a job's output name over its "Destination" cell, with real clicks and keys.
#include "app/application.h"
#include "app/main_window.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "joblist/output_name_editor.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using kesto::joblist::JobList;
using kesto::test::BoxAnswerer;
using kesto::test::SeenBox;
using kesto::ui::MainWindow;

Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

class WindowNameEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typedNameIsCompletedAndChecked_data();
    void typedNameIsCompletedAndChecked();
    void folderIsTheDestinationBoxAtTheEnd();

private:
    std::unique_ptr<MainWindow> windowWithClip();

    QTemporaryDir m_media;
    std::unique_ptr<QTemporaryDir> m_folder;  // the destination folder, new for each test
};

void WindowNameEditTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(m_media.path() + QStringLiteral("/clip.flv"), 1.0));
}

void WindowNameEditTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void WindowNameEditTest::cleanup()
{
    m_folder.reset();
}

std::unique_ptr<MainWindow> WindowNameEditTest::windowWithClip()
{
    auto window = kesto::test::shownWindow();
    if (!window)
        return window;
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
    QTest::addColumn<int>("questions");

    using Answers = QList<QMessageBox::StandardButton>;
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
    const bool byEnter = QString::fromLatin1(QTest::currentDataTag()).endsWith(QStringLiteral("Enter"));

    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    QCOMPARE(jobs.job(0).destination, QStringLiteral("clip.mp3"));
    for (const QString& name : present)
        QVERIFY(kesto::test::writeBytes(m_folder->path() + u'/' + name, "present"));

    kesto::test::pressCell(c.listview, 0, JobList::DestinationColumn);
    QVERIFY(c.listEdit->isVisible());
    QCOMPARE(c.listEdit->text(), QStringLiteral("clip.mp3"));
    QTRY_VERIFY(c.listEdit->hasFocus());

    QTest::keyClick(c.listEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c.listEdit, Qt::Key_Backspace);
    QCOMPARE(jobs.job(0).destination, QString());
    for (const QChar ch : typed) {
        QTest::keyClicks(c.listEdit, QString(ch));
        // The cell follows every character.
        QCOMPARE(jobs.job(0).destination, c.listEdit->text());
    }
    QCOMPARE(jobs.job(0).destination, typed);

    SeenBox seen;
    {
        BoxAnswerer answerer(answers, &seen);
        if (byEnter)
            QTest::keyClick(c.listEdit, Qt::Key_Return);
        else
            kesto::test::pressCell(c.listview, 0, JobList::SourceColumn);
    }
    QCOMPARE(seen.count, questions);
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
    if (answers.constLast() == QMessageBox::Yes && questions > 0)
        QVERIFY(!QFile::exists(m_folder->path() + u'/' + expected));  // deleted at once
    for (const QString& name : present) {
        if (name != expected)
            QVERIFY(QFile::exists(m_folder->path() + u'/' + name));
    }
    if (byEnter) {
        QVERIFY(jobs.selectedRows() == std::vector<int>({0}));
        QCOMPARE(window->focusWidget(), c.OpenBtn);
    }
}

void WindowNameEditTest::folderIsTheDestinationBoxAtTheEnd()
{
    auto window = windowWithClip();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir other;
    QVERIFY(other.isValid());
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
    QCOMPARE(window->jobList().job(0).record.outputPath(), other.path() + QStringLiteral("/clip.mp3"));
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    WindowNameEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_name_edit_gui_test.moc"
