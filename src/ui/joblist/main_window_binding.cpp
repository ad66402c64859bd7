// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's working controls: the job list, the conversion engine, the profile, quality and
// destination boxes, each a controller of its own, tied together here.
#include "app/main_window.h"

#include "engine/conversion_controller.h"
#include "joblist/job_list_controller.h"
#include "profiles/destination_controller.h"
#include "profiles/profile_box_controller.h"

namespace kesto::ui {

// Creates the four controllers, then joins them with lambdas and one signal. The job list hands
// its probing of files to the conversion, the conversion asks the list whether more jobs may come,
// and a row shown in the list is passed on to the destination and profile boxes. The window
// reaches the controllers through m_hooks. The controllers have to exist before any lambda is set,
// since each lambda copies a pointer.
void MainWindow::bindJobControls()
{
    m_jobListController = new JobListController(*this);
    m_conversion = new ConversionController(*this);
    m_profileBoxController = new ProfileBoxController(*this);
    m_destinationController = new DestinationController(*this);

    // The lambdas capture these copies, not the members, so a controller replaced later would
    // leave them calling the former one.
    JobListController* list = m_jobListController;
    ConversionController* conversion = m_conversion;
    ProfileBoxController* profileBox = m_profileBoxController;
    DestinationController* destination = m_destinationController;

    list->beginProbe = [conversion](const QString& fileName, const QString& settingsFile,
                                    const engine::SourceOptions& options) {
        return conversion->beginProbe(fileName, settingsFile, options);
    };
    list->continueProbe = [conversion](int msecs) { return conversion->continueProbe(msecs); };
    // Sources dropped or chosen before or during a batch are converted by it.
    conversion->sourcesPending = [list] { return list->mayAddJobs(); };
    // Completes sourcesPending: the conversion asks there whether jobs may still be added, and
    // learns here that the adding is over.
    connect(list, &JobListController::addingFinished, conversion, &ConversionController::sourcesSettled);
    list->hooks.showJobFolder = [destination](int row) { destination->showJobFolder(row); };
    list->hooks.showJobProfile = [profileBox](int row) { profileBox->showJobProfile(row); };
    if (m_preview != nullptr)
        list->connectPreview(*m_preview);

    m_hooks.registerDropTargets = [list] { list->registerDropTargets(); };
    m_hooks.createToolPipes = [conversion] { conversion->createToolPipes(); };
    // One hook loads two things, the history first; the saving hook calls the destination alone.
    m_hooks.loadDestinationHistory = [destination, list] {
        destination->loadHistory();
        list->loadLibraryOptions();
    };
    m_hooks.saveDestinationHistory = [destination] { destination->saveHistory(); };
    m_hooks.isIdle = [conversion] { return conversion->isIdle(); };
    m_hooks.endConversion = [conversion] { conversion->endConversion(); };
    m_hooks.questionOpened = [conversion] { conversion->questionOpened(); };
    m_hooks.questionAnswered = [conversion](bool gaveUp) { conversion->questionAnswered(gaveUp); };
}

}  // namespace kesto::ui
