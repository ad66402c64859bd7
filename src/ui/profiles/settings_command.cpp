// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/settings_command.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"
#include "joblist/job_list.h"
#include "profiles/output_paths.h"
#include "profiles/profile_selection.h"
#include "profiles/profile_store.h"
#include "profiles/save_as_dialog.h"
#include "profiles/settings_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kesto::ui {

namespace {

// Runs the settings command from the button click to the updated jobs. The first target job and
// its profile's library file fill the dialog, which then runs modally; on OK its values are
// written to the target jobs. The targets are asked for twice, before the dialog for the values to
// show and after it for the jobs to change. The main window's selectors are set with their signals
// blocked.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Programmatic choices never count as the user's selection, so no profile or quality is applied by them.
void replaceProfileList(QComboBox* profileBox, const QStringList& profiles)
{
    const QSignalBlocker blocker(profileBox);
    // Read before clear(), which loses it. Position 3 is chosen again in a list of five, but in a
    // list of two it becomes -1, meaning no selection; -1 itself stays -1.
    const int position = profileBox->currentIndex();
    profileBox->clear();
    profileBox->addItems(profiles);
    profileBox->setCurrentIndex(position < profileBox->count() ? position : -1);
}

SettingsDialog* settingsDialogOf(QWidget* mainWindow)
{
    // The lookup relies on the dialog carrying this object name. The main window owns the dialog
    // as its parent, so it survives between uses with its state.
    auto* dialog = mainWindow->findChild<SettingsDialog*>(QStringLiteral("TSettingFrm"), Qt::FindDirectChildrenOnly);
    return dialog != nullptr ? dialog : new SettingsDialog(saveAsDialogOf(mainWindow), mainWindow);
}

}  // namespace

// The four pointers in the context default to null and are used unchecked, so the caller must set
// them all.
void openSettingsDialog(const SettingsCommandContext& context)
{
    joblist::JobList& jobs = *context.jobs;
    const std::vector<int> targets = jobs.targetJobs();
    if (targets.empty()) {
        showRefusal(context.mainWindow, QCoreApplication::translate("SettingsDialog", "First select a file(s)!"));
        return;
    }
    // A reference into the job list, used only before exec(); the event loop running there may let
    // the list change.
    const joblist::JobRecord& first = jobs.record(targets.front());
    const QStringList mainProfiles = itemsOf(context.profileBox);

    SettingsDialog* dialog = settingsDialogOf(context.mainWindow);
    dialog->prepare(context.paths, mainProfiles, first.profileName(), context.qualityBox->currentIndex(),
                    first.loudness);

    // The store follows the main list, the path rule the dialog's choice; both find the same entry.
    const QString store =
        profiles::profileStoreFor(context.paths, profiles::profilePosition(mainProfiles, first.profileName()));
    // Reads the index of the dialog's profile box, so prepare() must have run before.
    const QString library = profiles::libraryPathOf(first.profileName().trimmed(),
                                                    dialog->profileComBox()->currentIndex(), store,
                                                    profiles::kWholeValue, context.paths);
    if (!QFileInfo(library).isFile()) {
        showNotice(context.mainWindow,
                   QCoreApplication::translate("SettingsDialog", "Can't found  library file for selected profile!"));
        return;
    }
    const profiles::LibraryReadResult read = profiles::readLibraryFile(library);
    if (!read.ok()) {
        showNotice(context.mainWindow, read.error);
        return;
    }
    // The library's selectors go in first, then the job's own bit rate, sample rate and channels
    // are chosen in the boxes. The encoder is not taken from the job here.
    dialog->setAudioSelectors(read.selectors);
    SettingsDialog::chooseEntry(dialog->bitRateBox(), first.bitRateText());
    SettingsDialog::chooseEntry(dialog->sampleRateBox(), first.sampleRateText());
    SettingsDialog::chooseEntry(dialog->channelBox(), first.channelsText());

    dialog->placeOver(context.mainWindow);
    const int result = dialog->exec();
    // Done before the result is looked at, because profiles saved in the dialog remain even when
    // it is cancelled.
    if (dialog->profilesAdded())
        replaceProfileList(context.profileBox, dialog->profiles());
    if (result != QDialog::Accepted)
        return;

    {
        // Carrying the index over relies on both boxes listing the profiles in the same order. The
        // list replacement above must come first, so that the position of a newly added profile
        // exists here.
        const QSignalBlocker blocker(context.profileBox);
        context.profileBox->setCurrentIndex(dialog->profileComBox()->currentIndex());
    }
    const QString profile = dialog->profileComBox()->currentText();
    const QString extension = profiles::outputExtensionOf(profile);
    // The dialog ran the event loop: the job that is being converted now is the one kept.
    int converting = -1;
    // The call sets converting to the row it leaves out; -1 remains when there is none.
    for (const int row : jobs.targetJobsToChange(converting)) {
        joblist::JobRecord& job = jobs.record(row);
        job.setProfileName(profile);
        // With an unchanged extension the job keeps its output path as it is. With a new one, the
        // path is rebuilt from the job's caption and the destination text captured before the
        // dialog opened.
        if (extension != job.outputExtension()) {
            job.setOutputExtension(extension);
            const QString name = profiles::outputNameFor(jobs.job(row).caption, extension);
            const QString path =
                profiles::uniqueOutputPath(profiles::composeOutputPath(context.destinationText, name), extension);
            if (!path.isEmpty())  // no name fits there: the job keeps the output it had
                jobs.setOutputPath(row, path);
        }
        job.setEncoder(dialog->encoderBox()->currentText());
        job.setChannelsText(dialog->channelBox()->currentText());
        job.setSampleRateText(dialog->sampleRateBox()->currentText());
        job.setBitRateText(dialog->bitRateBox()->currentText());
    }

    if (converting >= 0)
        showRefusal(context.mainWindow, joblist::keptWhileConvertingNotice(jobs.job(converting).caption));

    // Kept for last because a bit rate without a number throws here, when the jobs are already
    // updated and the notice shown. It also needs the profile box set above, whose current text it
    // reads.
    const profiles::QualityLevel level = profiles::qualityLevelFor(
        dialog->bitRateBox()->currentText(), context.profileBox->currentText(), itemsOf(context.profileBox),
        context.paths);
    const QSignalBlocker blocker(context.qualityBox);
    context.qualityBox->setCurrentIndex(level);
}

void bindSettingsButton(MainWindow& window)
{
    const MainWindowControls& c = window.controls();
    // The context is put together at each click, so it holds the destination text of that moment.
    // The window is also the connection's receiver, so the connection ends with it and the
    // captured reference is not used afterwards.
    QObject::connect(c.settingBtn, &QAbstractButton::clicked, &window, [&window] {
        const MainWindowControls& controls = window.controls();
        openSettingsDialog({&window, &window.jobList(), controls.profileBox, controls.AQualityBtn,
                            controls.pathdir->text(), window.paths()});
    });
}

}  // namespace kesto::ui
