// SPDX-License-Identifier: GPL-3.0-or-later
// Advanced Profile Settings and Save AS, opened from the main window's settings button.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "joblist/job_list.h"
#include "profiles/library_file.h"
#include "profiles/profile_store.h"
#include "profiles/save_as_dialog.h"
#include "profiles/settings_dialog.h"
#include "support/next_dialog.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>

#include <memory>

using kesto::joblist::JobRecord;
using kesto::test::onNextDialog;
using kesto::ui::MainWindow;
using kesto::ui::SaveAsDialog;
using kesto::ui::SettingsDialog;

namespace {

// Opens Advanced Profile Settings from the main window as a user would and checks the jobs,
// profile list and files it leaves. A test first arms a handler with onNextDialog and then clicks;
// the click blocks in the modal dialog while the handler works it, and the results are checked
// after it returns. Dialogs that follow from a button are armed before that button is pressed.
// Each test has its own window, but the profile folder in the temporary home is shared, so a
// profile saved by one test is there for the later ones.
const QString kDefault = QStringLiteral("MP3 - MPEG Layer-3(*.mp3)");

// Filled while the box is open, since the box may be gone when the test checks. topLeft is the
// corner of the frame, to be compared with frameGeometry() of the main window.
struct Seen {
    bool shown = false;
    QString title;
    QString text;
    QPoint topLeft;
};

// Answers the next message box with button, after arranging what comes next.
QPointer<QTimer> answerBox(QMessageBox::StandardButton button, Seen* seen, std::function<void()> next = {})
{
    // The handler runs after answerBox has returned, so it copies its arguments. seen is only a
    // pointer: the Seen must live until the box has come or the watcher is stopped.
    return onNextDialog<QMessageBox>([button, seen, next](QMessageBox* box) {
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->topLeft = box->frameGeometry().topLeft();
        // Before the click, because the click closes this box and the program may open the next
        // one straight away.
        if (next)
            next();
        box->button(button)->click();
    });
}

void choose(QComboBox* box, const QString& text)
{
    // findText gives -1 for a text that is not in the box, which clears the choice, so a later
    // comparison of the text fails instead of passing by chance.
    box->setCurrentIndex(box->findText(text));
}

void chooseProfile(SettingsDialog* dialog, const QString& name)
{
    QComboBox* box = dialog->profileComBox();
    box->setCurrentIndex(box->findText(name));
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex. It is
    // sent by hand here because the dialog has to react as it does to a user.
    Q_EMIT box->activated(box->currentIndex());
}

// The names are the object names set in the dialogs. findChild gives null for an unknown one, so
// renaming a button means changing it here as well. BitBtn3 is the settings dialog's button that
// leaves without touching the jobs.
QPushButton* button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// What a user does in Save AS: types over the edit's text (a null text types nothing) and presses OK.
void saveAsWith(const QString& text, std::function<void()> next = {}, QString* shownText = nullptr)
{
    onNextDialog<SaveAsDialog>([text, next, shownText](SaveAsDialog* dialog) {
        // Read before anything is typed, so it tells what Save AS was opened with.
        if (shownText)
            *shownText = dialog->edit()->text();
        // Null and empty differ here: QString() leaves the edit as it came, which is how
        // replaceQuestion confirms the kept text.
        if (!text.isNull()) {
            // The first key then replaces the selection; without it the typed text would be mixed
            // with the suggested one.
            dialog->edit()->selectAll();
            QTest::keyClicks(dialog->edit(), text);
        }
        if (next)
            next();
        button(dialog, "okBtn")->click();
    });
}

void cancelSaveAs(QString* shownText = nullptr)
{
    onNextDialog<SaveAsDialog>([shownText](SaveAsDialog* dialog) {
        if (shownText)
            *shownText = dialog->edit()->text();
        button(dialog, "cancelBtn")->click();
    });
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList sectionLines(const QString& file, const QString& section)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool inside = false;
    // Each header line switches inside on or off, so a line belongs to the last header before it.
    // trimmed() also takes the "\r" that split leaves from CRLF line ends. A missing section gives
    // an empty list, just as an unreadable file does.
    for (const QString& raw : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

}  // namespace

// Tests write to the shared profile folder and to the ini file, so they compare with a list taken
// at their own start or look up one entry, rather than expect a fixed number of profiles.
class SettingsDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { m_window.reset(); }

    void opensWithFirstTargetAndOkGivesEveryTargetItsValues();
    void oneJobAndNoneSelected();
    void refusalsBeforeOpening_data();
    void refusalsBeforeOpening();
    void defaultAndProfileChoiceLoadLibraryFiles();
    void okWithAnotherExtensionRenamesOutputs();
    void savedProfileReachesListAndFiles();
    void savedProfileCarriesTheJobsLoudness();
    void cancelAfterSaveAsKeepsProfileAndJobs();
    void replaceQuestion();
    void replaceQuestionTakesNoOnEnter();
    void namesThatAreRefused();
    void longLibraryPathOpens();
    void saveAsNamesAndTheProfileFolder_data();
    void saveAsNamesAndTheProfileFolder();
    void defaultNameWithBlankIsAUserProfile();
    void bitRateOutsideTheListEndsWithConversionError();
    void screenshot();

private:
    // A main window with jobs of the given bit rates, sample rates and channels; the rows listed in
    // selected are selected.
    void addJob(const QString& name, const QString& bitRate, const QString& sampleRate, const QString& channels,
                const QString& profile = kDefault);
    // A reference into the list itself: savedProfileCarriesTheJobsLoudness changes the jobs
    // through it.
    JobRecord& record(int row) { return m_window->jobList().record(row); }
    // Through the event loop, as a user's click, so that the application's error report sees errors.
    void clickSettings() { QTest::mouseClick(m_window->controls().settingBtn, Qt::LeftButton); }
    QString destination() const { return m_window->paths().defaultDestination; }

    std::unique_ptr<MainWindow> m_window;
};

namespace {
// Set through runInTemporaryHome in main. initTestCase already reads it, so it has to be set
// before the tests run.
kesto::test::TemporaryHome* g_home = nullptr;
}

void SettingsDialogTest::initTestCase()
{
    // Profiles of another extension and of a missing library file, there before the window starts.
    const kesto::app::WorkspacePaths paths = kesto::app::prepareWorkspace(
        kesto::app::WorkspaceInputs::fromEnvironment(QStringLiteral(KESTO_PROGRAM_DIR)), [](const QString&) {});
    QVERIFY(paths.valid);
    // The function goes on to overwrite this file, so it first makes sure that the path lies in
    // the temporary home and not among the user's own files.
    QVERIFY(paths.userProfileListFile.startsWith(g_home->root()));
    // A selector holds both an index and a text, and the two are changed together so that they
    // name the same entry: index 6 goes with "96 kbps".
    auto wave = kesto::profiles::defaultLibrarySelectors();
    wave[kesto::profiles::SampleRateSelector].itemIndex = 5;  // 48000 Hz
    wave[kesto::profiles::SampleRateSelector].text = QStringLiteral("48000 Hz");
    wave[kesto::profiles::ChannelSelector].itemIndex = 0;  // 1 Channel Mono
    wave[kesto::profiles::ChannelSelector].text = QStringLiteral("1 Channel Mono");
    wave[kesto::profiles::BitRateSelector].itemIndex = 6;  // 96 kbps
    wave[kesto::profiles::BitRateSelector].text = QStringLiteral("96 kbps");
    const QString waveLibrary = paths.profileDirectory + QStringLiteral("/Wave");
    QVERIFY(kesto::profiles::writeLibraryFile(waveLibrary, wave));
    // Wave points to the library file just written and Gone to one that is not written, which
    // gives the tests a listed profile without its file. Wave's levels are 192, 128 and 96 kbps,
    // while its library file stores 96, the low one. The QFile closes when the function ends, so
    // the text is on disk before init builds the first window.
    QFile ini(paths.userProfileListFile);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Wave (*.wav)]\r\nABRH=192 kbps\r\nABRN=128 kbps\r\nABRL=96 kbps\r\nAudioCodec=mp3\r\n"
                             "AC=1 Channel Mono\r\nASR=48000 Hz\r\nfilename=%1\r\n"
                             "[Gone (*.mp3)]\r\nABRN=128 kbps\r\nfilename=%2\r\n")
                  .arg(waveLibrary, paths.profileDirectory + QStringLiteral("/Gone"))
                  .toUtf8());
}

void SettingsDialogTest::init()
{
    m_window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    m_window->runCreationSteps();
    m_window->move(40, 30);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void SettingsDialogTest::addJob(const QString& name, const QString& bitRate, const QString& sampleRate,
                                const QString& channels, const QString& profile)
{
    // Puts a row in the list without probing anything, so /videos need not exist. The name "a"
    // gives the caption a.flv and the output a.mp3 in the default destination. Extension and
    // encoder are mp3 whatever profile is passed.
    kesto::joblist::Job job;
    job.caption = name + QStringLiteral(".flv");
    job.fileSizeText = QStringLiteral("3 MB");
    job.durationText = QStringLiteral("00:01:00");
    job.destination = name + QStringLiteral(".mp3");
    job.status = QStringLiteral("ready");
    job.record.sourcePath = QStringLiteral("/videos/") + job.caption;
    job.record.durationText = job.durationText;
    job.record.trimLength = job.durationText;
    job.record.setProfileName(profile);
    job.record.setOutputExtension(QStringLiteral(".mp3"));
    job.record.setEncoder(QStringLiteral("mp3"));
    job.record.setBitRateText(bitRate);
    job.record.setSampleRateText(sampleRate);
    job.record.setChannelsText(channels);
    job.record.setOutputPath(destination() + QLatin1Char('/') + job.destination);
    m_window->jobList().addJob(job);
}

void SettingsDialogTest::opensWithFirstTargetAndOkGivesEveryTargetItsValues()
{
    addJob(QStringLiteral("a"), QStringLiteral("160 kbps"), QStringLiteral("22050 Hz"), QStringLiteral("1 Channel Mono"));
    addJob(QStringLiteral("b"), QStringLiteral("96 kbps"), QStringLiteral("48000 Hz"), QStringLiteral("5.1"));
    addJob(QStringLiteral("c"), QStringLiteral("320 kbps"), QStringLiteral("8000 Hz"), QStringLiteral("1 Channel Mono"));
    addJob(QStringLiteral("d"), QStringLiteral("64 kbps"), QStringLiteral("16000 Hz"), QStringLiteral("2 Channels Stereo"));
    auto& jobs = m_window->jobList();
    // Rows 1 to 3 become the targets, the later calls with false adding to the selection. Row 0
    // stays out of it and shows below that other jobs keep their values.
    jobs.select(1);
    jobs.select(2, false);
    jobs.select(3, false);

    // The checks are inside the handler, so this flag is what proves that the dialog came and they
    // ran.
    bool shown = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        shown = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Advanced Profile Settings"));
        QCOMPARE(dialog->profileComBox()->currentText(), kDefault);
        QCOMPARE(itemsOf(dialog->profileComBox()), itemsOf(m_window->controls().profileBox));
        QCOMPARE(dialog->bitRateBox()->currentText(), QStringLiteral("96 kbps"));
        QCOMPARE(dialog->sampleRateBox()->currentText(), QStringLiteral("48000 Hz"));
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("5.1"));
        QCOMPARE(dialog->encoderBox()->currentText(), QStringLiteral("mp3"));
        QCOMPARE(dialog->bitRateBox()->count(), 14);
        QCOMPARE(dialog->sampleRateBox()->count(), 6);
        // Centred across the main window, 94 pixels below its top edge. With a window 800 wide and
        // a dialog 400 wide, the left edge lies (800 - 400) / 2 = 200 pixels in.
        const QRect main = m_window->frameGeometry();
        QCOMPARE(dialog->frameGeometry().topLeft(),
                 QPoint(main.left() + (main.width() - dialog->frameGeometry().width()) / 2, main.top() + 94));
        // The channels are left alone on purpose. They still show 5.1 from row 1, the first
        // target, and OK must give that to rows 2 and 3 as well, which came with mono and stereo.
        choose(dialog->bitRateBox(), QStringLiteral("192 kbps"));
        choose(dialog->sampleRateBox(), QStringLiteral("32000 Hz"));
        button(dialog, "okBtn")->click();
    });
    clickSettings();
    QVERIFY(shown);

    for (int row : {1, 2, 3}) {
        QCOMPARE(record(row).bitRateText(), QStringLiteral("192 kbps"));
        QCOMPARE(record(row).sampleRateText(), QStringLiteral("32000 Hz"));
        QCOMPARE(record(row).channelsText(), QStringLiteral("5.1"));
        QCOMPARE(record(row).encoder(), QStringLiteral("mp3"));
        QCOMPARE(record(row).profileName(), kDefault);
        // chopped(4) takes ".flv" off the caption, so b.flv is expected at b.mp3: a profile with
        // the same extension keeps the output's name.
        QCOMPARE(record(row).outputPath(), destination() + QLatin1Char('/') + jobs.job(row).caption.chopped(4) +
                                               QStringLiteral(".mp3"));
    }
    QCOMPARE(record(0).bitRateText(), QStringLiteral("160 kbps"));
    QCOMPARE(record(0).sampleRateText(), QStringLiteral("22050 Hz"));
    // 192 kbps is the default profile's high level, so the quality box of the main window moves
    // with the new bit rate.
    QCOMPARE(m_window->controls().AQualityBtn->currentText(), QStringLiteral("High"));
    QCOMPARE(m_window->controls().profileBox->currentIndex(), 0);
}

// With a single job nothing has to be selected: the job becomes the target and, as selectedRows()
// shows, is selected even though the dialog is cancelled.
void SettingsDialogTest::oneJobAndNoneSelected()
{
    addJob(QStringLiteral("only"), QStringLiteral("112 kbps"), QStringLiteral("16000 Hz"), QStringLiteral("1 Channel Mono"));
    bool shown = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        shown = true;
        QCOMPARE(dialog->bitRateBox()->currentText(), QStringLiteral("112 kbps"));
        QCOMPARE(dialog->sampleRateBox()->currentText(), QStringLiteral("16000 Hz"));
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("1 Channel Mono"));
        choose(dialog->bitRateBox(), QStringLiteral("32 kbps"));
        QTest::keyClick(dialog, Qt::Key_Escape);  // Esc is Cancel
    });
    clickSettings();
    QVERIFY(shown);
    QCOMPARE(m_window->jobList().selectedRows(), std::vector<int>{0});
    // The 32 kbps chosen before Esc must not arrive, neither in the job nor in the quality box.
    QCOMPARE(record(0).bitRateText(), QStringLiteral("112 kbps"));
    QCOMPARE(m_window->controls().AQualityBtn->currentText(), QStringLiteral("Normal"));
}

void SettingsDialogTest::refusalsBeforeOpening_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("placedAtWindow");
    QTest::newRow("empty list") << 0 << kDefault << QStringLiteral("First select a file(s)!") << true;
    QTest::newRow("two jobs, none selected") << 2 << kDefault << QStringLiteral("First select a file(s)!") << true;
    // Ghost is in no profile list, while Gone is listed but its library file is missing. Both get
    // the same message, and for these two the position of the box is not compared.
    QTest::newRow("profile not in the list") << 1 << QStringLiteral("Ghost (*.mp3)")
                                             << QStringLiteral("Can't found  library file for selected profile!") << false;
    QTest::newRow("library file missing") << 1 << QStringLiteral("Gone (*.mp3)")
                                          << QStringLiteral("Can't found  library file for selected profile!") << false;
}

void SettingsDialogTest::refusalsBeforeOpening()
{
    QFETCH(int, jobs);
    QFETCH(QString, profile);
    QFETCH(QString, message);
    QFETCH(bool, placedAtWindow);
    for (int i = 0; i < jobs; ++i)
        addJob(QStringLiteral("job%1").arg(i), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"),
               QStringLiteral("2 Channels Stereo"), profile);
    Seen seen;
    answerBox(QMessageBox::Ok, &seen);
    clickSettings();
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, message);
    if (placedAtWindow)
        QCOMPARE(seen.topLeft, m_window->frameGeometry().topLeft() + QPoint(310, 150));
    // The dialog object may exist without being on screen, so both no dialog and a hidden one
    // count as not opened.
    auto* dialog = m_window->findChild<SettingsDialog*>();
    QVERIFY(dialog == nullptr || !dialog->isVisible());
    // The refusal must not move the job to some other profile.
    if (jobs > 0)
        QCOMPARE(record(0).profileName(), profile);
}

void SettingsDialogTest::defaultAndProfileChoiceLoadLibraryFiles()
{
    addJob(QStringLiteral("voice"), QStringLiteral("64 kbps"), QStringLiteral("22050 Hz"), QStringLiteral("1 Channel Mono"));
    bool shown = false;
    Seen missing;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        shown = true;
        // Default shows what the shipped library file stores, whatever the job had.
        button(dialog, "defaultBtn")->click();
        QCOMPARE(dialog->bitRateBox()->currentText(), QStringLiteral("128 kbps"));
        QCOMPARE(dialog->sampleRateBox()->currentText(), QStringLiteral("44100 Hz"));
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("2 Channels Stereo"));

        // Choosing a profile loads its library file.
        chooseProfile(dialog, QStringLiteral("Wave (*.wav)"));
        // These values come from the library file written in initTestCase. The ini section names
        // 128 kbps as Wave's normal level, so 96 shows which of the two was read.
        QCOMPARE(dialog->bitRateBox()->currentText(), QStringLiteral("96 kbps"));
        QCOMPARE(dialog->sampleRateBox()->currentText(), QStringLiteral("48000 Hz"));
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("1 Channel Mono"));

        // A profile whose library file is gone leaves the selectors as they are.
        answerBox(QMessageBox::Ok, &missing);
        chooseProfile(dialog, QStringLiteral("Gone (*.mp3)"));
        QCOMPARE(dialog->bitRateBox()->currentText(), QStringLiteral("96 kbps"));
        QCOMPARE(dialog->sampleRateBox()->currentText(), QStringLiteral("48000 Hz"));
        button(dialog, "BitBtn3")->click();
    });
    clickSettings();
    QVERIFY(shown);
    QVERIFY(missing.shown);
    // Not the sentence that refusalsBeforeOpening expects: this one starts with "Cannot", that one
    // with "Can't". They are two messages and are compared exactly.
    QCOMPARE(missing.text, QStringLiteral("Cannot found  library file for selected profile!"));
    // The handler left through BitBtn3, so neither Default nor the profiles tried in the dialog
    // may reach the job.
    QCOMPARE(record(0).bitRateText(), QStringLiteral("64 kbps"));
    QCOMPARE(record(0).profileName(), kDefault);
}

void SettingsDialogTest::okWithAnotherExtensionRenamesOutputs()
{
    addJob(QStringLiteral("talk"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    addJob(QStringLiteral("song"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    m_window->jobList().select(0);
    m_window->jobList().select(1, false);
    QDir().mkpath(destination());
    // An empty song.wav takes the name the second job would get. The output must give way to
    // song(new).wav, while talk.wav is free and used as it is.
    QFile taken(destination() + QStringLiteral("/song.wav"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();

    onNextDialog<SettingsDialog>([](SettingsDialog* dialog) {
        QComboBox* profiles = dialog->profileComBox();
        profiles->setCurrentIndex(profiles->findText(QStringLiteral("Wave (*.wav)")));
        Q_EMIT profiles->activated(profiles->currentIndex());
        button(dialog, "okBtn")->click();
    });
    clickSettings();

    const auto& jobs = m_window->jobList();
    QCOMPARE(record(0).profileName(), QStringLiteral("Wave (*.wav)"));
    QCOMPARE(record(0).outputExtension(), QStringLiteral(".wav"));
    QCOMPARE(record(0).outputPath(), destination() + QStringLiteral("/talk.wav"));
    QCOMPARE(jobs.job(0).destination, QStringLiteral("talk.wav"));
    QCOMPARE(record(1).outputPath(), destination() + QStringLiteral("/song(new).wav"));
    QCOMPARE(jobs.job(1).destination, QStringLiteral("song(new).wav"));
    for (int row : {0, 1}) {
        QCOMPARE(record(row).sampleRateText(), QStringLiteral("48000 Hz"));
        QCOMPARE(record(row).channelsText(), QStringLiteral("1 Channel Mono"));
        QCOMPARE(record(row).bitRateText(), QStringLiteral("96 kbps"));
    }
    QCOMPARE(m_window->controls().profileBox->currentText(), QStringLiteral("Wave (*.wav)"));
    // 96 kbps is the low level in Wave's section of the ini file, hence "Low".
    QCOMPARE(m_window->controls().AQualityBtn->currentText(), QStringLiteral("Low"));
    QFile::remove(destination() + QStringLiteral("/song.wav"));
}

void SettingsDialogTest::savedProfileReachesListAndFiles()
{
    addJob(QStringLiteral("speech"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    const auto& paths = m_window->paths();
    const QStringList before = itemsOf(m_window->controls().profileBox);
    bool shown = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        shown = true;
        choose(dialog->channelBox(), QStringLiteral("1 Channel Mono"));
        choose(dialog->sampleRateBox(), QStringLiteral("22050 Hz"));
        choose(dialog->bitRateBox(), QStringLiteral("64 kbps"));
        // Armed before saveasBtn is pressed, because that click blocks until Save AS is closed.
        // The blanks around the name must go: the result is "Voice (*.mp3)".
        saveAsWith(QStringLiteral("  Voice  "));
        button(dialog, "saveasBtn")->click();
        QVERIFY(dialog->profilesAdded());
        QCOMPARE(dialog->profileComBox()->currentText(), QStringLiteral("Voice (*.mp3)"));
        QCOMPARE(dialog->profileComBox()->count(), before.size() + 1);
        button(dialog, "okBtn")->click();
    });
    clickSettings();
    QVERIFY(shown);

    // The new profile goes to the end of the main window's list and the others keep their places.
    QCOMPARE(itemsOf(m_window->controls().profileBox), before + QStringList{QStringLiteral("Voice (*.mp3)")});
    QCOMPARE(m_window->controls().profileBox->currentText(), QStringLiteral("Voice (*.mp3)"));
    QCOMPARE(record(0).profileName(), QStringLiteral("Voice (*.mp3)"));
    QCOMPARE(record(0).channelsText(), QStringLiteral("1 Channel Mono"));
    // The chosen 64 kbps is the new profile's ABRN, the level the main window showed.
    QCOMPARE(m_window->controls().AQualityBtn->currentText(), QStringLiteral("Normal"));

    const QString library = paths.profileDirectory + QStringLiteral("/Voice");
    // The order of the lines counts too. The chosen 64 kbps lands in both ABRN and ABR, while ABRH
    // and ABRL stay at 192 and 96 kbps.
    QCOMPARE(sectionLines(paths.userProfileListFile, QStringLiteral("Voice (*.mp3)")),
             (QStringList{QStringLiteral("ABRH=192 kbps"), QStringLiteral("ABRN=64 kbps"), QStringLiteral("ABRL=96 kbps"),
                          QStringLiteral("AudioCodec=mp3"), QStringLiteral("ABR=64 kbps"),
                          QStringLiteral("AC=1 Channel Mono"), QStringLiteral("ASR=22050 Hz"),
                          QStringLiteral("filename=") + library}));
    // The ini section and the library file both hold the settings, so each is read back by itself.
    const auto stored = kesto::profiles::readLibraryFile(library);
    QVERIFY(stored.ok());
    QCOMPARE(stored.selectors[kesto::profiles::SampleRateSelector].text, QStringLiteral("22050 Hz"));
    QCOMPARE(stored.selectors[kesto::profiles::BitRateSelector].text, QStringLiteral("64 kbps"));
    QCOMPARE(kesto::profiles::listProfiles(paths).last(), QStringLiteral("Voice (*.mp3)"));
}

// The first target's loudness goes into the saved profile's section, and the profile gives it back.
void SettingsDialogTest::savedProfileCarriesTheJobsLoudness()
{
    addJob(QStringLiteral("talk"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    addJob(QStringLiteral("song"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    // The two values differ so that the file shows which target was used: the first selected row,
    // with -23.5. That number has an exact binary form, so the double can be compared for equality
    // after its trip through text.
    record(0).loudness = -23.5;
    record(1).loudness = -14.0;
    const auto& paths = m_window->paths();
    bool shown = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        shown = true;
        saveAsWith(QStringLiteral("Quiet talk"));
        button(dialog, "saveasBtn")->click();
        QVERIFY(dialog->profilesAdded());
        button(dialog, "okBtn")->click();
    });
    // Selecting after arming is fine, since the handler waits for the dialog, which comes only
    // with clickSettings.
    m_window->jobList().select(0);
    m_window->jobList().select(1, false);
    clickSettings();
    QVERIFY(shown);
    const QString profile = QStringLiteral("Quiet talk (*.mp3)");
    QVERIFY(sectionLines(paths.userProfileListFile, profile).contains(QStringLiteral("Loudness=-23.5")));
    QCOMPARE(kesto::profiles::profileLoudness(paths.userProfileListFile, profile), std::optional<double>(-23.5));
}

// Save AS takes effect at once and is not undone by leaving the dialog. The new profile stays in
// the list and on disk, while the job keeps its profile and its 128 kbps and the main window stays
// on the first entry.
void SettingsDialogTest::cancelAfterSaveAsKeepsProfileAndJobs()
{
    addJob(QStringLiteral("lecture"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    const QStringList before = itemsOf(m_window->controls().profileBox);
    onNextDialog<SettingsDialog>([](SettingsDialog* dialog) {
        choose(dialog->bitRateBox(), QStringLiteral("32 kbps"));
        saveAsWith(QStringLiteral("Talk"));
        button(dialog, "saveasBtn")->click();
        button(dialog, "BitBtn3")->click();
    });
    clickSettings();

    QCOMPARE(itemsOf(m_window->controls().profileBox), before + QStringList{QStringLiteral("Talk (*.mp3)")});
    QCOMPARE(m_window->controls().profileBox->currentIndex(), 0);
    QCOMPARE(record(0).profileName(), kDefault);
    QCOMPARE(record(0).bitRateText(), QStringLiteral("128 kbps"));
    QVERIFY(QFile::exists(m_window->paths().profileDirectory + QStringLiteral("/Talk")));
    QVERIFY(sectionLines(m_window->paths().userProfileListFile, QStringLiteral("Talk (*.mp3)"))
                .contains(QStringLiteral("ABR=32 kbps")));
}

void SettingsDialogTest::replaceQuestion()
{
    addJob(QStringLiteral("choir"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    const QString ini = m_window->paths().userProfileListFile;
    Seen no;
    Seen yes;
    QString keptText;
    int countAfterFirst = 0;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        saveAsWith(QStringLiteral("Choir"));
        button(dialog, "saveasBtn")->click();
        countAfterFirst = dialog->profileComBox()->count();
        // Back to the first entry, so that the check after the replacement can tell whether the
        // replaced profile was chosen again.
        dialog->profileComBox()->setCurrentIndex(0);

        // The same name with blanks around it: No shows Save AS again with the text kept, then Yes replaces.
        choose(dialog->channelBox(), QStringLiteral("5.1"));
        // Each step arms the next before it clicks: " Choir " and OK bring the question, No brings
        // Save AS back, the null text leaves the edit alone, OK brings the question again, and Yes
        // replaces.
        saveAsWith(QStringLiteral(" Choir "), [&] {
            answerBox(QMessageBox::No, &no, [&] {
                saveAsWith(QString(), [&] { answerBox(QMessageBox::Yes, &yes); }, &keptText);
            });
        });
        button(dialog, "saveasBtn")->click();
        QCOMPARE(dialog->profileComBox()->count(), countAfterFirst);
        QCOMPARE(dialog->profileComBox()->currentIndex(), 0);  // a replaced profile is not chosen anew
        button(dialog, "BitBtn3")->click();
    });
    clickSettings();

    QVERIFY(no.shown);
    QCOMPARE(no.text, QStringLiteral("Would you like to replace the existing profile   Choir  ?"));
    QCOMPARE(no.topLeft, m_window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(keptText, QStringLiteral(" Choir "));
    QVERIFY(yes.shown);
    // Replaced, not added: the name is in the list once. The 5.1 chosen after the first save must
    // now be in the ini section and in the library file.
    QCOMPARE(itemsOf(m_window->controls().profileBox).count(QStringLiteral("Choir (*.mp3)")), 1);
    QVERIFY(sectionLines(ini, QStringLiteral("Choir (*.mp3)")).contains(QStringLiteral("AC=5.1")));
    QCOMPARE(kesto::profiles::readLibraryFile(m_window->paths().profileDirectory + QStringLiteral("/Choir"))
                 .selectors[kesto::profiles::ChannelSelector]
                 .text,
             QStringLiteral("5.1"));
}

void SettingsDialogTest::replaceQuestionTakesNoOnEnter()
{
    addJob(QStringLiteral("hymn"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    const kesto::app::WorkspacePaths& paths = m_window->paths();
    // Saved straight to disk after the window was built, so the question has to come from what the
    // profile folder holds at the time of saving.
    QVERIFY(kesto::profiles::saveUserProfile(QStringLiteral("Hymn"), kDefault, 0, kesto::profiles::defaultLibrarySelectors(),
                                             paths));
    const QString library = paths.profileDirectory + QStringLiteral("/Hymn");
    // Read in a lambda so that the file is closed again before the dialog could write to it.
    const QByteArray libraryBefore = [&library] {
        QFile file(library);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QStringList sectionBefore = sectionLines(paths.userProfileListFile, QStringLiteral("Hymn (*.mp3)"));
    bool defaultIsNo = false;
    bool askedAgain = false;
    // Starts true, so a handler that does not run makes the test fail instead of pass.
    bool added = true;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        choose(dialog->channelBox(), QStringLiteral("5.1"));
        saveAsWith(QStringLiteral("Hymn"), [&] {
            onNextDialog<QMessageBox>([&](QMessageBox* box) {
                defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
                // Armed before Return is sent, since the key answers the question and Save AS
                // opens again as a result.
                onNextDialog<SaveAsDialog>([&](SaveAsDialog* saveAs) {
                    askedAgain = true;
                    button(saveAs, "cancelBtn")->click();
                });
                QTest::keyClick(box, Qt::Key_Return);
            });
        });
        button(dialog, "saveasBtn")->click();
        added = dialog->profilesAdded();
        button(dialog, "BitBtn3")->click();
    });
    clickSettings();

    QVERIFY(defaultIsNo);
    QVERIFY(askedAgain);  // as No does
    QVERIFY(!added);
    QFile file(library);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: an Enter pressed too soon must not change the saved profile at all.
    QCOMPARE(file.readAll(), libraryBefore);
    QCOMPARE(sectionLines(paths.userProfileListFile, QStringLiteral("Hymn (*.mp3)")), sectionBefore);
}

void SettingsDialogTest::namesThatAreRefused()
{
    addJob(QStringLiteral("clip"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    const QString root = g_home->root();
    Seen unsafe;
    QString kept;
    bool blankSaved = true;
    QPointer<QTimer> noBox;
    Seen blankBox;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        // A name that would leave the profile folder: refused, and Save AS comes again with the text.
        saveAsWith(QStringLiteral("../evil"),
                   [&] { answerBox(QMessageBox::Ok, &unsafe, [&] { cancelSaveAs(&kept); }); });
        button(dialog, "saveasBtn")->click();

        // Blanks only: Save as ends without a word.
        saveAsWith(QStringLiteral("   "));
        // No box is expected here. The watcher is there to notice one and to answer it, so that
        // the test could go on.
        noBox = answerBox(QMessageBox::Ok, &blankBox);
        button(dialog, "saveasBtn")->click();
        blankSaved = dialog->profilesAdded();
        button(dialog, "BitBtn3")->click();
    });
    clickSettings();
    // Must come before the second half: a watcher still waiting would take the refusal of "memo"
    // and note it in blankBox.
    kesto::test::stopWaiting(noBox);

    QVERIFY(unsafe.shown);
    QVERIFY(unsafe.text.contains(QStringLiteral("\"..\"")));
    QCOMPARE(unsafe.topLeft, m_window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(kept, QStringLiteral("../evil"));
    // Where "../evil" would lead from the profile folder.
    QVERIFY(!QFile::exists(m_window->paths().userDataDirectory + QStringLiteral("/evil")));
    QVERIFY(!blankBox.shown);
    QVERIFY(!blankSaved);
    Q_UNUSED(root);

    // The default profile cannot be overwritten: a list whose first entry a typed name can give.
    SettingsDialog dialog(kesto::ui::saveAsDialogOf(m_window.get()), m_window.get());
    // The first entry of the list counts as the default profile. "memo" is refused although the
    // entry is written "Memo", so case does not matter in the comparison.
    dialog.prepare(m_window->paths(), {QStringLiteral("Memo (*.mp3)"), kDefault}, QStringLiteral("Memo (*.mp3)"));
    Seen refused;
    QString again;
    saveAsWith(QStringLiteral("memo"), [&] { answerBox(QMessageBox::Ok, &refused, [&] { cancelSaveAs(&again); }); });
    // Called directly, without opening the settings dialog. It returns once Save AS has been
    // cancelled.
    dialog.saveProfileAs();
    QVERIFY(refused.shown);
    QCOMPARE(refused.text, QStringLiteral("Default profile can't be overwritten, please use another name."));
    QCOMPARE(refused.topLeft, m_window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(again, QStringLiteral("memo"));
    QVERIFY(!dialog.profilesAdded());
    QVERIFY(!QFile::exists(m_window->paths().profileDirectory + QStringLiteral("/memo")));
}

void SettingsDialogTest::longLibraryPathOpens()
{
    // A profile name of 60 characters puts its library path well past 99 characters.
    const QString typed = QStringLiteral("Evening talks, mono, for the long drive home on Sunday nights");
    const kesto::app::WorkspacePaths& paths = m_window->paths();
    QVERIFY(kesto::profiles::saveUserProfile(typed, kDefault, 0, kesto::profiles::defaultLibrarySelectors(), paths));
    const QString profile = kesto::profiles::userProfileName(typed, kDefault);
    // Keeps the test meaningful: under a short home path or with a shorter name it would otherwise
    // pass without trying a long path.
    QVERIFY(kesto::profiles::userLibraryPath(typed, paths).size() > 99);
    // The window filled its box before the profile was saved, so the entry is added by hand.
    // Without it the dialog would be refused for a profile not in the list, as the Ghost row
    // shows.
    m_window->controls().profileBox->addItem(profile);
    addJob(QStringLiteral("talk"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"),
           QStringLiteral("2 Channels Stereo"), profile);
    bool opened = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        opened = dialog->profileComBox()->currentText() == profile;
        button(dialog, "BitBtn3")->click();
    });
    Seen refused;
    // A second watcher for the other outcome: if the dialog is refused, it answers the box so that
    // the click returns, and the text goes into the failure message.
    QPointer<QTimer> noBox = answerBox(QMessageBox::Ok, &refused);
    clickSettings();
    kesto::test::stopWaiting(noBox);
    QVERIFY(opened);
    QVERIFY2(!refused.shown, qPrintable(refused.text));
}

void SettingsDialogTest::saveAsNamesAndTheProfileFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // a part of the message shown, "" for none
    QTest::addColumn<bool>("askedAgain");  // Save AS shown again after the message
    QTest::addColumn<bool>("saved");

    // The same part of a message serves all five unsafe names, including the one with a line
    // break.
    const QString unsafe = QStringLiteral("can't contain \"/\"");
    const QString storeFile = QStringLiteral("belongs to another file of the profile folder");
    QTest::newRow("plain") << QStringLiteral("Plain") << QString() << false << true;
    for (const char* name : {"../x", "a/b", "a\nb", ".", ".."})
        QTest::newRow(name) << QString::fromUtf8(name) << unsafe << true << false;
    QTest::newRow("userprofile.ini") << QStringLiteral("userprofile.ini") << storeFile << true << false;
    // In capitals, unlike destination.ini on disk: the folder's own files must be recognised
    // whatever the case.
    QTest::newRow("DESTINATION.INI") << QStringLiteral("DESTINATION.INI") << storeFile << true << false;
    QTest::newRow("a file no profile owns") << QStringLiteral("notes.txt") << storeFile << true << false;
    // Longer than the one limit for typed names: told, and asked again.
    QTest::newRow("151 characters") << u'a' + QString(150, QChar(0xe9)) << QStringLiteral("at most 64 characters")
                                    << true << false;
    // Its own library file, taken: the replace question, and Yes replaces it.
    QTest::newRow("taken, the longest name") << QString(kesto::profiles::kTypedProfileNameLength, u'p')
                                             << QStringLiteral("Would you like to replace") << false << true;
    // A library file whose section is gone: the same question.
    QTest::newRow("a library file without its section")
        << QStringLiteral("ORPHAN") << QStringLiteral("Would you like to replace") << false << true;
}

void SettingsDialogTest::saveAsNamesAndTheProfileFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, askedAgain);
    QFETCH(bool, saved);

    const kesto::app::WorkspacePaths& paths = m_window->paths();
    {
        // A file that belongs to no profile. The block closes it before the snapshot is taken.
        QFile notes(paths.profileDirectory + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("the user's notes");
    }
    // Exactly as long as the limit allows, so it can be saved. It is written again for each row,
    // and the replace row types the same name.
    const QString taken = QString(kesto::profiles::kTypedProfileNameLength, u'p');
    QVERIFY(kesto::profiles::saveUserProfile(taken, kDefault, 0, kesto::profiles::defaultLibrarySelectors(), paths));
    // A library file without an ini section. Its row types "ORPHAN", so the match with "Orphan"
    // must ignore case.
    QVERIFY(kesto::profiles::writeLibraryFile(paths.profileDirectory + QStringLiteral("/Orphan"),
                                              kesto::profiles::defaultLibrarySelectors()));
    QDir folder(paths.profileDirectory);
    // Maps each file name to its content. Hidden files are included, so a temporary file left
    // behind by a save would show up as well.
    const auto snapshot = [&folder] {
        QMap<QString, QByteArray> files;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder.filePath(name));
            files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        return files;
    };
    const QMap<QString, QByteArray> before = snapshot();
    const QStringList profilesBefore = kesto::profiles::listProfiles(paths);
    // Without these two the comparisons further down could pass by setting one missing file
    // against another.
    QVERIFY(before.contains(QStringLiteral("userprofile.ini")));
    QVERIFY(before.contains(QStringLiteral("destination.ini")));

    SettingsDialog dialog(kesto::ui::saveAsDialogOf(m_window.get()), m_window.get());
    dialog.prepare(paths, {kDefault}, kDefault);
    Seen box;
    bool again = false;
    QPointer<QTimer> boxWatcher;
    onNextDialog<SaveAsDialog>([&](SaveAsDialog* saveAs) {
        saveAs->edit()->setText(typed);  // as typed or pasted, line break and all
        // Armed inside the Save AS handler, before OK. Plain brings no box, which is why the
        // watcher is kept and stopped after saveProfileAs returns.
        boxWatcher = onNextDialog<QMessageBox>([&](QMessageBox* shown) {
            box.shown = true;
            box.text = shown->text();
            box.topLeft = shown->frameGeometry().topLeft();
            if (askedAgain)
                onNextDialog<SaveAsDialog>([&](SaveAsDialog* next) {
                    again = true;
                    button(next, "cancelBtn")->click();
                });
            // Yes where it is a question, else the refusal's OK.
            QAbstractButton* answer = shown->button(QMessageBox::Yes);
            (answer != nullptr ? answer : shown->button(QMessageBox::Ok))->click();
        });
        button(saveAs, "okBtn")->click();
    });
    dialog.saveProfileAs();
    kesto::test::stopWaiting(boxWatcher);

    // Works both ways: an expected message has to appear, and Plain must be saved without a word.
    QCOMPARE(box.shown, !message.isEmpty());
    if (box.shown) {
        QVERIFY2(box.text.contains(message), qPrintable(box.text));
        QCOMPARE(box.topLeft, m_window->frameGeometry().topLeft() + QPoint(310, 150));
    }
    QCOMPARE(again, askedAgain);
    QCOMPARE(dialog.profilesAdded(), saved);

    // On disk: the profile list and the destination history are whole, the user's file is untouched,
    // and nothing is left in the folder or above it but a saved profile's library file.
    const QMap<QString, QByteArray> after = snapshot();
    QCOMPARE(after.value(QStringLiteral("destination.ini")), before.value(QStringLiteral("destination.ini")));
    QCOMPARE(after.value(QStringLiteral("notes.txt")), QByteArray("the user's notes"));
    // Only compared when nothing was saved, since a saved profile changes the list file rightly.
    if (!saved)
        QCOMPARE(after.value(QStringLiteral("userprofile.ini")), before.value(QStringLiteral("userprofile.ini")));
    for (const QString& profile : profilesBefore)
        QVERIFY2(kesto::profiles::listProfiles(paths).contains(profile), qPrintable(profile));
    const QSet<QString> added = QSet<QString>(after.keyBegin(), after.keyEnd()) - QSet<QString>(before.keyBegin(), before.keyEnd());
    // Typing "Plain" adds one file of that name. The taken name and ORPHAN go to files that exist
    // already, so they add none, and neither do the refused names.
    QCOMPARE(added, saved && typed != taken && typed != QStringLiteral("ORPHAN") ? QSet<QString>{typed} : QSet<QString>{});
    // Where "../x" would have ended up, one level above the profile folder.
    QVERIFY(!QFile::exists(QFileInfo(paths.profileDirectory).path() + QStringLiteral("/x")));
    const QStringList sections = kesto::profiles::listProfiles(paths);
    // The taken name must be listed once, whether or not this row replaced it, and its library
    // file must still be readable.
    QCOMPARE(sections.count(kesto::profiles::userProfileName(taken, kDefault)), 1);
    QVERIFY(kesto::profiles::readLibraryFile(paths.profileDirectory + u'/' + taken).ok());
    // Rows share the folder, so each one clears away the files it planted.
    QFile::remove(paths.profileDirectory + QStringLiteral("/notes.txt"));
    QFile::remove(paths.profileDirectory + QStringLiteral("/Orphan"));
}

// The built-in name has no blank before "(*.mp3)", while a name typed in Save AS gets one. Typing
// the built-in name therefore gives a different profile, which is saved without a question and
// does not count as overwriting the default.
void SettingsDialogTest::defaultNameWithBlankIsAUserProfile()
{
    addJob(QStringLiteral("clip"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    Seen box;
    QPointer<QTimer> watcher = answerBox(QMessageBox::Ok, &box);
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        saveAsWith(QStringLiteral("MP3 - MPEG Layer-3"));
        button(dialog, "saveasBtn")->click();
        button(dialog, "okBtn")->click();
    });
    clickSettings();
    kesto::test::stopWaiting(watcher);
    QVERIFY(!box.shown);
    QCOMPARE(m_window->controls().profileBox->currentText(), QStringLiteral("MP3 - MPEG Layer-3 (*.mp3)"));
    // The built-in profile keeps its place at the top; the new one is a separate entry.
    QCOMPARE(m_window->controls().profileBox->itemText(0), kDefault);
    QCOMPARE(record(0).profileName(), QStringLiteral("MP3 - MPEG Layer-3 (*.mp3)"));
}

void SettingsDialogTest::bitRateOutsideTheListEndsWithConversionError()
{
    addJob(QStringLiteral("odd"), QStringLiteral("999 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    addJob(QStringLiteral("even"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"), QStringLiteral("2 Channels Stereo"));
    m_window->jobList().select(0);
    m_window->jobList().select(1, false);
    // Set up before the click, so that a report sent during it is counted.
    QSignalSpy reported(qobject_cast<kesto::ui::Application*>(QCoreApplication::instance()),
                        &kesto::ui::Application::errorReported);
    Seen report;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        // 999 kbps is not among the box's entries, so nothing is selected and the text is empty.
        // OK then has no number to convert.
        QCOMPARE(dialog->bitRateBox()->currentIndex(), -1);
        QCOMPARE(dialog->bitRateBox()->currentText(), QString());
        answerBox(QMessageBox::Ok, &report);
        button(dialog, "okBtn")->click();
    });
    clickSettings();
    // The report may come after the click has returned, hence the wait. Exactly one is expected,
    // though there are two targets.
    QTRY_VERIFY_WITH_TIMEOUT(report.shown, 60000);
    QCOMPARE(reported.count(), 1);
    // The empty text has reached both targets by the time the error stops the work, while the
    // quality box, set later, still shows "Normal".
    QCOMPARE(record(0).bitRateText(), QString());
    QCOMPARE(record(1).bitRateText(), QString());
    QCOMPARE(m_window->controls().AQualityBtn->currentText(), QStringLiteral("Normal"));
}

void SettingsDialogTest::screenshot()
{
    // The test is skipped unless a folder is given, so an ordinary run writes no pictures.
    if (qEnvironmentVariableIsEmpty("KESTO_SCREENSHOT_DIR"))
        QSKIP("KESTO_SCREENSHOT_DIR names no folder for screenshots");
    addJob(QStringLiteral("Morning podcast"), QStringLiteral("128 kbps"), QStringLiteral("44100 Hz"),
           QStringLiteral("2 Channels Stereo"));
    bool saved = false;
    bool savedAs = false;
    onNextDialog<SettingsDialog>([&](SettingsDialog* dialog) {
        // Gives the dialog time to be drawn before its picture is taken.
        QTest::qWait(200);
        saved = kesto::test::saveScreenshot(dialog, QStringLiteral("settings-dialog"));
        onNextDialog<SaveAsDialog>([&](SaveAsDialog* saveAs) {
            saveAs->edit()->setText(QStringLiteral("Voice"));
            QTest::qWait(200);
            savedAs = kesto::test::saveScreenshot(saveAs, QStringLiteral("save-as-dialog"));
            button(saveAs, "cancelBtn")->click();
        });
        button(dialog, "saveasBtn")->click();
    });
    clickSettings();
    QVERIFY(saved);
    QVERIFY(savedAs);
}

int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<SettingsDialogTest>(argc, argv, g_home);
}

#include "finishing_settings_gui_test.moc"
