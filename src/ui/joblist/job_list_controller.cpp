// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/job_list_controller.h"

#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/time_text.h"
#include "auxiliary/log_window.h"
#include "app/message_boxes.h"
#include "profiles/ini_file.h"
#include "joblist/chapter_menu.h"
#include "joblist/job_list.h"
#include "joblist/job_list_view.h"
#include "joblist/output_name_editor.h"
#include "preview/preview_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace kesto::ui {

namespace {

// Where the two folder options are remembered, in the user data folder (beside the profile folder,
// whose files are the profiles' own).
constexpr const char* kLibraryOptionsFile = "folders.ini";
constexpr const char* kLibrarySection = "Library";
constexpr const char* kKeepTreeKey = "KeepTree";
constexpr const char* kSkipExistingKey = "SkipExisting";
constexpr const char* kFolderFilter = QT_TRANSLATE_NOOP("JobListController", "Folder (every media file below it) (*)");

QStringList localFilesOf(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

}  // namespace

JobListController::JobListController(MainWindow& window) : QObject(&window), m_window(window)
{
    const MainWindowControls& c = window.controls();
    m_nameEditor = new OutputNameEditor(c.listEdit, c.listview, window.jobList(), c.pathdir, c.OpenBtn, &window);
    c.listEdit->setAcceptDrops(false);  // a file dropped on the editor is a file dropped on the list
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() == &window)
            m_nameEditor->endEditBeforeClicks(button);
    }

    // Sizing "File Size" to its contents measures the text of each row looked at,
    // on every change of the list's layout; with thousands of jobs the rows on view and some
    // around them are enough. Qt does not refit the column when rows come or go while the
    // list's row header is hidden, so that is done here, once per burst of changes.
    c.listview->horizontalHeader()->setResizeContentsPrecision(kColumnFitRows);
    joblist::JobList* jobs = &window.jobList();
    connect(jobs, &QAbstractItemModel::rowsInserted, this, &JobListController::fitColumnsSoon);
    connect(jobs, &QAbstractItemModel::rowsRemoved, this, &JobListController::fitColumnsSoon);
    connect(jobs, &QAbstractItemModel::modelReset, this, &JobListController::fitColumnsSoon);

    c.listview->viewport()->installEventFilter(this);
    connect(c.listview, &QAbstractItemView::pressed, this, [this] { listMouseDown(m_pressPos); });
    // A key that selects a row chooses that job as a press on the row does: the preview shows the
    // job that the profile, Trim, Effect and settings commands act on.
    if (auto* view = qobject_cast<JobListView*>(c.listview))
        connect(view, &JobListView::rowChosenByKey, this, &JobListController::rowPressed);

    connect(c.addButton, &QAbstractButton::clicked, this, &JobListController::addFromDialog);
    connect(c.mUpBtn, &QAbstractButton::clicked, this, [this] { moveJob(true); });
    connect(c.mDownBtn, &QAbstractButton::clicked, this, [this] { moveJob(false); });
    connect(c.delBtn, &QAbstractButton::clicked, this, &JobListController::removeSelectedJobs);
    connect(c.clearBtn, &QAbstractButton::clicked, this, &JobListController::clearJobs);

    // Delete on the list is the Remove button (nothing while it is disabled); Ctrl+O anywhere on
    // the window is the Add button.
    auto* removeKey = new QShortcut(QKeySequence(QKeySequence::Delete), c.listview);
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, c.delBtn, &QAbstractButton::click);
    auto* addKey = new QShortcut(QKeySequence(QKeySequence::Open), &window);
    connect(addKey, &QShortcut::activated, c.addButton, &QAbstractButton::click);

    m_chapterMenu = new ChapterMenu(window);
    connect(c.keepTreeBox, &QCheckBox::toggled, this, [this](bool on) { saveLibraryOption(kKeepTreeKey, on); });
    connect(c.skipExistingBox, &QCheckBox::toggled, this,
            [this](bool on) { saveLibraryOption(kSkipExistingKey, on); });

    window.installEventFilter(this);
    // Each tick takes one short step of the probe: the window's events are handled between steps.
    m_probeTick.setInterval(0);
    connect(&m_probeTick, &QTimer::timeout, this, &JobListController::probeStep);

    // A probe that waits (a FIFO, a stalled mount) would otherwise look like nothing happening.
    m_probeStatus = new QLabel(c.ProgressBar1->parentWidget());
    m_probeStatus->setObjectName(QString::fromLatin1(kProbeStatusName));
    m_probeStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_probeStatus->hide();
    m_probeStatusDelay.setSingleShot(true);
    m_probeStatusDelay.setInterval(kProbeStatusDelayMs);
    connect(&m_probeStatusDelay, &QTimer::timeout, this, &JobListController::showProbeStatus);
}

JobListController::~JobListController()
{
    if (m_scanThread != nullptr) {
        m_cancelScan->store(true);
        m_scanThread->wait();
        delete m_scanThread;
    }
}

void JobListController::loadLibraryOptions()
{
    const app::WorkspacePaths& paths = m_window.paths();
    if (paths.userDataDirectory.isEmpty())
        return;
    const QString file = paths.userDataDirectory + u'/' + QLatin1StringView(kLibraryOptionsFile);
    const MainWindowControls& c = m_window.controls();
    const QSignalBlocker keepTree(c.keepTreeBox), skipExisting(c.skipExistingBox);
    const auto isOn = [&](const char* key) {
        return profiles::readIniValue(file, QLatin1StringView(kLibrarySection), QLatin1StringView(key), QStringLiteral("0"), 1)
            == u'1';
    };
    c.keepTreeBox->setChecked(isOn(kKeepTreeKey));
    c.skipExistingBox->setChecked(isOn(kSkipExistingKey));
}

void JobListController::saveLibraryOption(const char* key, bool value)
{
    const app::WorkspacePaths& paths = m_window.paths();
    if (paths.userDataDirectory.isEmpty())
        return;
    profiles::writeIniValue(paths.userDataDirectory + u'/' + QLatin1StringView(kLibraryOptionsFile),
                            QLatin1StringView(kLibrarySection), QLatin1StringView(key),
                            value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString JobListController::folderSummaryText(int added, int notMedia, int unreadable)
{
    return QCoreApplication::translate("JobListController", "Files added: %1. Not media: %2. Could not be read: %3.")
               .arg(added)
               .arg(notMedia)
               .arg(unreadable)
        + (notMedia + unreadable > 0 ? QCoreApplication::translate("JobListController", " The log lists them.")
                                     : QString());
}

void JobListController::connectPreview(PreviewController& preview)
{
    hooks.stopPreview = [&preview] { preview.stopBtnClick(); };
    hooks.loadPreviewSource = [&preview](int row) { preview.loadPreviewSource(row); };
    hooks.resetPreview = [&preview] { preview.resetPreview(); };
    hooks.hasPlayerWindow = [&preview] { return preview.hasPlayerWindow(); };
    preview.hideNameEditor = [this] { m_nameEditor->hideEditor(); };
}

void JobListController::registerDropTargets()
{
    // Drops on the list view and its parts travel up to the panel, the first widget that takes them;
    // nothing else on the window takes files.
    QWidget* panel = m_window.controls().listPanel;
    panel->setAcceptDrops(true);
    panel->installEventFilter(this);
}

QString JobListController::settingsFileForNewJobs() const
{
    const app::WorkspacePaths& paths = m_window.paths();
    return m_window.controls().profileBox->currentIndex() >= 1 ? paths.userProfileListFile : paths.mainSettingsFile;
}

void JobListController::addFromDialog()
{
    const MainWindowControls& c = m_window.controls();
    c.listview->show();

    QFileDialog dialog(&m_window);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters({QCoreApplication::translate("JobListController", kFlashFilter),
                           QCoreApplication::translate("JobListController", kSupportedFilter),
                           QCoreApplication::translate("JobListController", kFolderFilter)});
    dialog.selectNameFilter(QCoreApplication::translate("JobListController", kFlashFilter));
    // The folder choice picks one folder, whose media files are all added.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setFileMode(filter == QCoreApplication::translate("JobListController", kFolderFilter)
                               ? QFileDialog::Directory
                               : QFileDialog::ExistingFiles);
    });
    dialog.setSizeGripEnabled(true);
    QStringList chosen;
    m_inDialog = true;
    if (dialog.exec() == QDialog::Accepted)
        chosen = dialog.selectedFiles();
    m_inDialog = false;
    // The temporary file goes once the chosen files (and any queued before them) are probed; with
    // nothing to probe that is now.
    m_removeTemporary = true;
    addFiles(chosen);
}

void JobListController::addFiles(const QStringList& fileNames)
{
    m_window.controls().listview->show();
    if (m_scanThread != nullptr) {
        m_heldFiles << fileNames;
        return;
    }
    if (std::any_of(fileNames.begin(), fileNames.end(), [](const QString& name) { return QFileInfo(name).isDir(); })) {
        startScan(fileNames);
        return;
    }
    for (const QString& name : fileNames)
        m_waitingFiles.push_back({name, {}, false});
    if (!isAdding()) {
        finishAdding();
        return;
    }
    if (!m_inProbeStep)
        m_probeTick.start();
}

void JobListController::startScan(const QStringList& fileNames)
{
    m_cancelScan = std::make_shared<std::atomic_bool>(false);
    auto result = std::make_shared<joblist::SourceScan>();
    const std::shared_ptr<std::atomic_bool> cancel = m_cancelScan;
    m_scanThread = QThread::create([fileNames, cancel, result] { *result = joblist::scanSources(fileNames, cancel.get()); });
    connect(m_scanThread, &QThread::finished, this, [this, result] { scanFinished(std::move(*result)); });
    if (!m_tally) {
        m_restingCaption = m_window.controls().progressEdit->text();
        m_tally.emplace();
    }
    m_window.controls().progressEdit->setText(
        QCoreApplication::translate("JobListController", "looking for media files"));
    m_scanThread->start();
}

void JobListController::scanFinished(joblist::SourceScan scan)
{
    m_scanThread->deleteLater();
    m_scanThread = nullptr;
    if (m_cancelScan->load())
        return;  // the window is closing
    FolderTally& tally = *m_tally;
    tally.notMedia << scan.notMedia;
    tally.unreadable << scan.unreadable;
    for (joblist::FoundSource& found : scan.sources) {
        const bool fromFolder = !found.treeRoot.isEmpty();
        tally.total += fromFolder ? 1 : 0;
        QString path = found.path;
        m_waitingFiles.push_back({std::move(path), std::move(found), fromFolder});
    }
    if (tally.probed == tally.total)
        showFolderSummary();
    const QStringList held = std::exchange(m_heldFiles, {});
    if (!held.isEmpty()) {
        addFiles(held);
        return;
    }
    if (!isAdding())
        finishAdding();
    else if (!m_inProbeStep)
        m_probeTick.start();
}

void JobListController::endFolderFile(bool added)
{
    FolderTally& tally = *m_tally;
    ++tally.probed;
    if (added)
        ++tally.added;
    else
        tally.unreadable << m_probingFile->path;
    if (tally.probed == tally.total && m_scanThread == nullptr)
        showFolderSummary();
}

void JobListController::showFolderSummary()
{
    FolderTally tally = std::move(*m_tally);
    m_tally.reset();
    const MainWindowControls& c = m_window.controls();
    c.progressEdit->setText(m_restingCaption);
    QString log = QStringLiteral("\nFolders: %1 files added, %2 not media, %3 could not be read.\n")
                      .arg(tally.added).arg(tally.notMedia.size()).arg(tally.unreadable.size());
    for (const QString& path : std::as_const(tally.notMedia))
        log += QStringLiteral("not media: %1\n").arg(path);
    for (const QString& path : std::as_const(tally.unreadable))
        log += QStringLiteral("could not be read: %1\n").arg(path);
    if (LogWindow* window = m_window.logWindow())
        window->appendToLog(log, false);
    c.logBtn->show();
    const QString text = folderSummaryText(tally.added, int(tally.notMedia.size()), int(tally.unreadable.size()));
    Q_EMIT folderSummaryShown(text);
    showNotice(&m_window, text);
}

void JobListController::probeStep()
{
    if (m_inProbeStep)
        return;
    // A step may show a message box whose event loop runs the window, drops included: those only
    // queue their files, and the next step waits until the box is answered.
    // Quick probes follow each other within one step, so that a large drop is not slowed down by a
    // turn of the event loop (and a repaint) for every file.
    m_inProbeStep = true;
    m_probeTick.stop();
    QElapsedTimer step;
    step.start();
    do {
        if (m_probing) {
            const int left = std::max(0, kProbeStepMs - int(step.elapsed()));
            if (!continueProbe || continueProbe(left)) {
                m_probing = false;
                probeEnded();
                if (m_probingFile && m_probingFile->fromFolder && m_tally)
                    endFolderFile(m_window.jobList().count() > m_jobsBeforeProbe);
                m_probingFile.reset();
            }
        } else if (!m_waitingFiles.empty()) {
            WaitingFile file = std::move(m_waitingFiles.front());
            m_waitingFiles.pop_front();
            const MainWindowControls& c = m_window.controls();
            engine::SourceOptions options;
            options.skipExisting = c.skipExistingBox->isChecked();
            options.quiet = file.fromFolder;
            if (file.fromFolder && c.keepTreeBox->isChecked()) {
                const QString top = QFileInfo(file.found.treeRoot).fileName();
                const QString& below = file.found.relativeFolder;
                options.subfolder = top.isEmpty() || below.isEmpty() ? top + below : top + u'/' + below;
            }
            if (file.fromFolder && m_tally)
                c.progressEdit->setText(QCoreApplication::translate("JobListController", "probing %1 of %2")
                                            .arg(m_tally->probed + 1)
                                            .arg(m_tally->total));
            m_jobsBeforeProbe = m_window.jobList().count();
            m_probingFile = std::move(file);
            m_probing = beginProbe && beginProbe(m_probingFile->path, settingsFileForNewJobs(), options);
            if (m_probing) {
                probeBegun(m_probingFile->path);
            } else {
                if (m_probingFile->fromFolder && m_tally)
                    endFolderFile(false);
                m_probingFile.reset();
            }
        }
    } while (isAdding() && step.elapsed() < kProbeStepMs);
    m_inProbeStep = false;
    if (isAdding())
        m_probeTick.start();
    else
        finishAdding();
}

void JobListController::probeBegun(const QString& fileName)
{
    m_probedFile = fileName;
    m_probeStatusDelay.start();
}

void JobListController::probeEnded()
{
    m_probeStatusDelay.stop();
    m_probeStatus->hide();
}

void JobListController::showProbeStatus()
{
    if (!m_probing)
        return;
    // Inside the bar's frame, as wide as the text needs: during a batch the rest of the bar shows on.
    const QRect bar = m_window.controls().ProgressBar1->geometry().adjusted(2, 2, -2, -2);
    constexpr int kPadding = 10;
    const QString text =
        QCoreApplication::translate("JobListController", "Probing  %1 ...").arg(QFileInfo(m_probedFile).fileName());
    const QFontMetrics metrics = m_probeStatus->fontMetrics();
    m_probeStatus->setText(metrics.elidedText(text, Qt::ElideMiddle, bar.width() - 2 * kPadding));
    const int width = std::min(bar.width(), metrics.horizontalAdvance(m_probeStatus->text()) + 2 * kPadding);
    m_probeStatus->setGeometry(QRect(bar.topLeft(), QSize(width, bar.height())));
    m_probeStatus->raise();
    m_probeStatus->show();
}

void JobListController::finishAdding()
{
    m_window.controls().listview->setVisible(!m_window.jobList().isEmpty());
    if (m_removeTemporary) {
        m_removeTemporary = false;
        const QString temporary = m_window.paths().temporaryWavFile;
        if (!temporary.isEmpty() && QFile::exists(temporary))
            QFile::remove(temporary);
    }
    Q_EMIT addingFinished();
}

void JobListController::moveJob(bool up)
{
    joblist::JobList& jobs = m_window.jobList();
    const int row = jobs.moveJob(up);
    if (row < 0)
        return;
    QTableView* view = m_window.controls().listview;
    // The moved job is the current one, as the newly inserted row would be; the selection stays.
    jobs.selectionModel()->setCurrentIndex(jobs.index(row, 0), QItemSelectionModel::NoUpdate);
    view->setFocus(Qt::OtherFocusReason);
    view->scrollTo(jobs.index(row, 0), QAbstractItemView::EnsureVisible);
}

void JobListController::removeSelectedJobs()
{
    joblist::JobList& jobs = m_window.jobList();
    jobs.removeSelectedJobs();
    resetPreviewArea();
    if (jobs.isEmpty()) {
        const MainWindowControls& c = m_window.controls();
        c.startButton->setEnabled(false);
        c.trimBtn->setEnabled(false);
        c.effectBtn->setEnabled(false);
        c.listview->hide();
    }
}

void JobListController::clearJobs()
{
    const MainWindowControls& c = m_window.controls();
    m_window.jobList().clearJobs();
    c.startButton->setEnabled(false);
    c.trimBtn->setEnabled(false);
    c.effectBtn->setEnabled(false);
    c.listview->hide();
    resetPreviewArea();
}

void JobListController::resetPreviewArea()
{
    const MainWindowControls& c = m_window.controls();
    c.videoNamelabel->setText(QCoreApplication::translate("MainWindow", kNoSourceCaption));
    c.TrackBar1->setValue(0);
    c.TrackBar1->setEnabled(false);
    c.pretimeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    c.previewBtn->setEnabled(false);
    c.previewBtn->show();
    c.pauseBtn->setEnabled(false);
    c.pauseBtn->hide();
    c.stopBtn->setEnabled(false);
    // The preview's own values and a running player are the preview's to reset.
    if (hooks.resetPreview)
        hooks.resetPreview();
}

void JobListController::fitColumnsSoon()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        QTableView* view = m_window.controls().listview;
        view->resizeColumnToContents(joblist::JobList::FileSizeColumn);
    });
}

int JobListController::clickedJob() const
{
    return m_clickedJob.isValid() ? m_clickedJob.row() : -1;
}

void JobListController::listMouseDown(const QPoint& pos)
{
    const MainWindowControls& c = m_window.controls();
    joblist::JobList& jobs = m_window.jobList();
    const QModelIndex index = c.listview->indexAt(pos);
    m_clickedJob = index.isValid() ? QPersistentModelIndex(jobs.index(index.row(), 0)) : QPersistentModelIndex();
    if (!index.isValid()) {
        m_nameEditor->hideEditor();
        if (!hooks.hasPlayerWindow || !hooks.hasPlayerWindow())
            c.videoNamelabel->setText(QCoreApplication::translate("MainWindow", kNoSourceCaption));
        return;
    }

    const QHeaderView* header = c.listview->horizontalHeader();
    const int cellLeft = header->sectionViewportPosition(joblist::JobList::DestinationColumn);
    const int cellWidth = header->sectionSize(joblist::JobList::DestinationColumn);
    if (cellLeft < pos.x() && pos.x() < cellLeft + cellWidth) {
        m_nameEditor->beginNameEdit(index.row(), cellLeft);
        return;
    }
    rowPressed(index.row());
}

void JobListController::rowPressed(int row)
{
    const MainWindowControls& c = m_window.controls();
    m_nameEditor->hideEditor();
    if (hooks.stopPreview)
        hooks.stopPreview();
    c.TrackBar1->setEnabled(true);
    c.previewBtn->setEnabled(true);
    // The job may have gone while a question of the name editor was open.
    if (row >= m_window.jobList().count())
        return;
    // A duration or bit rate that is no number ends the choice where it is met, as any other
    // handler would end; the error is reported and the program goes on.
    try {
        if (hooks.loadPreviewSource)
            hooks.loadPreviewSource(row);
        if (hooks.showJobFolder)
            hooks.showJobFolder(row);
        if (hooks.showJobProfile)
            hooks.showJobProfile(row);
    } catch (const app::ConversionError& error) {
        reportConversionError(error.what());
    }
}

void JobListController::reportConversionError(const char* what)
{
    const QString text = QString::fromUtf8(what);
    if (auto* application = qobject_cast<Application*>(QCoreApplication::instance()))
        application->reportError(text);
    else
        QMessageBox::critical(&m_window, QString(), text);
}

bool JobListController::eventFilter(QObject* watched, QEvent* event)
{
    const MainWindowControls& c = m_window.controls();
    if (watched == &m_window && event->type() == QEvent::Close) {
        // The program is ending (its tools too): no further probe, no message about the last one.
        m_waitingFiles.clear();
        m_heldFiles.clear();
        if (m_cancelScan)
            m_cancelScan->store(true);
        m_probeTick.stop();
        m_probing = false;
        probeEnded();
        return false;
    }
    if (watched == c.listview->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press on a row reaches listMouseDown through the view's pressed() once the view has
        // selected the row and taken the focus; a press below the rows comes from here.
        m_pressPos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!c.listview->indexAt(m_pressPos).isValid())
            listMouseDown(m_pressPos);
        return false;
    }
    if (watched != c.listPanel)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFilesOf(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFilesOf(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The probes run after the drop, so the program the files came from is not kept waiting.
        addFiles(files);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace kesto::ui
