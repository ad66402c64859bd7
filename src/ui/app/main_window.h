// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTableView;
class QTimer;

namespace kesto::joblist {
class JobList;
}

namespace kesto::ui {

class ConversionController;
class DestinationController;
class JobListController;
class LogWindow;
class PictureButton;
class PicturePanel;
class ProfileBoxController;
class PreviewController;

// Every control of the main window under the name the program knows it by; each is also the
// control's object name, so findChild<...>("startButton") finds the same control.
struct MainWindowControls {
    PicturePanel* suiImagePanel1 = nullptr;  // the background; a press on it drags the window

    // Title bar
    QLabel* appLabel = nullptr;
    PictureButton* minBtn = nullptr;
    PictureButton* closeBtn = nullptr;

    // Tool bar; each label lies inside its button
    PictureButton* addButton = nullptr;
    QLabel* addLabel = nullptr;
    PictureButton* trimBtn = nullptr;
    QLabel* trimLabel = nullptr;
    PictureButton* effectBtn = nullptr;
    QLabel* effectLabel = nullptr;
    PictureButton* aboutBtn = nullptr;
    QLabel* aboutLabel = nullptr;
    PictureButton* helpBtn = nullptr;
    QLabel* helpLabel = nullptr;
    QLabel* suiImageButton2 = nullptr;
    QLabel* suiImageButton3 = nullptr;
    QLabel* suiImageButton4 = nullptr;

    // The job list
    PicturePanel* listPanel = nullptr;
    QTableView* listview = nullptr;
    QScrollBar* suiScrollBar1 = nullptr;  // the list view's vertical scroll bar
    QScrollBar* suiScrollBar2 = nullptr;  // its horizontal one
    QPushButton* mUpBtn = nullptr;
    QPushButton* mDownBtn = nullptr;
    QPushButton* delBtn = nullptr;
    QPushButton* clearBtn = nullptr;
    QLineEdit* listEdit = nullptr;  // on listPanel, above the list view

    // The preview
    QLabel* videoNamelabel = nullptr;
    PicturePanel* playpanel = nullptr;  // has its own native window: the player is embedded into it
    QLabel* pretimeLabel = nullptr;
    QLabel* moveEdit = nullptr;
    QSlider* TrackBar1 = nullptr;
    PictureButton* previewBtn = nullptr;
    PictureButton* pauseBtn = nullptr;
    PictureButton* stopBtn = nullptr;

    // Bottom rows
    QLabel* Label10 = nullptr;
    QComboBox* profileBox = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* AQualityBtn = nullptr;
    PictureButton* settingBtn = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* pathdir = nullptr;
    QPushButton* browseBtn = nullptr;
    QPushButton* OpenBtn = nullptr;
    QCheckBox* keepTreeBox = nullptr;      // "Keep folder structure"
    QCheckBox* skipExistingBox = nullptr;  // "Skip files already converted"
    QLabel* Label14 = nullptr;
    QComboBox* afterDoneBox = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* progressEdit = nullptr;  // lies over the progress bar's left end
    PictureButton* logBtn = nullptr;
    PictureButton* startButton = nullptr;

    QTimer* Timer1 = nullptr;  // the conversion tick: 100 ms, off at start
};

// What the other parts of the program plug into the window's creation, its close button and its
// teardown. Every hook may stay empty; set them before runCreationSteps().
struct MainWindowHooks {
    // Creation steps that belong to other parts, run in their place in the order.
    std::function<void()> registerDropTargets;     // step 1: the list view and list panel take dropped files
    std::function<void()> createToolPipes;         // step 3
    std::function<void()> loadDestinationHistory;  // end of step 7, after pathdir has its starting text

    // Close button and teardown.
    std::function<bool()> isIdle;         // the batch's idle flag; empty means idle
    std::function<void()> endConversion;  // "Yes" to the question: end the converter, set the idle flag
    // Around the question: while it is open, a batch that ends keeps its after-done action for the
    // answer (gaveUp: Yes, which skips it).
    std::function<void()> questionOpened;
    std::function<void(bool gaveUp)> questionAnswered;
    std::function<void()> quitPlayer;     // send Q to the player window, if there is one
    // Ends the running tools of that executable name from the program folder (never this process).
    std::function<void(const QString& imageName)> killByImageName;
    std::function<void()> saveDestinationHistory;
};

// The program's one working window: borderless, 795 x 562, with a rounded outline.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kExitQuestion =
        QT_TRANSLATE_NOOP("MainWindow",
                          "The current conversion will fail if you exit KESTO FLV to MP3 Converter now.\r\n\r\n"
                          "Do you want to continue?");

    // Builds the controls in their initial states; the start-up work is runCreationSteps().
    explicit MainWindow(const QString& programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    const MainWindowControls& controls() const { return m_controls; }
    MainWindowHooks& hooks() { return m_hooks; }
    joblist::JobList& jobList() { return *m_jobs; }
    const QString& programFolder() const { return m_programFolder; }
    // Set by runCreationSteps; never changed afterwards.
    const app::WorkspacePaths& paths() const { return m_paths; }

    // The creation steps in their order. When the user's folders cannot be laid out at all, the
    // program is asked to end and does so as soon as its event loop starts.
    void runCreationSteps();
    bool terminationRequested() const { return m_terminationRequested; }

    void setLogWindow(LogWindow* log) { m_log = log; }

    // The preview area's player and the Trim and Effect dialogs.
    PreviewController& preview() { return *m_preview; }
    LogWindow* logWindow() const { return m_log; }

    // The controllers of the job list, the conversion, the profile and quality boxes and the
    // destination box; made with the window.
    JobListController* jobListController() const { return m_jobListController; }
    ConversionController* conversion() const { return m_conversion; }
    ProfileBoxController* profileBoxController() const { return m_profileBoxController; }
    DestinationController* destinationController() const { return m_destinationController; }

    bool isIdle() const;
    // While a conversion runs, asks the close button's question; on Yes ends the conversion. True
    // when nothing runs any more, so that the program may close.
    bool mayCloseWhileConverting();

public Q_SLOTS:
    // Another start of the program asked for this window: restore, raise and focus it.
    void wakeUp();
    void minimise();
    // The close button: asks while a conversion runs, ends the tools and closes the program.
    void closeProgram();
    void toggleLog();
    // Ends the tools and saves the destination history; runs once, as the program ends.
    void teardown();
    // The program is asked to end from outside (a signal, the end of the session): a running
    // conversion is ended without a question, then the program closes as the close button does.
    void endProgram();

protected:
    // A close from the window manager (Alt+F4) asks what the close button asks while converting.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTitleBar();
    void buildToolBar();
    void buildListArea();
    void buildPreviewArea();
    void buildBottomRows();
    void bindJobControls();

    void giveRoundedOutline();
    void placeToolButtonLabels();
    void prepareDirectories();
    void loadProfileNames();
    void updateListVisibility();
    void endTool(const char* imageName);

    QString m_programFolder;
    MainWindowControls m_controls;
    MainWindowHooks m_hooks;
    joblist::JobList* m_jobs;
    app::WorkspacePaths m_paths;
    LogWindow* m_log = nullptr;
    PreviewController* m_preview = nullptr;
    bool m_terminationRequested = false;
    bool m_tornDown = false;
    bool m_closing = false;  // the close was agreed to: the window's own close event asks nothing more
    JobListController* m_jobListController = nullptr;
    ConversionController* m_conversion = nullptr;
    ProfileBoxController* m_profileBoxController = nullptr;
    DestinationController* m_destinationController = nullptr;
};

}  // namespace kesto::ui
