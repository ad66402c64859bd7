// SPDX-License-Identifier: GPL-3.0-or-later
// The profile box, the quality box and the destination box with Browse and Open, used with real
// keys and clicks on a window with real jobs.
#include "app/application.h"
#include "app/main_window.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "profiles/destination_controller.h"
#include "support/event_wait.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"
#include "support/x_typing.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

using kesto::joblist::JobList;
using kesto::test::BoxAnswerer;
using kesto::test::SeenBox;
using kesto::ui::MainWindow;

namespace {

// Works the profile, quality and destination boxes of a real window and checks which jobs take the
// choice. Selected jobs take it; with none selected, a single job is selected and takes it, while
// several are left as they are. The tests share one temporary home, reached through this pointer,
// which is null until main() hands it to runInTemporaryHome(). initTestCase() fills that home with
// a profile and a folder history before the first window is made. windowWithJobs() then gives each
// test a fresh active window. Dialogs block the event that opens them, so their handlers are set
// up first.
kesto::test::TemporaryHome* g_home = nullptr;

// Catches what Open hands to the desktop instead of starting a file manager.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name, given as the string "open", so it has to stay a
    // slot that takes a QUrl and renaming it would go unnoticed by the compiler.
    void open(const QUrl& url) { urls << url; }
};

// The user's choice in a drop-down list: focus it and step with the arrow keys.
void chooseWithKeys(QComboBox* box, int index)
{
    // Each key press is a choice of its own, so entries passed on the way are chosen too. From
    // index 0 to 2 that is two presses of Down; if index is already current, no key is sent and
    // nothing is chosen. An index beyond the last entry would keep the loop running for ever.
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

}  // namespace

class WindowOutputSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void profileAndQualityGoToTheSelectedJobs();
    void withoutTargetOnlyTheSelectorChanges();
    void typedFolderIsConfirmedWithEnter();
    void refusedFolders();
    void completionFromHistoryAndLeavingTheBox();
    void focusPassingThroughTheBoxKeepsTheDestination();
    void browseAndOpen();

private:
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    // An empty list gives a window without jobs. The result is null if the window does not become
    // active or the files are not added, so callers check it first.
    std::unique_ptr<MainWindow> windowWithJobs(const QStringList& names);
    // The application's user data directory inside the temporary home. Relative folder names typed
    // into the destination box are resolved against it.
    QString userData() const
    {
        return g_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter");
    }

    QTemporaryDir m_media;
};

void WindowOutputSettingsTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("a.flv"), 1.0));
    QVERIFY(QFile::copy(media("a.flv"), media("b.flv")));
    QVERIFY(QFile::copy(media("a.flv"), media("c.flv")));
    const QString profiles = userData() + QStringLiteral("/profile");
    QVERIFY(QDir().mkpath(profiles));
    // The three bit rates differ so that the tests can tell the quality steps apart: 96 for the
    // first entry of the quality box, 64 for Normal, 32 for the third.
    QVERIFY(kesto::test::writeBytes(profiles + QStringLiteral("/userprofile.ini"),
                                    "[Speech(*.ogg)]\r\nAudioCodec=vorbis\r\nAC=1 Channel Mono\r\nASR=22050 Hz\r\n"
                                    "ABRH=96 kbps\r\nABRN=64 kbps\r\nABRL=32 kbps\r\n"));
    // Becomes the history that the destination box completes from. Movies stands before Music, and
    // both start with "M", which the completion test depends on.
    QVERIFY(kesto::test::writeBytes(profiles + QStringLiteral("/destination.ini"),
                                    (g_home->home() + QStringLiteral("/Movies\r\n") + g_home->home()
                                     + QStringLiteral("/Music\r\n"))
                                        .toUtf8()));
    QVERIFY(QDir().mkpath(g_home->home() + QStringLiteral("/Movies")));
    QVERIFY(QDir().mkpath(g_home->home() + QStringLiteral("/Music")));
}

std::unique_ptr<MainWindow> WindowOutputSettingsTest::windowWithJobs(const QStringList& names)
{
    // The name editor and the destination box act on focus changes, which need the window active.
    auto window = kesto::test::shownWindow();
    if (!window || !QTest::qWaitForWindowActive(window.get(), kesto::test::kEventTimeoutMs))
        return nullptr;
    QComboBox* profiles = window->controls().profileBox;
    // findText() gives -1 if the profile is not in the box yet. It has to end up as the second
    // entry, since the tests choose it by index 1.
    if (profiles->findText(QStringLiteral("Speech(*.ogg)")) < 0)
        profiles->addItem(QStringLiteral("Speech(*.ogg)"));
    QStringList files;
    for (const QString& name : names)
        files << media(name);
    if (!kesto::test::addFilesAndWait(*window, files))
        return nullptr;
    return window;
}

void WindowOutputSettingsTest::profileAndQualityGoToTheSelectedJobs()
{
    auto window = windowWithJobs({"a.flv", "b.flv", "c.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    jobs.select(0);
    // The false keeps row 0 selected as well. Rows 0 and 2 with an unselected one between them
    // show that the choice goes by selection and not by range.
    jobs.select(2, false);

    chooseWithKeys(c.profileBox, 1);
    QCOMPARE(c.profileBox->currentText(), QStringLiteral("Speech(*.ogg)"));
    for (int row : {0, 2}) {
        const kesto::joblist::JobRecord& record = jobs.job(row).record;
        QCOMPARE(record.profileName(), QStringLiteral("Speech(*.ogg)"));
        QCOMPARE(record.outputExtension(), QStringLiteral(".ogg"));
        QCOMPARE(record.encoder(), QStringLiteral("vorbis"));
        QCOMPARE(record.sampleRateText(), QStringLiteral("22050 Hz"));
        QCOMPARE(record.bitRateText(), QStringLiteral("64 kbps"));
        // A new profile also changes the extension in the cell and in the output path: a.flv turns
        // from a.mp3 into a.ogg.
        QCOMPARE(jobs.job(row).destination, QFileInfo(record.sourcePath).completeBaseName() + QStringLiteral(".ogg"));
        QVERIFY(record.outputPath().endsWith(QStringLiteral(".ogg")));
    }
    QCOMPARE(jobs.job(1).record.profileName(), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    QCOMPARE(jobs.job(1).destination, QStringLiteral("b.mp3"));

    // One step up from Normal: the selected jobs go from 64 to 96 kbps, while row 1 stays at the
    // 128 kbps of its own profile.
    chooseWithKeys(c.AQualityBtn, 0);
    QCOMPARE(jobs.job(0).record.bitRateText(), QStringLiteral("96 kbps"));
    QCOMPARE(jobs.job(2).record.bitRateText(), QStringLiteral("96 kbps"));
    QCOMPARE(jobs.job(1).record.bitRateText(), QStringLiteral("128 kbps"));

    // Clicking a job sets the boxes from the job; that is no choice of the user and changes no job.
    kesto::test::pressCell(c.listview, 1, JobList::SourceColumn);
    // The boxes now show row 1, the default profile at Normal. If this update were taken for a
    // choice, it would be written back to jobs; rows 0 and 2 keep theirs.
    QCOMPARE(c.profileBox->currentIndex(), 0);
    QCOMPARE(c.AQualityBtn->currentText(), QStringLiteral("Normal"));
    QCOMPARE(jobs.job(0).record.bitRateText(), QStringLiteral("96 kbps"));
    QCOMPARE(jobs.job(0).record.profileName(), QStringLiteral("Speech(*.ogg)"));
}

void WindowOutputSettingsTest::withoutTargetOnlyTheSelectorChanges()
{
    auto window = windowWithJobs({"a.flv", "b.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    // Two jobs and no selection: there is no single job the choice could be meant for.
    chooseWithKeys(c.profileBox, 1);
    chooseWithKeys(c.AQualityBtn, 2);
    for (int row : {0, 1}) {
        QCOMPARE(jobs.job(row).record.profileName(), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
        QCOMPARE(jobs.job(row).record.bitRateText(), QStringLiteral("128 kbps"));
    }
    // Jobs added now take the selectors' choice.
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("c.flv")})));
    QCOMPARE(jobs.job(2).record.profileName(), QStringLiteral("Speech(*.ogg)"));
    QCOMPARE(jobs.job(2).record.bitRateText(), QStringLiteral("32 kbps"));

    // With one job and none selected, that job is selected and takes the choice.
    QTest::mouseClick(c.clearBtn, Qt::LeftButton);
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("a.flv")})));
    // Adding a job does not select it, so the selection found after the next choice was made by
    // that choice.
    QVERIFY(jobs.selectedRows().empty());
    // The job came in as Speech at 32 kbps, because the selectors still stood there. Only the
    // profile is changed now; the quality box stays on its third entry, which is 96 kbps in this
    // profile.
    chooseWithKeys(c.profileBox, 0);
    QCOMPARE(jobs.selectedRows(), std::vector<int>({0}));
    QCOMPARE(jobs.job(0).record.profileName(), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    QCOMPARE(jobs.job(0).record.bitRateText(), QStringLiteral("96 kbps"));  // Low of the default profile
}

void WindowOutputSettingsTest::typedFolderIsConfirmedWithEnter()
{
    auto window = windowWithJobs({"a.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    QTest::mouseClick(c.pathdir, Qt::LeftButton);
    const QString remembered = c.pathdir->text();
    QCOMPARE(window->destinationController()->rememberedText(), remembered);
    // The selection is awaited because it may come after the click has been handled. It matters
    // for what follows: the first typed key replaces the whole text.
    QTRY_COMPARE(c.pathdir->selectedText(), remembered);  // the whole text is selected

    // A relative name lies in the user data directory; a missing folder is made after a Yes.
    QTest::keyClicks(c.pathdir, QStringLiteral("Music"));
    SeenBox seen;
    {
        BoxAnswerer answerer({QMessageBox::Yes}, &seen);
        QTest::keyClick(c.pathdir, Qt::Key_Return);
    }
    // The home has a Music folder too, and it is in the history, but the typed name must lead to
    // the one in the user data directory.
    const QString music = userData() + QStringLiteral("/Music");
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QStringLiteral("Create a new folder? "));
    QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(c.pathdir->text(), music);
    QVERIFY(QFileInfo(music).isDir());
    QCOMPARE(jobs.job(0).record.outputPath(), music + QStringLiteral("/a.mp3"));
    // The only job was not selected before; confirming a folder selects it and gives it the
    // folder.
    QVERIFY(jobs.selectedRows() == std::vector<int>({0}));

    // No: the box goes back to the remembered text and no job changes.
    c.pathdir->setText(QStringLiteral("Podcasts"));
    {
        BoxAnswerer answerer({QMessageBox::No}, &seen);
        QTest::keyClick(c.pathdir, Qt::Key_Return);
    }
    // seen is used for both confirmations, so this is the second question and not two at once.
    QCOMPARE(seen.count, 2);
    // The remembered text is still the one from the click into the box, not the Music folder
    // confirmed since. The job, however, keeps Music.
    QCOMPARE(c.pathdir->text(), remembered);
    QVERIFY(!QFileInfo::exists(userData() + QStringLiteral("/Podcasts")));
    QCOMPARE(jobs.job(0).record.outputPath(), music + QStringLiteral("/a.mp3"));

    // Enter on an empty box: the user data directory itself.
    c.pathdir->clear();
    QTest::keyClick(c.pathdir, Qt::Key_Return);
    QCOMPARE(c.pathdir->text(), userData() + u'/');
    QCOMPARE(jobs.job(0).record.outputPath(), userData() + QStringLiteral("/a.mp3"));
}

void WindowOutputSettingsTest::refusedFolders()
{
    auto window = windowWithJobs({"a.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    const QString before = window->jobList().job(0).record.outputPath();
    QTest::mouseClick(c.pathdir, Qt::LeftButton);
    const QString remembered = c.pathdir->text();

    struct Case {
        QString typed;
        QList<QMessageBox::StandardButton> answers;
        int boxes;
    };
    // In the first case the top folder is missing, so the path is refused without an offer to
    // create it. In the second the offer comes first, but after Yes the folder cannot be made
    // because its parent is missing too, and the refusal is the second box.
    const Case cases[] = {
        {QStringLiteral("/no-such-top-folder/music"), {QMessageBox::Ok}, 1},  // the "drive" is not there
        {g_home->home() + QStringLiteral("/missing/parent"), {QMessageBox::Yes, QMessageBox::Ok}, 2},
    };
    for (const Case& test : cases) {
        c.pathdir->setText(test.typed);
        SeenBox seen;
        QString chooserTitle;
        // After the refusal a folder chooser opens. It is cancelled here, which makes the box fall
        // back to the remembered text; choosing a folder is covered by browseAndOpen().
        kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
            chooserTitle = dialog->windowTitle();
            dialog->reject();
        });
        {
            BoxAnswerer answerer(test.answers, &seen);
            QTest::keyClick(c.pathdir, Qt::Key_Return);
        }
        QCOMPARE(seen.count, test.boxes);
        // seen keeps the text of the last box, which is the refusal in both cases.
        QCOMPARE(seen.text, QStringLiteral("Destination folder is not valid.\r\n\r\nPlease input another folder."));
        QCOMPARE(chooserTitle, QStringLiteral("Please select a folder:"));
        QCOMPARE(c.pathdir->text(), remembered);
        QCOMPARE(window->jobList().job(0).record.outputPath(), before);
    }
}

void WindowOutputSettingsTest::completionFromHistoryAndLeavingTheBox()
{
    auto window = windowWithJobs({});
    QVERIFY(window);
    const auto& c = window->controls();
    const QString home = g_home->home();
    QVERIFY(window->destinationController()->history().entries().contains(home + QStringLiteral("/KESTO")));

    // Leaving a folder that does not exist before the box was ever clicked gives back the text the
    // focus came in with.
    const QString cameInWith = c.pathdir->text();
    QVERIFY(!cameInWith.isEmpty());
    // The focus is first put elsewhere, so that the box really receives it on the next line and
    // notes its text.
    c.browseBtn->setFocus();
    c.pathdir->setFocus();
    c.pathdir->setText(home + QStringLiteral("/nowhere"));
    c.browseBtn->setFocus();
    QCOMPARE(c.pathdir->text(), cameInWith);

    c.pathdir->setFocus();
    c.pathdir->clear();
    QTest::keyClicks(c.pathdir, home + QStringLiteral("/m"));
    // The typed "m" matches without regard to case and takes the spelling of the history. Of the
    // two folders that fit, Movies comes first.
    QCOMPARE(c.pathdir->text(), home + QStringLiteral("/Movies"));
    // The cursor stays behind the two typed characters "/m" and the added rest is selected, so
    // that further typing overwrites it.
    QCOMPARE(c.pathdir->cursorPosition(), home.size() + 2);
    QCOMPARE(c.pathdir->selectedText(), QStringLiteral("ovies"));
    // The next key replaces the completion, and completes anew.
    QTest::keyClicks(c.pathdir, QStringLiteral("u"));
    QCOMPARE(c.pathdir->text(), home + QStringLiteral("/Music"));
    QCOMPARE(c.pathdir->selectedText(), QStringLiteral("sic"));
    // Backspace completes nothing.
    QTest::keyClick(c.pathdir, Qt::Key_Backspace);
    // The key removes only the selected "sic". Completing again at once would make it impossible
    // to delete anything.
    QCOMPARE(c.pathdir->text(), home + QStringLiteral("/Mu"));

    // An existing folder left by the focus joins the history.
    const QString fresh = home + QStringLiteral("/Fresh");
    QVERIFY(QDir().mkpath(fresh));
    c.pathdir->setText(fresh);
    c.OpenBtn->setFocus();
    QCOMPARE(c.pathdir->text(), fresh);
    QVERIFY(window->destinationController()->history().entries().contains(fresh));
}

void WindowOutputSettingsTest::focusPassingThroughTheBoxKeepsTheDestination()
{
    auto window = windowWithJobs({});
    QVERIFY(window);
    const auto& c = window->controls();
    const QString destination = c.pathdir->text();
    // The default folder, which the window shows without any choice by the user.
    QCOMPARE(destination, g_home->home() + QStringLiteral("/KESTO"));
    // A destination folder that does not exist yet (the first conversion makes it).
    QVERIFY(QDir(destination).removeRecursively());

    // Tab into the box and out of it, Shift+Tab back in, and a click on another control: the box
    // was never clicked into, and its folder does not exist yet.
    c.AQualityBtn->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(c.AQualityBtn->hasFocus());
    // One step of the walk: the keys to send and the control that must have the focus afterwards.
    struct Step {
        const char* keys;
        QWidget* focus;
    };
    for (const Step step : {Step{"Tab Tab", c.pathdir}, Step{"Tab", c.browseBtn}, Step{"shift+Tab", c.pathdir}}) {
        // The keys go through the X server instead of straight to a widget, so the focus moves as
        // it does for a user and arrives later, hence the waiting check.
        QVERIFY(kesto::test::typeOnX(QString::fromLatin1(step.keys)));
        QTRY_VERIFY_WITH_TIMEOUT(step.focus->hasFocus(), kesto::test::kEventTimeoutMs);
        // Compared after every step, as each entry and each exit is a chance to put the text back.
        // Text that was not changed has to stay even though its folder is missing.
        QCOMPARE(c.pathdir->text(), destination);
    }
    // The click is made in screen coordinates, so the middle of the button is converted first.
    QVERIFY(kesto::test::clickOnX(c.OpenBtn->mapToGlobal(c.OpenBtn->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(c.OpenBtn->hasFocus(), kesto::test::kEventTimeoutMs);
    QCOMPARE(c.pathdir->text(), destination);

    // The next job goes there.
    QVERIFY(kesto::test::addFilesAndWait(*window, {media("a.flv")}));
    QCOMPARE(window->jobList().job(0).record.outputPath(), destination + QStringLiteral("/a.mp3"));
}

void WindowOutputSettingsTest::browseAndOpen()
{
    auto window = windowWithJobs({"a.flv", "b.flv"});
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir chosen;
    QVERIFY(chosen.isValid());

    // Two jobs, none selected: Browse changes the box and the history only.
    kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        dialog->setDirectory(chosen.path());
        // The name belongs to the line edit inside Qt's own file dialog, so this works only while
        // no native dialog is shown. Return with an empty name accepts the directory that the
        // dialog is in.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->clear();
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Read before the click, since the dialog has opened and closed by the time the click returns.
    const QString before = window->jobList().job(0).record.outputPath();
    QTest::mouseClick(c.browseBtn, Qt::LeftButton);
    QCOMPARE(c.pathdir->text(), QDir::cleanPath(chosen.path()));
    QVERIFY(window->destinationController()->history().entries().contains(QDir::cleanPath(chosen.path())));
    QCOMPARE(window->jobList().job(0).record.outputPath(), before);

    // With a job selected it takes the folder.
    window->jobList().select(1);
    kesto::test::onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(chosen.path());
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    QTest::mouseClick(c.browseBtn, Qt::LeftButton);
    QCOMPARE(window->jobList().job(1).record.outputPath(), QDir::cleanPath(chosen.path()) + QStringLiteral("/b.mp3"));

    OpenedUrls opened;
    // From here on file URLs go to opened. The handler is removed again at the end, before opened
    // is destroyed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    QTest::mouseClick(c.OpenBtn, Qt::LeftButton);
    QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(QDir::cleanPath(chosen.path()))}));
    c.pathdir->setText(g_home->home() + QStringLiteral("/not-there"));
    // Called directly, so that no focus change comes between setting the text and opening. A
    // folder that does not exist is not handed to the desktop, and the list still holds the one
    // URL from before.
    window->destinationController()->OpenBtnClick();
    QCOMPARE(opened.urls.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<WindowOutputSettingsTest>(argc, argv, g_home);
}

#include "window_output_settings_gui_test.moc"
