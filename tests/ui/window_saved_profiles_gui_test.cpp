// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles saved in Advanced Profile Settings at work in the main window: what they convert at, the
// names they can have, and what the window shows while a source is probed. Real sources made with
// ffmpeg, probed and converted by the real topDecoder.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "auxiliary/log_window.h"
#include "engine/conversion_controller.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "profiles/profile_store.h"
#include "profiles/save_as_dialog.h"
#include "profiles/settings_dialog.h"
#include "support/event_wait.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"
#include "tools/media_facts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using kesto::test::BoxAnswerer;
using kesto::test::kEventTimeoutMs;
using kesto::test::onNextDialog;
using kesto::test::SeenBox;
using kesto::ui::MainWindow;
using kesto::ui::SaveAsDialog;
using kesto::ui::SettingsDialog;

namespace {

// An entry that is not in the box gives index -1 from findText, which leaves the box with nothing
// chosen, so the text has to match an entry exactly, capitals included.
void choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

// The name is the button's object name. findChild gives null when nothing matches and callers
// click the result at once, so a button renamed in a dialog has to be renamed here too.
QPushButton* button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Types name over the Save AS edit's text and presses Enter; then runs once the dialog has closed.
void typeInSaveAs(const QString& name, std::function<void()> then = {})
{
    // Call this before the click that opens Save AS: it only leaves a handler for that dialog. The
    // name and the callback are captured by value because the handler runs after this function has
    // returned.
    onNextDialog<SaveAsDialog>([name, then](SaveAsDialog* saveAs) {
        saveAs->edit()->selectAll();
        QTest::keyClicks(saveAs->edit(), name);
        QTest::keyClick(saveAs->edit(), Qt::Key_Return);
        // An empty std::function throws when called, so the default is skipped.
        if (then)
            then();
    });
}

}  // namespace

// Each test opens a window of its own, but they share the clips made in initTestCase and the home
// directory set up in main. Settings is modal, so a test arms onNextDialog first and then clicks;
// the click returns only when the handler has closed the dialog. The handlers therefore store what
// they see in locals, and the checks follow the click.
class WindowSavedProfilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void savedBitRateIsWhatTheProfileConvertsAt();
    void longestNameIsUsableAndALongerOneRefused();
    void waitingProbeShowsItsFileUntilItEnds();

private:
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    QTemporaryDir m_media;
};

void WindowSavedProfilesTest::initTestCase()
{
    // A check that fails here makes Qt Test skip the test functions, so they can rely on the
    // directory and both clips.
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("first.flv"), 3.0, 330));
    QVERIFY(kesto::test::makeFlashVideo(media("second.flv"), 4.0, 440));
}

void WindowSavedProfilesTest::savedBitRateIsWhatTheProfileConvertsAt()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, {media("first.flv")}));
    // Read before and after saving: a new profile must not move the quality level shown.
    QCOMPARE(c.AQualityBtn->currentText(), QStringLiteral("Normal"));

    // Stays false if Settings never opens, so the check after the click catches that as well as a
    // save that did not happen.
    bool saved = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        choose(dialog->sampleRateBox(), QStringLiteral("22050 Hz"));
        choose(dialog->channelBox(), QStringLiteral("1 Channel Mono"));
        choose(dialog->bitRateBox(), QStringLiteral("64 kbps"));
        // Armed before the click on saveasBtn, which comes back only when Save AS has closed;
        // profilesAdded() then already tells the result.
        typeInSaveAs(QStringLiteral("my voice"));
        button(dialog, "saveasBtn")->click();
        saved = dialog->profilesAdded();
        button(dialog, "okBtn")->click();
    });
    QTest::mouseClick(c.settingBtn, Qt::LeftButton);
    QVERIFY(saved);
    // The name shown is the typed one with the output type added: "my voice" becomes "my voice
    // (*.mp3)".
    const QString profile = QStringLiteral("my voice (*.mp3)");
    QCOMPARE(c.profileBox->currentText(), profile);
    QCOMPARE(c.AQualityBtn->currentText(), QStringLiteral("Normal"));

    // A job added now takes the profile at the level shown, as stored.
    QTest::mouseClick(c.clearBtn, Qt::LeftButton);
    QVERIFY(kesto::test::addFilesAndWait(*window, {media("second.flv")}));
    QCOMPARE(window->jobList().count(), 1);
    QCOMPARE(window->jobList().record(0).profileName(), profile);
    QCOMPARE(window->jobList().record(0).bitRateText(), QStringLiteral("64 kbps"));

    // The spy has to exist before the start click, or a signal sent early would be missed.
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kEventTimeoutMs);
    QCOMPARE(window->jobList().job(0).status, QStringLiteral("100%"));
    // The output is named after the source's base name, so second.flv gives second.mp3 in the
    // chosen folder.
    const kesto::test::MediaFacts facts = kesto::test::inspectMedia((output.path() + "/second.mp3").toStdString());
    QVERIFY(facts.readable);
    QCOMPARE(facts.sampleRate, 22050);
    QCOMPARE(facts.channels, 1);
    // The rate is in bits per second with a decimal kilo: 64 kbps is 64 * 1000 = 64000.
    QCOMPARE(facts.bitRate, int64_t{64000});

    // Settings opened again shows what was saved.
    QStringList shown;
    // The texts are only collected here. A QCOMPARE that failed inside the handler would return
    // from the handler alone and leave the modal dialog open.
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        shown = {dialog->profileComBox()->currentText(), dialog->sampleRateBox()->currentText(),
                 dialog->channelBox()->currentText(), dialog->bitRateBox()->currentText()};
        button(dialog, "BitBtn3")->click();
    });
    QTest::mouseClick(c.settingBtn, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{profile, QStringLiteral("22050 Hz"), QStringLiteral("1 Channel Mono"),
                                 QStringLiteral("64 kbps")}));
}

void WindowSavedProfilesTest::longestNameIsUsableAndALongerOneRefused()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, {media("first.flv")}));
    const QString folder = window->paths().profileDirectory;
    const int limit = kesto::profiles::kTypedProfileNameLength;
    const QString sentence = QStringLiteral("Evening talks for the long drive home on Sunday nights, mono and quiet ");
    QVERIFY(sentence.size() > limit);
    // With a limit of 50, longest would be 49 letters and "!", 50 in all, and tooLong 50 letters
    // and "!", 51 in all. The sentence must be longer than the limit for these sums to hold. The
    // "!" at the end shows up a name that was silently cut.
    const QString longest = sentence.left(limit - 1) + u'!';
    const QString tooLong = sentence.left(limit) + u'!';

    // One character more: refused with a word, and Save AS comes again with the text kept.
    SeenBox refused;
    QString again;
    const QStringList listBefore = kesto::profiles::listProfiles(window->paths());
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        // Lives until the end of the handler, so the refusal's message box finds an answer while
        // the saveasBtn click is still under way.
        BoxAnswerer answerer({QMessageBox::Ok}, &refused);
        // The second Save AS handler is armed from inside the first, after Enter, so that it meets
        // the dialog that comes back and not the one just used.
        typeInSaveAs(tooLong, [&again] {
            onNextDialog<SaveAsDialog>([&again](SaveAsDialog* saveAs) {
                again = saveAs->edit()->text();
                button(saveAs, "cancelBtn")->click();
            });
        });
        button(dialog, "saveasBtn")->click();
        button(dialog, "BitBtn3")->click();
    });
    QTest::mouseClick(c.settingBtn, Qt::LeftButton);
    QCOMPARE(refused.count, 1);
    QCOMPARE(again, tooLong);
    QVERIFY2(refused.text.contains(QStringLiteral("at most %1 characters").arg(limit)), qPrintable(refused.text));
    QVERIFY(!QFileInfo::exists(folder + u'/' + tooLong));
    // Comparing the whole list also catches a profile saved under a shortened name.
    QCOMPARE(kesto::profiles::listProfiles(window->paths()), listBefore);

    // The longest name: saved, and the job, the profile box, Settings and a file added all use it.
    const QString profile = longest + QStringLiteral(" (*.mp3)");
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        typeInSaveAs(longest);
        button(dialog, "saveasBtn")->click();
        button(dialog, "okBtn")->click();
    });
    QTest::mouseClick(c.settingBtn, Qt::LeftButton);
    // This job was added before the profile existed; saving and pressing OK has moved it to the
    // new one.
    QCOMPARE(window->jobList().record(0).profileName(), profile);
    QCOMPARE(c.profileBox->currentText(), profile);

    SeenBox notice;
    QString opened;
    {
        // The block keeps the answerer alive while Settings opens again and while posted events
        // are handled, so a box that comes late is counted too. None is expected.
        BoxAnswerer answerer({QMessageBox::Ok}, &notice);
        onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
            opened = dialog->profileComBox()->currentText();
            button(dialog, "BitBtn3")->click();
        });
        QTest::mouseClick(c.settingBtn, Qt::LeftButton);
        QVERIFY(kesto::test::handlePostedEvents());
    }
    QCOMPARE(notice.count, 0);
    QCOMPARE(opened, profile);

    QVERIFY(kesto::test::addFilesAndWait(*window, {media("second.flv")}));
    QCOMPARE(window->jobList().count(), 2);
    QCOMPARE(window->jobList().record(1).profileName(), profile);
    QCOMPARE(window->jobList().record(1).outputExtension(), QStringLiteral(".mp3"));
    QCOMPARE(window->jobList().job(1).destination, QStringLiteral("second.mp3"));
}

void WindowSavedProfilesTest::waitingProbeShowsItsFileUntilItEnds()
{
    // Nobody writes to the FIFO: the prober waits on it, as on a stalled mount, until the test
    // opens and closes its other end.
    const QString fifo = media("stream.flv");
    // mkfifo fails if the path exists, so a leftover is removed first.
    QFile::remove(fifo);
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    auto* status = window->findChild<QLabel*>(QString::fromLatin1(kesto::ui::JobListController::kProbeStatusName));
    QVERIFY(status != nullptr);
    QVERIFY(!status->isVisible());

    SeenBox seen;
    // Kept for the whole test, since the refusal comes only after the FIFO has been closed near
    // the end.
    BoxAnswerer answerer({QMessageBox::Ok}, &seen);
    window->jobListController()->addFiles({fifo});
    QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), kEventTimeoutMs);
    QCOMPARE(status->text(), QStringLiteral("Probing  stream.flv ..."));
    QVERIFY(c.ProgressBar1->geometry().contains(status->geometry()));
    kesto::test::saveScreenshot(window.get(), QStringLiteral("main-window-probing"));

    // The window answers meanwhile.
    QVERIFY(!window->logWindow()->isVisible());
    QTest::mouseClick(c.logBtn, Qt::LeftButton);
    QTRY_VERIFY(window->logWindow()->isVisible());
    // Still adding: the log window opened during the probe, not after it.
    QVERIFY(window->jobListController()->isAdding());
    QVERIFY(status->isVisible());
    QCOMPARE(seen.count, 0);

    // The writer's end opens once the prober holds the reading end; closed at once, the prober
    // reads the end of the data and refuses the file. The status goes with the probe.
    int writer = -1;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Opening a FIFO for writing with O_NONBLOCK fails while nobody reads it, so this is
            // tried again until the prober has it open; without the flag the call would block the
            // test. O_CLOEXEC keeps the descriptor out of programs started later, where a copy
            // would hold back the end of the data.
            writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        },
        kEventTimeoutMs));
    ::close(writer);
    QTRY_VERIFY_WITH_TIMEOUT(!window->jobListController()->isAdding(), kEventTimeoutMs);
    QCOMPARE(seen.count, 1);
    QVERIFY(seen.text.contains(QStringLiteral("stream.flv")));
    QVERIFY(!status->isVisible());
    QFile::remove(fifo);
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    // Applied before the application and the windows exist, so that what they look up under the
    // home directory is already the temporary one.
    home.apply();
    kesto::ui::Application application(argc, argv);
    WindowSavedProfilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_saved_profiles_gui_test.moc"
