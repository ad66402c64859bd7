// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/source_prober.h"
#include "joblist/source_folders.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kesto::ui {

class ChapterMenu;
class MainWindow;
class OutputNameEditor;
class PreviewController;

// The main window's job list: adding sources through the open dialog or by dropping them on the
// list, the list buttons, and a press of the mouse on the list (choose a job or edit its name).
class JobListController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFlashFilter =
        QT_TRANSLATE_NOOP("JobListController", "Flash Video Format(*.flv) (*.flv)");
    static constexpr const char* kSupportedFilter = QT_TRANSLATE_NOOP("JobListController", "Supported Files(*.*) (*)");
    static constexpr const char* kNoSourceCaption = QT_TRANSLATE_NOOP("MainWindow", "Preview the source file");
    // How many rows, those on view first, the columns sized to their contents look at.
    static constexpr int kColumnFitRows = 100;

    explicit JobListController(MainWindow& window);
    ~JobListController() override;

    // The probe of one source in steps, so that the window goes on while a tool is waited for.
    // beginProbe starts it with the settings file that holds the selected profile (false: it could
    // not start, its message has been shown); continueProbe waits at most msecs and is true once the
    // source has become a job or has been refused.
    std::function<bool(const QString& fileName, const QString& settingsFile, const engine::SourceOptions& options)>
        beginProbe;
    std::function<bool(int msecs)> continueProbe;
    // How long one step of a probe may hold the window at most.
    static constexpr int kProbeStepMs = 10;
    // A probe that runs longer than this shows its file's name over the progress bar until it ends.
    static constexpr int kProbeStatusDelayMs = 500;
    static constexpr const char* kProbeStatusName = "probeStatus";

    // What choosing a job, Clear and Remove ask of the preview and the output settings. Each may stay
    // empty. loadPreviewSource and showJobProfile throw app::ConversionError for texts that are no
    // time or no bit rate.
    struct Hooks {
        std::function<void()> stopPreview;               // as the Stop button does
        std::function<void(int row)> loadPreviewSource;  // the job becomes the preview's source
        std::function<void()> resetPreview;              // forget the source, quit a player
        std::function<bool()> hasPlayerWindow;
        std::function<void(int row)> showJobFolder;   // the destination box shows the job's folder
        std::function<void(int row)> showJobProfile;  // the profile and quality boxes show the job's
    } hooks;

    // Points the preview hooks at the main window's preview, and lets Play end a running name edit.
    void connectPreview(PreviewController& preview);

    // Lets the list view and the list panel take dropped files (the drop targets of the window).
    void registerDropTargets();

    // The user profile list file when a user profile is selected, else the main settings file.
    QString settingsFileForNewJobs() const;

    // The Add button: the open dialog, each chosen file probed in order, then the probe's temporary
    // file removed (also after a cancelled dialog).
    void addFromDialog();
    // What a drop, the open dialog and files handed to the program come through: shows the list view
    // and queues the files behind those still waiting. Returns at once; the files are probed one
    // after the other, in order, while the window goes on. The list view stays only with jobs.
    // A folder stands for the media files below it: they are looked for on a thread of their own,
    // and one message at the end tells how many were added and how many were not.
    void addFiles(const QStringList& fileNames);
    // Whether files wait to be probed, a probe runs or folders are being looked through.
    bool isAdding() const { return m_probing || !m_waitingFiles.empty() || m_scanThread != nullptr; }
    // Whether jobs may still come from what the user has done: files being added, or the open
    // dialog open (its files are queued when it closes).
    bool mayAddJobs() const { return m_inDialog || isAdding(); }

    // The list buttons.
    void moveJob(bool up);
    void removeSelectedJobs();
    void clearJobs();

    // A press of a mouse button at pos in the list view's viewport.
    void listMouseDown(const QPoint& pos);
    int clickedJob() const;

    OutputNameEditor& nameEditor() { return *m_nameEditor; }
    ChapterMenu& chapterMenu() { return *m_chapterMenu; }

    // Sets "Keep folder structure" and "Skip files already converted" as they were last left.
    void loadLibraryOptions();

    // The text of the message that ends the adding of folders.
    static QString folderSummaryText(int added, int notMedia, int unreadable);

Q_SIGNALS:
    // The last of the queued files has been probed.
    void addingFinished();
    // A folder's files have all been probed; text is what the message said.
    void folderSummaryShown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WaitingFile {
        QString path;
        joblist::FoundSource found;  // where a file of a folder was found
        bool fromFolder = false;
    };
    // What the folders of one drop (or one use of the dialog) came to.
    struct FolderTally {
        int total = 0;      // files to probe
        int probed = 0;
        int added = 0;
        QStringList notMedia;
        QStringList unreadable;
    };

    void startScan(const QStringList& fileNames);
    void scanFinished(joblist::SourceScan scan);
    void endFolderFile(bool added);
    void showFolderSummary();
    void saveLibraryOption(const char* key, bool value);
    void probeStep();
    void probeBegun(const QString& fileName);
    void probeEnded();
    void showProbeStatus();
    void finishAdding();
    void fitColumnsSoon();
    void rowPressed(int row);
    void resetPreviewArea();
    void reportConversionError(const char* what);

    MainWindow& m_window;
    OutputNameEditor* m_nameEditor;
    ChapterMenu* m_chapterMenu = nullptr;
    QPersistentModelIndex m_clickedJob;
    QPoint m_pressPos;
    bool m_fitPending = false;

    std::deque<WaitingFile> m_waitingFiles;
    std::optional<WaitingFile> m_probingFile;
    int m_jobsBeforeProbe = 0;
    QThread* m_scanThread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancelScan;
    QStringList m_heldFiles;  // dropped while folders were looked through: they follow
    std::optional<FolderTally> m_tally;
    QString m_restingCaption;  // the progress caption's text before "probing N of M"
    QTimer m_probeTick;
    bool m_probing = false;            // a probe has begun and is not over
    bool m_inProbeStep = false;        // a step runs (its message box may run an event loop)
    bool m_removeTemporary = false;    // the Add button was used: the temporary file goes at the end
    bool m_inDialog = false;           // the open dialog is open
    QString m_probedFile;              // the source of the probe that runs
    QTimer m_probeStatusDelay;
    QLabel* m_probeStatus = nullptr;   // "Probing  <file> ...", over the progress bar's left end
};

}  // namespace kesto::ui
