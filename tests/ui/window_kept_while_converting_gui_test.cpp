// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that change a job's settings or output (profile box, quality box, Advanced Profile
// Settings OK, destination box) given to a finished job and to the job being converted, with the
// real converter held mid-file.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "engine/conversion_controller.h"
#include "joblist/job_list.h"
#include "profiles/library_file.h"
#include "profiles/settings_dialog.h"
#include "support/converter_hold.h"
#include "support/event_wait.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using kesto::joblist::JobList;
using kesto::joblist::JobRecord;
using kesto::test::BoxAnswerer;
using kesto::test::SeenBox;
using kesto::ui::MainWindow;

namespace {

// main hands this to runInTemporaryHome; no test here reads it.
kesto::test::TemporaryHome* g_home = nullptr;

// Must equal the section name that initTestCase writes into the user profile list, since the boxes
// are searched and checked by this text.
const QString kWave = QStringLiteral("Wave (*.wav)");

// Moves the box one key press at a time, because QComboBox emits activated for a user's choice and
// not for setCurrentIndex. The index must exist in the box: at the last row Down changes nothing
// and the first loop would not end. If the box already stands at the index, no key is sent and so
// no command is given.
void chooseWithKeys(QComboBox* box, int index)
{
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// What a job converts with and into.
QStringList settingsOf(const JobList& jobs, int row)
{
    // The values go into one string list so that a single QCOMPARE covers them all and reports the
    // index of the first difference. The destination name comes from the job, the rest from its
    // record.
    const JobRecord& record = jobs.job(row).record;
    return {record.profileName(), record.outputExtension(), record.encoder(), record.sampleRateText(),
            record.channelsText(), record.bitRateText(), record.outputPath(), jobs.job(row).destination};
}

}  // namespace

class KeptWhileConvertingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void convertingJobKeepsItAllFinishedJobIsReadyAgain_data();
    void convertingJobKeepsItAllFinishedJobIsReadyAgain();

private:
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }

    // Filled once by initTestCase and shared by the data rows, which only read from it; each row
    // writes its output to a folder of its own.
    QTemporaryDir m_media;
};

void KeptWhileConvertingTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("clip.flv"), 1.0));
    // Much longer than the clip, so that there is a percentage between 0 and 100 at which its
    // conversion can be held.
    QVERIFY(kesto::test::makeFlashVideo(media("long.flv"), 240.0, 220));

    // A user profile of another extension, with its library file, there before the window starts.
    const kesto::app::WorkspacePaths paths = kesto::app::prepareWorkspace(
        kesto::app::WorkspaceInputs::fromEnvironment(QStringLiteral(KESTO_PROGRAM_DIR)), [](const QString&) {});
    QVERIFY(paths.valid);
    auto wave = kesto::profiles::defaultLibrarySelectors();
    // An entry's index and text are set together so that the two agree. The capture is by
    // reference, so the changes land in wave itself; selectors not chosen below keep their
    // defaults.
    const auto choose = [&wave](kesto::profiles::LibrarySelector selector, int index, const QString& text) {
        wave[selector].itemIndex = index;
        wave[selector].text = text;
    };
    choose(kesto::profiles::SampleRateSelector, 2, QStringLiteral("22050 Hz"));
    choose(kesto::profiles::ChannelSelector, 0, QStringLiteral("1 Channel Mono"));
    choose(kesto::profiles::BitRateSelector, 4, QStringLiteral("64 kbps"));
    // The same path is written into the list as filename=, which is what ties the profile to its
    // library file.
    const QString library = paths.profileDirectory + QStringLiteral("/Wave");
    QVERIFY(kesto::profiles::writeLibraryFile(library, wave));
    // The sample rate, the channels and the ABRN bit rate repeat the texts chosen for the library
    // file above, so the two descriptions of the profile agree.
    QVERIFY(kesto::test::writeBytes(paths.userProfileListFile,
                                    QStringLiteral("[Wave (*.wav)]\r\nAudioCodec=mp3\r\nAC=1 Channel Mono\r\n"
                                                   "ASR=22050 Hz\r\nABRH=96 kbps\r\nABRN=64 kbps\r\nABRL=32 kbps\r\n"
                                                   "filename=%1\r\n")
                                        .arg(library)
                                        .toUtf8()));
}

void KeptWhileConvertingTest::convertingJobKeepsItAllFinishedJobIsReadyAgain_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("finishedOutput");  // the finished job's output afterwards: folder and name
    // Both profile rows change the extension and keep the folder; the destination row changes the
    // folder and keeps the name.
    QTest::newRow("profile box") << QStringLiteral("profile") << QStringLiteral("out/clip.wav");
    QTest::newRow("Advanced Profile Settings OK") << QStringLiteral("settings") << QStringLiteral("out/clip.wav");
    QTest::newRow("destination box Enter") << QStringLiteral("destination") << QStringLiteral("other/clip.mp3");
    // A level changes no output: the finished job stays finished.
    QTest::newRow("quality box") << QStringLiteral("quality") << QStringLiteral("out/clip.mp3");
}

void KeptWhileConvertingTest::convertingJobKeepsItAllFinishedJobIsReadyAgain()
{
    QFETCH(QString, command);
    QFETCH(QString, finishedOutput);

    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kesto::test::kEventTimeoutMs));
    const auto& c = window->controls();
    JobList& jobs = window->jobList();
    QTemporaryDir folders;
    const QString out = folders.path() + QStringLiteral("/out");
    const QString other = folders.path() + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(other));
    // Set before the files are added, as the checks below expect both jobs to start with outputs
    // in this folder.
    c.pathdir->setText(out);
    QVERIFY(kesto::test::addFilesAndWait(*window, {media("clip.flv"), media("long.flv")}));
    // The profile row picks the entry by position 1, so a different order is caught here and not
    // as a puzzling result later.
    QCOMPARE(c.profileBox->itemText(1), kWave);

    // The clip is converted; the long file is being converted, its converter held mid-file.
    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    // Created before Start is clicked, so that it is in place when the converter for job 1 runs.
    kesto::test::ConverterHold hold(*window, 1);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    // Excluding 0% and 100% leaves only a conversion that has begun and is not over, for example
    // 37%.
    QVERIFY(hold.runUntil([&] {
        const QString status = jobs.job(1).status;
        return status.endsWith(u'%') && status != QStringLiteral("0%") && status != QStringLiteral("100%");
    }));
    QCOMPARE(jobs.job(0).status, QStringLiteral("100%"));
    const QByteArray converted = kesto::test::readBytes(out + QStringLiteral("/clip.mp3"));
    QVERIFY(!converted.isEmpty());
    // Taken while the converter is held, so any later difference comes from the command and not
    // from the conversion moving on.
    const QStringList running = settingsOf(jobs, 1);
    const QString progress = jobs.job(1).status;

    // The second call passes false to keep job 0 chosen beside job 1, so one command reaches both
    // the finished and the converting job.
    jobs.select(0);
    jobs.select(1, false);
    SeenBox seen;
    {
        // Lives only for this block, which covers the command and the events it posts; seen is
        // declared outside so that it can be checked afterwards.
        BoxAnswerer answerer({QMessageBox::Ok}, &seen);
        if (command == QLatin1String("profile")) {
            chooseWithKeys(c.profileBox, 1);
        } else if (command == QLatin1String("quality")) {
            chooseWithKeys(c.AQualityBtn, 0);
        } else if (command == QLatin1String("settings")) {
            // Registered before the click, because the click does not return while a modal dialog
            // is running.
            kesto::test::onNextDialog<kesto::ui::SettingsDialog>([](kesto::ui::SettingsDialog* dialog) {
                QComboBox* profiles = dialog->profileComBox();
                profiles->setCurrentIndex(profiles->findText(kWave));
                // setCurrentIndex does not emit activated, so the signal of a user's choice is
                // sent by hand before OK is pressed.
                Q_EMIT profiles->activated(profiles->currentIndex());
                dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
            });
            QTest::mouseClick(c.settingBtn, Qt::LeftButton);
        } else {
            c.pathdir->setFocus();
            c.pathdir->setText(other);
            // setText only fills the box; Return is what gives the command.
            QTest::keyClick(c.pathdir, Qt::Key_Return);
        }
        // Run while the answerer still exists, so that a box raised from a posted event is
        // answered too.
        QVERIFY(kesto::test::handlePostedEvents());
    }

    // Said once, in words about the file; the converting job is as it was.
    QCOMPARE(seen.count, 1);
    // Only the converting file is named: the finished clip accepts the change, so nothing is said
    // about it.
    QCOMPARE(seen.text, QStringLiteral("long.flv is being converted, so it keeps its settings and its output file "
                                       "as they are. Change them when its conversion is over."));
    QCOMPARE(seen.topLeft, window->frameGeometry().topLeft() + QPoint(310, 150));
    QCOMPARE(settingsOf(jobs, 1), running);
    QCOMPARE(jobs.job(1).status, progress);

    // The finished job took the change; given another output it is to be converted again, and its
    // file stays.
    const QString newOutput = folders.path() + u'/' + finishedOutput;
    // In the profile row out/clip.wav differs from out/clip.mp3, so the job must read "ready"; in
    // the quality row the paths are equal and it must stay at "100%".
    const bool moved = newOutput != out + QStringLiteral("/clip.mp3");
    QCOMPARE(jobs.record(0).outputPath(), newOutput);
    QCOMPARE(jobs.job(0).destination, QFileInfo(newOutput).fileName());
    QCOMPARE(jobs.job(0).status, moved ? QStringLiteral("ready") : QStringLiteral("100%"));
    QCOMPARE(kesto::test::readBytes(out + QStringLiteral("/clip.mp3")), converted);

    // Has to come before the wait, as the batch cannot finish while its converter is held.
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kesto::test::kEventTimeoutMs);
    QCOMPARE(jobs.job(1).status, QStringLiteral("100%"));
    // The long file still ends up under its first name and folder, whichever command was given.
    QCOMPARE(jobs.record(1).outputPath(), out + QStringLiteral("/long.mp3"));
    QVERIFY(QFileInfo(out + QStringLiteral("/long.mp3")).size() > 0);

    // The next batch converts the finished job under its new output, and only that job.
    if (moved) {
        QTest::mouseClick(c.startButton, Qt::LeftButton);
        // The spy keeps counting over the whole row, so the second batch is complete at 2.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kesto::test::kEventTimeoutMs);
        QCOMPARE(kesto::test::columnTexts(jobs, JobList::StatusColumn), QStringList({"100%", "100%"}));
        QVERIFY(QFileInfo(newOutput).size() > 0);
        // The second batch wrote to another path, so the first output must still match byte for
        // byte.
        QCOMPARE(kesto::test::readBytes(out + QStringLiteral("/clip.mp3")), converted);
    }
}

int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<KeptWhileConvertingTest>(argc, argv, g_home);
}

#include "window_kept_while_converting_gui_test.moc"
