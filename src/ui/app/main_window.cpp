// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/main_window_layout.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/product.h"
#include "app/skin.h"
#include "app/window_drag.h"
#include "auxiliary/about_dialog.h"
#include "auxiliary/help.h"
#include "auxiliary/log_window.h"
#include "joblist/job_list.h"
#include "joblist/job_list_view.h"
#include "preview/preview_controller.h"
#include "profiles/profile_store.h"
#include "profiles/settings_command.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTimer>

namespace kesto::ui {

namespace {

// Builds the main window as a fixed-size, frameless picture with hand-placed controls, and carries
// it through start-up and shutdown. The constructor makes the controls and connects them to the
// preview, job, settings, help and about code. runCreationSteps() is a separate second phase, so
// the caller can fill m_hooks in between; a hook left empty is skipped. The close button, a close
// event and endProgram() all pass through mayCloseWhileConverting(), and m_closing keeps an
// accepted close from asking again. teardown() runs once, when the application is about to quit.
template <typename Widget>
Widget* named(Widget* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// The default alignment suits captions that stand alone; captions in front of a field pass right
// alignment so that they end next to it.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = named(new QLabel(text, parent), name, geometry);
    label->setTextFormat(Qt::PlainText);  // the texts keep their blanks
    label->setAlignment(alignment);
    return label;
}

// The picture is looked up in the skin by its short name. An empty hint leaves the button without
// a tooltip.
PictureButton* makePictureButton(QWidget* parent, const char* name, const char* picture, const QRect& geometry,
                                 const QString& hint = {}, PictureButton::Plate plate = PictureButton::Plate::Soft)
{
    auto* button = named(new PictureButton(parent), name, geometry);
    button->setPicture(skin::picture(QString::fromLatin1(picture)));
    button->setPlate(plate);
    button->setToolTip(hint);
    return button;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                        const char* icon = nullptr)
{
    auto* button = named(new QPushButton(text, parent), name, geometry);
    // Without an icon name the skin is not asked for a picture, and the button shows its text
    // alone, as "Browse" and "Open" do.
    if (icon != nullptr) {
        button->setIcon(QIcon(skin::picture(QString::fromLatin1(icon))));
        button->setIconSize(QSize(16, 16));
    }
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// selected is a position in items, counted from 0. The items go in first, because an index can be
// chosen only once it exists.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items, int selected, const QRect& geometry)
{
    auto* box = named(new QComboBox(parent), name, geometry);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setEditable(false);
    return box;
}

QLabel* makeSeparator(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* separator = named(new QLabel(parent), name, geometry);
    separator->setPixmap(skin::picture(QStringLiteral("separator")));
    return separator;
}

}  // namespace

// The job list is made before the body runs, since buildListArea() and the preview controller both
// need it.
MainWindow::MainWindow(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_programFolder(programFolder),
      m_jobs(new joblist::JobList(this))
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(app::kProductName));
    // The size never changes after this line, so the background panel can take rect() once and the
    // rounded mask needs no update on resize.
    setFixedSize(layout::kWindowWidth, layout::kWindowHeight);

    m_controls.suiImagePanel1 = named(new PicturePanel(skin::picture(QStringLiteral("background")), this),
                                      "suiImagePanel1", rect());
    new WindowDrag(m_controls.suiImagePanel1);

    // The controls built by these calls are children of the background panel, so the panel must
    // exist first. Each call fills its part of m_controls, and the code further down reads those
    // pointers.
    buildTitleBar();
    buildToolBar();
    buildListArea();
    buildPreviewArea();
    buildBottomRows();

    m_controls.Timer1 = new QTimer(this);
    m_controls.Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten ticks a second once it runs; the timer is only prepared here, not started.
    m_controls.Timer1->setInterval(100);

    const auto& c = m_controls;
    // The controller receives plain pointers to the controls and a reference to the job list, so
    // it can be made only after the build calls above have filled m_controls.
    m_preview = new PreviewController({c.playpanel, c.TrackBar1, c.pretimeLabel, c.videoNamelabel, c.moveEdit,
                                       c.previewBtn, c.pauseBtn, c.stopBtn},
                                      *m_jobs, m_programFolder, this);
    m_preview->hideNameEditor = [this] { m_controls.listEdit->hide(); };
    // Both ways of closing, closeProgram() and closeEvent(), reach the player through this hook,
    // so neither has to know the preview controller.
    m_hooks.quitPlayer = [this] { m_preview->quitPlayer(); };
    connect(c.trimBtn, &PictureButton::clicked, m_preview, &PreviewController::trimBtnClick);
    connect(c.effectBtn, &PictureButton::clicked, m_preview, &PreviewController::effectBtnClick);
    bindJobControls();
    bindSettingsButton(*this);
    bindHelpButton(*this);
    bindAboutButton(*this);

    // Leaving the event loop triggers the teardown however the quit was started, while the window
    // and its hooks still exist. The check allows for a run without an application object.
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MainWindow::teardown);
}

// The controls, the timer and the job list are children of the window, directly or through its
// panels, so Qt's parent ownership deletes them.
MainWindow::~MainWindow() = default;

void MainWindow::buildTitleBar()
{
    auto& c = m_controls;
    QWidget* panel = c.suiImagePanel1;
    c.appLabel = makeLabel(panel, "appLabel", QString::fromLatin1(app::kProductName), layout::kAppLabel);
    c.appLabel->setAttribute(Qt::WA_TransparentForMouseEvents);  // the title drags the window like the background
    c.appLabel->hide();  // shown by the creation steps
    c.minBtn = makePictureButton(panel, "minBtn", "min", layout::kMinButton);
    c.closeBtn = makePictureButton(panel, "closeBtn", "close", layout::kCloseButton, {}, PictureButton::Plate::Danger);
    // The frameless window has no buttons from the window manager, so these two replace them.
    connect(c.minBtn, &PictureButton::clicked, this, &MainWindow::minimise);
    connect(c.closeBtn, &PictureButton::clicked, this, &MainWindow::closeProgram);
}

void MainWindow::buildToolBar()
{
    auto& c = m_controls;
    QWidget* panel = c.suiImagePanel1;
    c.addButton = makePictureButton(panel, "addButton", "add", layout::kAddButton,
                                    QCoreApplication::translate("MainWindow", "add  movies"));
    c.addButton->setEnabled(false);  // enabled by the creation steps
    c.suiImageButton2 = makeSeparator(panel, "suiImageButton2", layout::kSeparator2);
    c.trimBtn = makePictureButton(panel, "trimBtn", "trim", layout::kTrimButton,
                                  QCoreApplication::translate("MainWindow", "select  start time  and end  time"));
    // Trim and Effect start disabled and, unlike Add, are not enabled by the creation steps: the
    // list is still empty then.
    c.trimBtn->setEnabled(false);
    c.effectBtn = makePictureButton(panel, "effectBtn", "effect", layout::kEffectButton);
    c.effectBtn->setEnabled(false);
    c.suiImageButton3 = makeSeparator(panel, "suiImageButton3", layout::kSeparator3);
    c.aboutBtn = makePictureButton(panel, "aboutBtn", "about", layout::kAboutButton);
    c.suiImageButton4 = makeSeparator(panel, "suiImageButton4", layout::kSeparator4);
    c.helpBtn = makePictureButton(panel, "helpBtn", "help", layout::kHelpButton,
                                  QCoreApplication::translate("MainWindow", "what can I help you?"));

    // The captions start out on the panel below the tool bar; the creation steps move them into their buttons.
    const auto caption = [&](const char* name, const char* text, const PictureButton* button) {
        // The text arrives as a plain literal marked by QT_TRANSLATE_NOOP and is translated here.
        // bottom() is the last row inside the button, hence the + 1: a button at y 10 with height
        // 40 has bottom() 49, and its caption starts at 50.
        QLabel* label = makeLabel(panel, name, QCoreApplication::translate("MainWindow", text),
                                  QRect(button->x(), button->geometry().bottom() + 1, button->width(), 16));
        // The caption later lies on top of its button, so presses have to pass through it to reach
        // the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    c.addLabel = caption("addLabel", QT_TRANSLATE_NOOP("MainWindow", "Add"), c.addButton);
    c.trimLabel = caption("trimLabel", QT_TRANSLATE_NOOP("MainWindow", "Trim"), c.trimBtn);
    c.effectLabel = caption("effectLabel", QT_TRANSLATE_NOOP("MainWindow", "Effect"), c.effectBtn);
    c.aboutLabel = caption("aboutLabel", QT_TRANSLATE_NOOP("MainWindow", "About"), c.aboutBtn);
    c.helpLabel = caption("helpLabel", QT_TRANSLATE_NOOP("MainWindow", "Help"), c.helpBtn);
}

void MainWindow::buildListArea()
{
    auto& c = m_controls;
    QWidget* panel = c.suiImagePanel1;
    c.listPanel = named(new PicturePanel(skin::picture(QStringLiteral("listpanel")), panel), "listPanel",
                        layout::kListPanel);
    c.listPanel->setAttribute(Qt::WA_NoMousePropagation);  // a press on the list area is not a drag

    // The view is placed in the list panel's own coordinates: it starts at (0, 0) and takes only
    // the size from the layout, not the panel's position in the window.
    auto* view = named(new JobListView(c.listPanel), "listview", QRect(QPoint(0, 0), layout::kListPanel.size()));
    // setModel() gives the view a selection model of its own. It has to come before
    // setSelectionModel(), which accepts only a selection model that works on the view's current
    // model.
    view->setModel(m_jobs);
    // The view shows the list's own selection, so the logic and the user see the same one.
    QItemSelectionModel* ownSelection = view->selectionModel();
    view->setSelectionModel(m_jobs->selectionModel());
    // A view does not delete the selection model it is relieved of, so the unused one is deleted
    // here.
    delete ownSelection;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->hide();
    // Rows are 24 pixels high and stay so, whatever their content; the Fixed mode below keeps them
    // from being resized.
    view->verticalHeader()->setDefaultSectionSize(24);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(40);
    header->setDefaultAlignment(Qt::AlignCenter);
    // The columns share the list's width, so that "Destination" and "Status" are always in view:
    // "Source" takes what the others leave, and long names are cut in the middle (the whole name is
    // the cell's tooltip).
    view->setTextElideMode(Qt::ElideMiddle);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header->setSectionResizeMode(joblist::JobList::SourceColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(joblist::JobList::FileSizeColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(joblist::JobList::DurationColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(joblist::JobList::DestinationColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(joblist::JobList::StatusColumn, QHeaderView::Fixed);
    // Fixed keeps the user from dragging these columns but still obeys resizeSection(). The three
    // take 80 + 120 + 60 = 260 pixels, so in a view 600 pixels wide "Source" and "FileSize" would
    // share about 340.
    header->resizeSection(joblist::JobList::DurationColumn, 80);
    header->resizeSection(joblist::JobList::DestinationColumn, 120);
    header->resizeSection(joblist::JobList::StatusColumn, 60);
    // The model starts without rows, so the panel's picture shows instead of an empty table until
    // updateListVisibility() sees the first row.
    view->hide();
    c.listview = view;
    // Both scroll bars belong to the view; m_controls only refers to them under names of their
    // own.
    c.suiScrollBar1 = view->verticalScrollBar();
    c.suiScrollBar1->setObjectName(QStringLiteral("suiScrollBar1"));
    c.suiScrollBar2 = view->horizontalScrollBar();
    c.suiScrollBar2->setObjectName(QStringLiteral("suiScrollBar2"));
    // These three signals arrive after the model has changed, so isEmpty() already gives the new
    // state: removing the last row hides the view at once.
    connect(m_jobs, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateListVisibility);
    connect(m_jobs, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateListVisibility);
    connect(m_jobs, &QAbstractItemModel::modelReset, this, &MainWindow::updateListVisibility);

    // The editor is made after the view and shares its parent, so it lies above the table when
    // shown. The preview controller hides it through hideNameEditor.
    c.listEdit = named(new QLineEdit(QStringLiteral(" "), c.listPanel), "listEdit", QRect(0, 0, 120, 24));
    c.listEdit->hide();

    c.mUpBtn = makeButton(panel, "mUpBtn", QCoreApplication::translate("MainWindow", "  Move Up"),
                          layout::kMoveUpButton, "up");
    c.mDownBtn = makeButton(panel, "mDownBtn", QCoreApplication::translate("MainWindow", "    MoveDown"),
                            layout::kMoveDownButton, "down");
    c.delBtn = makeButton(panel, "delBtn", QCoreApplication::translate("MainWindow", "     Remove"),
                          layout::kRemoveButton, "remove");
    c.clearBtn = makeButton(panel, "clearBtn", QCoreApplication::translate("MainWindow", "Clear"), layout::kClearButton,
                            "clear");
}

void MainWindow::buildPreviewArea()
{
    auto& c = m_controls;
    QWidget* panel = c.suiImagePanel1;
    c.videoNamelabel =
        makeLabel(panel, "videoNamelabel", QCoreApplication::translate("MainWindow", "Preview the source file"),
                  layout::kVideoNameLabel);

    c.playpanel = named(new PicturePanel(skin::picture(QStringLiteral("playpanel")), panel), "playpanel",
                        layout::kPlayPanel);
    // The player's own window is embedded into this one; the background around it stays non-native.
    c.playpanel->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // The attribute above must be on already when this one is set, because turning a widget native
    // would otherwise turn its ancestors native too.
    c.playpanel->setAttribute(Qt::WA_NativeWindow);
    // A press on the player area stops here and does not reach the background, so it does not drag
    // the window.
    c.playpanel->setAttribute(Qt::WA_NoMousePropagation);

    c.TrackBar1 = named(new QSlider(Qt::Horizontal, panel), "TrackBar1", layout::kTrackBar);
    c.TrackBar1->setRange(0, 100);
    c.TrackBar1->setValue(0);
    // A key or page step is a tenth of the range: from 30 the slider goes to 40, and from 95 it
    // stops at 100.
    c.TrackBar1->setSingleStep(10);
    c.TrackBar1->setPageStep(10);
    c.TrackBar1->setEnabled(false);

    c.moveEdit = makeLabel(panel, "moveEdit", QStringLiteral("00:00:00"), layout::kMoveEdit, Qt::AlignCenter);
    c.moveEdit->hide();

    c.previewBtn = makePictureButton(panel, "previewBtn", "play", layout::kPlayButton,
                                     QCoreApplication::translate("MainWindow", "Play"), PictureButton::Plate::Round);
    c.previewBtn->setEnabled(false);
    c.pauseBtn = makePictureButton(panel, "pauseBtn", "pause", layout::kPlayButton,
                                   QCoreApplication::translate("MainWindow", "Pause"), PictureButton::Plate::Round);
    // Preview starts with its buttons and slider disabled. The preview controller is handed all of
    // them in the constructor.
    c.pauseBtn->setEnabled(false);
    c.pauseBtn->hide();  // Play and Pause share their place; one of them shows
    c.stopBtn = makePictureButton(panel, "stopBtn", "stop", layout::kStopButton,
                                  QCoreApplication::translate("MainWindow", "Stop"), PictureButton::Plate::Round);
    c.stopBtn->setEnabled(false);

    c.pretimeLabel = makeLabel(panel, "pretimeLabel", QStringLiteral("00:00:00 / 00:00:00"), layout::kPretimeLabel,
                               Qt::AlignRight | Qt::AlignVCenter);
}

void MainWindow::buildBottomRows()
{
    auto& c = m_controls;
    QWidget* panel = c.suiImagePanel1;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    c.Label10 = makeLabel(panel, "Label10", QCoreApplication::translate("MainWindow", "Profile:"),
                          layout::kProfileLabel, right);
    // The box holds only the built-in profile for now. It must stay at index 0, since
    // loadProfileNames() appends the user's profiles after it and selects index 0.
    c.profileBox = makeList(panel, "profileBox", {profiles::defaultProfileName()}, 0, layout::kProfileBox);
    c.profileBox->setMaxVisibleItems(20);
    c.Label2 = makeLabel(panel, "Label2", QCoreApplication::translate("MainWindow", "Audio Quality:"),
                         layout::kQualityLabel, right);
    // Index 1 preselects "Normal"; the order of the texts decides what each index means.
    c.AQualityBtn = makeList(panel, "AQualityBtn",
                             {QCoreApplication::translate("MainWindow", "High"),
                              QCoreApplication::translate("MainWindow", "Normal"),
                              QCoreApplication::translate("MainWindow", "Low")},
                             1, layout::kQualityBox);
    c.settingBtn = makePictureButton(panel, "settingBtn", "setting", layout::kSettingButton,
                                     QCoreApplication::translate("MainWindow", "Advanced Profile Settings"));

    c.Label13 = makeLabel(panel, "Label13", QCoreApplication::translate("MainWindow", "Destination:"),
                          layout::kDestinationLabel, right);
    // The field stays empty until runCreationSteps() has prepared the workspace and knows the
    // default destination.
    c.pathdir = named(new QLineEdit(panel), "pathdir", layout::kPathdir);
    c.browseBtn =
        makeButton(panel, "browseBtn", QCoreApplication::translate("MainWindow", "Browse"), layout::kBrowseButton);
    c.OpenBtn = makeButton(panel, "OpenBtn", QCoreApplication::translate("MainWindow", "Open"), layout::kOpenButton);
    c.keepTreeBox = named(new QCheckBox(QCoreApplication::translate("MainWindow", "Keep folder structure"), panel),
                          "keepTreeBox", layout::kKeepTreeBox);
    c.skipExistingBox =
        named(new QCheckBox(QCoreApplication::translate("MainWindow", "Skip files already converted"), panel),
              "skipExistingBox", layout::kSkipExistingBox);

    c.Label14 = makeLabel(panel, "Label14", QCoreApplication::translate("MainWindow", "After  Done :"),
                          layout::kAfterDoneLabel);
    // Index 0 preselects "No Action", so turning the computer off, hibernating or standing by
    // needs a choice by the user.
    c.afterDoneBox = makeList(panel, "afterDoneBox",
                              {QCoreApplication::translate("MainWindow", "No Action"),
                               QCoreApplication::translate("MainWindow", "Browse Output"),
                               QCoreApplication::translate("MainWindow", "Turn Off"),
                               QCoreApplication::translate("MainWindow", "Hibernate"),
                               QCoreApplication::translate("MainWindow", "Stand By")},
                              0, layout::kAfterDoneBox);

    c.ProgressBar1 = named(new QProgressBar(panel), "ProgressBar1", layout::kProgressBar);
    c.ProgressBar1->setRange(0, 100);
    c.ProgressBar1->setValue(0);
    c.ProgressBar1->setTextVisible(false);
    c.progressEdit =
        makeLabel(panel, "progressEdit", QCoreApplication::translate("MainWindow", "Please   add   file(s)"),
                  layout::kProgressEdit);
    // The text label takes no mouse events itself; they go to whatever lies beneath it.
    c.progressEdit->setAttribute(Qt::WA_TransparentForMouseEvents);
    c.logBtn = makePictureButton(panel, "logBtn", "log", layout::kLogButton,
                                 QCoreApplication::translate("MainWindow", "View Log"));
    connect(c.logBtn, &PictureButton::clicked, this, &MainWindow::toggleLog);

    c.startButton = makePictureButton(panel, "startButton", "start", layout::kStartButton, {},
                                      PictureButton::Plate::None);
    // This button has only pictures and no hint, so the accessible name is what a screen reader
    // can announce.
    c.startButton->setAccessibleName(QStringLiteral("encoder"));
    c.startButton->setHoverPicture(skin::picture(QStringLiteral("start-h")));
    c.startButton->setPressedPicture(skin::picture(QStringLiteral("start-p")));
    c.startButton->setDisabledPicture(skin::picture(QStringLiteral("start-a")));
    // There is nothing to convert yet, so the button starts with its disabled picture.
    c.startButton->setEnabled(false);
}

// Call once, after the hooks are set and before the window is shown. prepareDirectories() must
// come before loadProfileNames() and the destination field, which both read m_paths. The
// destination history is loaded last, when the default destination is already in place.
void MainWindow::runCreationSteps()
{
    const auto run = [](const std::function<void()>& step) {
        if (step)
            step();
    };
    run(m_hooks.registerDropTargets);
    m_controls.appLabel->show();
    run(m_hooks.createToolPipes);
    m_controls.addButton->setEnabled(true);
    giveRoundedOutline();
    placeToolButtonLabels();
    prepareDirectories();
    loadProfileNames();
    m_controls.pathdir->setText(m_paths.defaultDestination);
    run(m_hooks.loadDestinationHistory);
}

// The radius is half the ellipse's size: an ellipse of 20 gives corners of radius 10. The mask
// cuts whole pixels, so the curve is rounded to integer points first.
void MainWindow::giveRoundedOutline()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), layout::kCornerEllipse / 2.0, layout::kCornerEllipse / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void MainWindow::placeToolButtonLabels()
{
    const std::pair<QLabel*, PictureButton*> pairs[] = {
        {m_controls.addLabel, m_controls.addButton},     {m_controls.trimLabel, m_controls.trimBtn},
        {m_controls.effectLabel, m_controls.effectBtn},  {m_controls.aboutLabel, m_controls.aboutBtn},
        {m_controls.helpLabel, m_controls.helpBtn},
    };
    for (const auto& [label, button] : pairs) {
        // Setting a new parent hides a widget and makes its position relative to that parent.
        // Hence the move to a common offset within each button, and the show() at the end.
        label->setParent(button);
        label->adjustSize();
        label->move(layout::kToolLabelOffset);
        label->raise();
        label->show();
    }
}

void MainWindow::prepareDirectories()
{
    m_paths = app::prepareWorkspace(app::WorkspaceInputs::fromEnvironment(m_programFolder),
                                    [this](const QString& text) { showNotice(this, text); });
    if (!m_paths.valid) {
        // The remaining creation steps still run. The flag lets the caller see at once that the
        // program is ending, so that it does not show the window.
        m_terminationRequested = true;
        // The event loop does not run yet, and an exit() before exec() would be lost. The zero
        // timer delays it to the loop's first round, and the process then ends with status 1.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    }
}

// mid(1) drops the built-in name from the stored list, so it does not appear twice. With no user
// profiles the rest is empty and the box keeps its single item.
void MainWindow::loadProfileNames()
{
    // The built-in first item is there already; the user profiles follow it.
    m_controls.profileBox->addItems(profiles::listProfiles(m_paths).mid(1));
    m_controls.profileBox->setCurrentIndex(0);
}

void MainWindow::updateListVisibility()
{
    m_controls.listview->setVisible(!m_jobs->isEmpty());
}

// Without the hook the window counts as idle, so it closes without a question.
bool MainWindow::isIdle() const
{
    return !m_hooks.isIdle || m_hooks.isIdle();
}

void MainWindow::wakeUp()
{
    // Raising alone does not bring back a minimised window, so it is restored first.
    if (isMinimized())
        showNormal();
    raise();
    // An open dialog stays above the window it belongs to and keeps the focus: the dialogs
    // that it blocks are raised first, the one the user answers now last.
    QWidget* answering = QApplication::activeModalWidget();
    if (answering == nullptr) {
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // Qt gives the top-level widgets in no useful order, so the dialog being answered is left out
    // here and raised after the loop. Hidden and non-modal windows stay where they are.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != answering && widget != this && widget->isVisible() && widget->isModal())
            widget->raise();
    }
    answering->raise();
    answering->activateWindow();
}

void MainWindow::minimise()
{
    showMinimized();
}

// True means the close may go on. When idle it returns at once and calls no hook. Otherwise
// questionOpened comes before the box and questionAnswered after it, with the answer. On Yes the
// conversion is ended before questionAnswered is told.
bool MainWindow::mayCloseWhileConverting()
{
    if (isIdle())
        return true;
    if (m_hooks.questionOpened)
        m_hooks.questionOpened();
    // No is the default: Enter alone never throws a conversion away.
    const bool yes = askQuestion(this, QCoreApplication::translate("MainWindow", kExitQuestion),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
    if (yes && m_hooks.endConversion)
        m_hooks.endConversion();
    if (m_hooks.questionAnswered)
        m_hooks.questionAnswered(yes);
    return yes;
}

void MainWindow::closeProgram()
{
    // A second click or signal after an accepted close ends here. A refused question leaves
    // m_closing false, so the user can try again later.
    if (m_closing || !mayCloseWhileConverting())
        return;
    m_closing = true;
    if (m_hooks.quitPlayer)
        m_hooks.quitPlayer();
    // The player was asked to quit just before this, so the kill by name comes second. Without the
    // killByImageName hook these two calls do nothing.
    endTool(app::kDecoderTool);
    endTool(app::kPlayerTool);
    // The program is not ended by its own name: it closes normally, so the teardown runs and the
    // destination history is saved.
    QCoreApplication::quit();
    // closeEvent() finds m_closing already set and lets the window go without a second question.
    close();
}

void MainWindow::endProgram()
{
    // closeProgram() asks only while isIdle() is false, so the conversion is ended before it is
    // called.
    if (!isIdle() && m_hooks.endConversion)
        m_hooks.endConversion();
    closeProgram();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // This branch serves a close that did not come through closeProgram(), such as one from the
    // window manager. Ignoring the event keeps the window open and the conversion running.
    if (!m_closing) {
        if (!mayCloseWhileConverting()) {
            event->ignore();
            return;
        }
        m_closing = true;
        // As the close button: the player hears Q first; the teardown ends the tools.
        if (m_hooks.quitPlayer)
            m_hooks.quitPlayer();
    }
    QWidget::closeEvent(event);
}

void MainWindow::toggleLog()
{
    // The log window is made after this one and handed over later; until then the button does
    // nothing.
    if (m_log != nullptr)
        m_log->toggleLog();
}

void MainWindow::teardown()
{
    // The flag lets the tools be ended and the history be saved only once, even if teardown() is
    // called again.
    if (m_tornDown)
        return;
    m_tornDown = true;
    // closeProgram() may have ended the tools already, but a close through closeEvent() has not,
    // so they are ended here in either case.
    endTool(app::kPlayerTool);
    endTool(app::kDecoderTool);
    // When the workspace could not be prepared, m_paths is not valid and the history is not saved.
    if (m_hooks.saveDestinationHistory && m_paths.valid)
        m_hooks.saveDestinationHistory();
}

// The kill goes through a hook, so a window made without it touches no process.
void MainWindow::endTool(const char* imageName)
{
    if (m_hooks.killByImageName)
        m_hooks.killByImageName(QString::fromLatin1(imageName));
}

}  // namespace kesto::ui
