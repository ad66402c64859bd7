// SPDX-License-Identifier: GPL-3.0-or-later
// The effect dialog's loudness choice: it replaces the volume while chosen, is kept per job and
// reaches topDecoder's command line; a job that came with one from its profile opens showing it.
#include "app/application.h"
#include "app/main_window.h"
#include "engine/convert_command.h"
#include "joblist/job_list.h"
#include "preview/effect_dialog.h"
#include "preview/preview_controller.h"
#include "support/modal_dialog.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kesto::test::whenShown;
using kesto::ui::EffectDialog;
using kesto::ui::MainWindow;

// Checks the loudness setting from the dialog through the job record to the arguments of the
// convert command. The dialog is worked by a whenShown() handler registered before openEffect(),
// which returns after the dialog has closed; record and command are then read afresh. The longer
// test reopens the dialog on the same job four times, each step starting from what the previous
// one left, so its blocks cannot be reordered. The other test runs the opposite way and starts
// from jobs that already carry a loudness. No conversion is started here: the command is built and
// its arguments compared.
class PreviewLoudnessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void choiceReplacesTheVolumeAndReachesTheCommandLine();
    void aJobsOwnLoudnessOpensTheDialogOnIt();

private:
    int addJob(std::optional<double> loudness = std::nullopt);
    // Builds the command anew from the current record at each call, so a list fetched before a
    // dialog run is out of date after it. If no command can be built the result is an empty list,
    // on which the checks for a present option fail.
    QStringList commandOf(int row)
    {
        const auto command = kesto::engine::buildConvertCommand(m_window->jobList(), row);
        return command ? command->arguments() : QStringList{};
    }
    void openEffect() { m_window->preview().effectBtnClick(); }

    std::unique_ptr<MainWindow> m_window;
    // Only lends the jobs an output path, and is removed with the test object.
    QTemporaryDir m_out;
};

void PreviewLoudnessTest::init()
{
    m_window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PreviewLoudnessTest::cleanup()
{
    m_window.reset();
}

// Encoder and output path are filled in because commandOf() builds a convert command from the
// record. Without an argument the job has no loudness and is converted by volume.
int PreviewLoudnessTest::addJob(std::optional<double> loudness)
{
    kesto::joblist::Job job;
    job.caption = QStringLiteral("talk.flv");
    job.durationText = QStringLiteral("00:03:25");
    job.record.sourcePath = QStringLiteral("/videos/talk.flv");
    job.record.durationText = job.durationText;
    job.record.trimLength = job.durationText;
    job.record.setEncoder(QStringLiteral("mp3"));
    job.record.setOutputPath(m_out.filePath(QStringLiteral("talk.mp3")));
    job.record.loudness = loudness;
    return m_window->jobList().addJob(job);
}

void PreviewLoudnessTest::choiceReplacesTheVolumeAndReachesTheCommandLine()
{
    const int row = addJob();
    // The starting point: before any loudness is chosen the command carries the volume option, so
    // its absence further down is the dialog's doing.
    QVERIFY(commandOf(row).contains(QStringLiteral("-vol")));

    // A preset: the slider is off while it is chosen, and the job is normalised instead.
    const auto watch1 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("LoudnessBox"));
        auto* slider = dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"));
        QCOMPARE(box->currentText(), QStringLiteral("Off"));
        QVERIFY(slider->isEnabled());
        // The whole list is compared, order included. The texts matter beyond their looks, since
        // the tests pick entries with findText(), which gives -1 for a text that is not there.
        QStringList items;
        for (int index = 0; index < box->count(); ++index)
            items << box->itemText(index);
        QCOMPARE(items, (QStringList{QStringLiteral("Off"), QStringLiteral("Podcast -16 LUFS"),
                                     QStringLiteral("Streaming -14 LUFS"), QStringLiteral("ReplayGain -18 LUFS"),
                                     QStringLiteral("Broadcast -23 LUFS (EBU R128)"), QStringLiteral("Custom")}));
        box->setCurrentIndex(box->findText(QStringLiteral("Podcast -16 LUFS")));
        QVERIFY(!slider->isEnabled());
        // The number field belongs to Custom; a preset keeps it hidden.
        QVERIFY(!dialog->findChild<QDoubleSpinBox*>(QStringLiteral("LoudnessValue"))->isVisible());
        kesto::test::saveScreenshot(dialog, QStringLiteral("effect-loudness"));
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    QCOMPARE(m_window->jobList().record(row).loudness, std::optional<double>(-16.0));
    QStringList arguments = commandOf(row);
    QVERIFY(!arguments.contains(QStringLiteral("-vol")));
    // indexOf() gives -1 for a missing option, and the check that follows stops the test before
    // mid() is used with it.
    const qsizetype at = arguments.indexOf(QStringLiteral("-loudness"));
    QVERIFY(at > 0);
    // The target is written with one decimal even when it is whole, -16.0, and the true peak limit
    // comes directly after it.
    QCOMPARE(arguments.mid(at, 4), (QStringList{QStringLiteral("-loudness"), QStringLiteral("-16.0"),
                                                QStringLiteral("-truepeak"), QStringLiteral("-1.0")}));

    // Cancel keeps the job's choice; the dialog opens on it.
    const auto watch2 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("LoudnessBox"));
        QCOMPARE(box->currentText(), QStringLiteral("Podcast -16 LUFS"));
        QVERIFY(!dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->isEnabled());
        // Switching to Off frees the slider at once, within the open dialog. The Cancel below must
        // then drop that change, so the job still has -16.0.
        box->setCurrentIndex(box->findText(QStringLiteral("Off")));
        QVERIFY(dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->isEnabled());
        dialog->findChild<QPushButton*>(QStringLiteral("suiButton3"))->click();
    });
    openEffect();
    QCOMPARE(m_window->jobList().record(row).loudness, std::optional<double>(-16.0));

    // A value of one's own.
    const auto watch3 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("LoudnessBox"));
        box->setCurrentIndex(box->findText(QStringLiteral("Custom")));
        auto* value = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("LoudnessValue"));
        QVERIFY(value->isVisible());
        // A value with a fraction that matches no preset, so rounding on the way to the record or
        // the command would be seen.
        value->setValue(-20.5);
        kesto::test::saveScreenshot(dialog, QStringLiteral("effect-loudness-custom"));
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    QCOMPARE(m_window->jobList().record(row).loudness, std::optional<double>(-20.5));
    arguments = commandOf(row);
    // If the option were missing, -1 + 1 would pick the first argument, which is not -20.5, so the
    // comparison still fails.
    QCOMPARE(arguments.value(arguments.indexOf(QStringLiteral("-loudness")) + 1), QStringLiteral("-20.5"));

    // Off again: the volume, as the slider has it.
    const auto watch4 = whenShown<EffectDialog>([](EffectDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("LoudnessBox"));
        // The field opens on the job's own value, read before Off is chosen.
        QCOMPARE(dialog->findChild<QDoubleSpinBox*>(QStringLiteral("LoudnessValue"))->value(), -20.5);
        box->setCurrentIndex(box->findText(QStringLiteral("Off")));
        dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(150);
        dialog->findChild<QPushButton*>(QStringLiteral("okBtn"))->click();
    });
    openEffect();
    // Off is stored as no value at all, not as a number; that is what brings -vol back in place of
    // -loudness.
    QCOMPARE(m_window->jobList().record(row).loudness, std::nullopt);
    arguments = commandOf(row);
    QVERIFY(!arguments.contains(QStringLiteral("-loudness")));
    QCOMPARE(arguments.value(arguments.indexOf(QStringLiteral("-vol")) + 1), QStringLiteral("150"));
}

// A loudness equal to a preset has to show that preset, and one that equals none, such as -19.0,
// has to show Custom. In each case loudness() must give back the number the job came with.
void PreviewLoudnessTest::aJobsOwnLoudnessOpensTheDialogOnIt()
{
    const struct {
        double lufs;
        const char* item;
    } cases[] = {{-23.0, "Broadcast -23 LUFS (EBU R128)"}, {-14.0, "Streaming -14 LUFS"}, {-19.0, "Custom"}};
    for (const auto& row : cases) {
        // Leaves the job added next as the only one, which the dialog takes without a selection.
        m_window->jobList().clearJobs();
        addJob(row.lufs);
        QString shown;
        double value = 0;
        const auto watch = whenShown<EffectDialog>([&](EffectDialog* dialog) {
            shown = dialog->findChild<QComboBox*>(QStringLiteral("LoudnessBox"))->currentText();
            // 0 stands for no loudness; none of the cases uses it, so a lost value fails the
            // comparison.
            value = dialog->loudness().value_or(0);
            dialog->reject();
        });
        openEffect();
        QCOMPARE(shown, QString::fromLatin1(row.item));
        QCOMPARE(value, row.lufs);
    }
}

// The application is built first because the test's windows need it, and is destroyed last.
int main(int argc, char* argv[])
{
    kesto::ui::Application application(argc, argv);
    PreviewLoudnessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_loudness_gui_test.moc"
