// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/settings_dialog.h"

#include "app/message_boxes.h"
#include "profiles/profile_store.h"
#include "profiles/save_as_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kesto::ui {

namespace {

// Lets the user pick a profile and four audio settings, and store those settings under a new
// profile name. Settings travel between the combo boxes and library files as SelectorState
// snapshots: stateOf() reads one box, restore() refills one. prepare() has to run before each
// opening, since loading and saving use the paths, quality position and loudness it stores. OK and
// Cancel do nothing but close the dialog, so a profile saved meanwhile stays saved after Cancel,
// and applying the chosen settings is left to whoever reads selectors().
constexpr QSize kDialogSize{424, 318};

// The match for chosen is exact, case included. A text missing from items gives index -1, which
// leaves the box with nothing chosen, so the presets passed in below have to be spelled as in
// their lists.
QComboBox* makeSelector(QWidget* parent, const char* name, const QStringList& items, const QString& chosen,
                        QRect geometry)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setCurrentIndex(static_cast<int>(items.indexOf(chosen)));
    box->setGeometry(geometry);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default from the start and take over the Enter key while
    // focused. With that off, Enter stays with okBtn, the one button made the default.
    button->setAutoDefault(false);
    return button;
}

profiles::SelectorState stateOf(const QComboBox* box)
{
    profiles::SelectorState state;
    for (int i = 0; i < box->count(); ++i)
        state.items << box->itemText(i);
    state.itemIndex = box->currentIndex();
    state.text = box->currentText();
    return state;
}

void restore(QComboBox* box, const profiles::SelectorState& state)
{
    box->clear();
    box->addItems(state.items);
    // Adding entries to an empty box makes Qt choose the first one, so -1 has to be set explicitly
    // to leave nothing chosen. An index outside the list ends up there too: with three entries 2
    // is kept, while 3 becomes -1.
    box->setCurrentIndex(state.itemIndex >= 0 && state.itemIndex < box->count() ? state.itemIndex : -1);
}

}  // namespace

SettingsDialog::SettingsDialog(SaveAsDialog* saveAs, QWidget* mainWindow)
    : SkinnedDialog(QCoreApplication::translate("SettingsDialog", "Advanced Profile Settings"), kDialogSize,
                    mainWindow),
      m_mainWindow(mainWindow),
      m_saveAs(saveAs)
{
    setObjectName(QStringLiteral("TSettingFrm"));
    QWidget* area = body();

    makeLabel(area, "Label1", QCoreApplication::translate("SettingsDialog", "Profile:"), QRect(16, 46, 62, 28));
    m_profileComBox = new QComboBox(area);
    m_profileComBox->setObjectName(QStringLiteral("profileComBox"));
    m_profileComBox->setMaxVisibleItems(20);
    m_profileComBox->setGeometry(84, 46, 228, 28);
    m_saveasBtn =
        makeButton(area, "saveasBtn", QCoreApplication::translate("SettingsDialog", "Save as"), QRect(320, 46, 88, 28));

    auto* audio = new QGroupBox(QCoreApplication::translate("SettingsDialog", " Audio "), area);
    audio->setObjectName(QStringLiteral("GroupBox1"));
    audio->setGeometry(16, 88, 392, 170);

    const QStringList sampleRates{QStringLiteral("8000 Hz"),  QStringLiteral("16000 Hz"), QStringLiteral("22050 Hz"),
                                  QStringLiteral("32000 Hz"), QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz")};
    const QStringList channels{QStringLiteral("1 Channel Mono"), QStringLiteral("2 Channels Stereo"),
                               QStringLiteral("5.1")};
    QStringList bitRates;
    for (int rate : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
        bitRates << QStringLiteral("%1 kbps").arg(rate);

    constexpr int kLabelWidth = 100;
    constexpr int kBoxLeft = 120;
    constexpr int kBoxWidth = 250;
    // Row tops lie 36 pixels apart: 24, 60, 96 and 132. At a height of 28 the last row ends at
    // 160, inside the group box's 170, so a fifth row would need a taller box.
    const auto row = [](int index) { return 24 + index * 36; };
    makeLabel(audio, "Label2", QCoreApplication::translate("SettingsDialog", "Sample Rate:"),
              QRect(8, row(0), kLabelWidth, 28));
    m_AsampleRateCombox = makeSelector(audio, "AsampleRateCombox", sampleRates, QStringLiteral("48000 Hz"),
                                       QRect(kBoxLeft, row(0), kBoxWidth, 28));
    makeLabel(audio, "Label3", QCoreApplication::translate("SettingsDialog", " Encoder: "),
              QRect(8, row(1), kLabelWidth, 28));
    m_AencoderCombox = makeSelector(audio, "AencoderCombox", {QStringLiteral("mp3")}, QStringLiteral("mp3"),
                                    QRect(kBoxLeft, row(1), kBoxWidth, 28));
    makeLabel(audio, "Label4", QCoreApplication::translate("SettingsDialog", "Channel:"),
              QRect(8, row(2), kLabelWidth, 28));
    m_AChannelCombox = makeSelector(audio, "AChannelCombox", channels, QStringLiteral("2 Channels Stereo"),
                                    QRect(kBoxLeft, row(2), kBoxWidth, 28));
    makeLabel(audio, "Label5", QCoreApplication::translate("SettingsDialog", "BitRate :"),
              QRect(8, row(3), kLabelWidth, 28));
    m_ABitRateCombox = makeSelector(audio, "ABitRateCombox", bitRates, QStringLiteral("128 kbps"),
                                    QRect(kBoxLeft, row(3), kBoxWidth, 28));

    m_defaultBtn = makeButton(area, "defaultBtn", QCoreApplication::translate("SettingsDialog", "Default"),
                              QRect(16, 274, 88, 30));
    m_okBtn = makeButton(area, "okBtn", QCoreApplication::translate("SettingsDialog", "OK"), QRect(224, 274, 88, 30));
    m_okBtn->setDefault(true);
    m_BitBtn3 =
        makeButton(area, "BitBtn3", QCoreApplication::translate("SettingsDialog", "Cancel"), QRect(320, 274, 88, 30));
    // BitBtn3 carries the program's accent in the dialog skin; Cancel is the quiet button here.
    m_BitBtn3->setStyleSheet(QStringLiteral(
        "QPushButton#BitBtn3 { background: #262c3c; color: #dfe4ef; border: 1px solid #363f56; font-weight: normal; }"
        "QPushButton#BitBtn3:hover { background: #2f3649; border-color: #4a5470; }"));

    // activated is sent when the user picks an entry, not when code sets the index. With
    // currentIndexChanged, prepare() and saveProfileAs() would load a library file and overwrite
    // the audio boxes whenever they change the choice.
    connect(m_profileComBox, &QComboBox::activated, this, &SettingsDialog::loadChosenProfile);
    // Default reads the chosen profile's library file again, which drops changes made in the audio
    // boxes since it was loaded.
    connect(m_defaultBtn, &QPushButton::clicked, this, &SettingsDialog::loadChosenProfile);
    connect(m_saveasBtn, &QPushButton::clicked, this, &SettingsDialog::saveProfileAs);
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::prepare(const app::WorkspacePaths& paths, const QStringList& profiles,
                             const QString& chosenProfile, int qualityPosition, std::optional<double> jobLoudness)
{
    m_paths = paths;
    m_qualityPosition = qualityPosition;
    m_jobLoudness = jobLoudness;
    // Without this reset a save made during an earlier opening would be reported again. The audio
    // boxes are not reset here; they keep their contents until setAudioSelectors() is called.
    m_profilesAdded = false;
    m_profileComBox->clear();
    m_profileComBox->addItems(profiles);
    chooseEntry(m_profileComBox, chosenProfile);
}

QStringList SettingsDialog::profiles() const
{
    return stateOf(m_profileComBox).items;
}

void SettingsDialog::setAudioSelectors(const profiles::LibraryAudioSelectors& selectors)
{
    restore(m_AencoderCombox, selectors[profiles::EncoderSelector]);
    restore(m_AChannelCombox, selectors[profiles::ChannelSelector]);
    restore(m_AsampleRateCombox, selectors[profiles::SampleRateSelector]);
    restore(m_ABitRateCombox, selectors[profiles::BitRateSelector]);
}

// Reads the boxes at the moment of the call. During a save that is before the new profile joins
// the list, so the profile slot holds the earlier list and choice.
profiles::LibrarySelectors SettingsDialog::selectors() const
{
    profiles::LibrarySelectors result;
    result[profiles::EncoderSelector] = stateOf(m_AencoderCombox);
    result[profiles::ChannelSelector] = stateOf(m_AChannelCombox);
    result[profiles::SampleRateSelector] = stateOf(m_AsampleRateCombox);
    result[profiles::BitRateSelector] = stateOf(m_ABitRateCombox);
    result[profiles::ProfileSelector] = stateOf(m_profileComBox);
    return result;
}

void SettingsDialog::chooseEntry(QComboBox* box, const QString& text)
{
    // Qt::MatchFixedString compares whole texts without regard to case.
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

// The position in the list picks the store, and name, position and store together give the path.
// The audio boxes are written in the last step alone, so a missing or unreadable file leaves them
// as they were.
void SettingsDialog::loadChosenProfile()
{
    const int position = m_profileComBox->currentIndex();
    const QString store = profiles::profileStoreFor(m_paths, position);
    const QString path = profiles::libraryPathOf(m_profileComBox->currentText(), position, store,
                                                 profiles::kWholeValue, m_paths);
    if (!QFileInfo(path).isFile()) {
        showNotice(this,
                   QCoreApplication::translate("SettingsDialog", "Cannot found  library file for selected profile!"));
        return;
    }
    const profiles::LibraryReadResult library = profiles::readLibraryFile(path);
    if (!library.ok()) {
        showNotice(this, library.error);
        return;
    }
    setAudioSelectors(library.selectors);
}

// Each pass of the loop asks for a name. A refusal that another name can cure goes round again; a
// cancel, a blank name, a failed save and a success all return. The question about replacing a
// file comes after the other checks, so it is put for an otherwise acceptable name.
void SettingsDialog::saveProfileAs()
{
    for (;;) {
        // Done on each pass, so the name dialog opens centred even if either window was moved.
        // Subtracting its own centre turns the wanted centre into the corner that move() takes.
        m_saveAs->move(geometry().center() - m_saveAs->rect().center());
        if (m_saveAs->exec() != QDialog::Accepted)
            return;
        const QString typed = m_saveAs->typedText();
        // A name of blanks counts as a cancel, without a message. Trimming serves this test alone;
        // later steps get the text as typed.
        if (typed.trimmed().isEmpty())
            return;
        const QString problem = profiles::profileNameProblem(typed);
        if (!problem.isEmpty()) {
            showRefusal(m_mainWindow, problem);
            continue;
        }
        const QString sourceProfile = m_profileComBox->currentText();
        const QString newProfile = profiles::userProfileName(typed, sourceProfile);
        // The first entry is protected whatever it is called, also from a name that differs in
        // case alone. An empty list has no such entry.
        if (m_profileComBox->count() > 0 && newProfile.compare(m_profileComBox->itemText(0), Qt::CaseInsensitive) == 0) {
            showRefusal(m_mainWindow,
                        QCoreApplication::translate("SettingsDialog",
                                                    "Default profile can't be overwritten, please use another name."));
            continue;
        }
        if (const QString taken = profiles::libraryFileProblem(typed, m_paths); !taken.isEmpty()) {
            showRefusal(m_mainWindow, taken);
            continue;
        }
        bool replaced = false;
        // This asks about the file, not the list entry. No is the preset answer, and whatever is
        // not Yes leads back to the name dialog with the file untouched.
        if (QFileInfo::exists(profiles::userLibraryPath(typed, m_paths))) {
            const QString question =
                QCoreApplication::translate("SettingsDialog", "Would you like to replace the existing profile  %1 ?")
                    .arg(typed);
            if (askQuestion(m_mainWindow, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                continue;
            replaced = true;
        }
        QString whyNot;
        // A failure ends the loop before the list and m_profilesAdded change, so the caller is not
        // told of a profile that was not stored.
        if (!profiles::saveUserProfile(typed, sourceProfile, m_profileComBox->currentIndex(), selectors(), m_paths,
                                       &whyNot, m_qualityPosition, m_jobLoudness)) {
            showRefusal(m_mainWindow, whyNot);
            return;
        }
        // A replaced library file may belong to a profile of another extension that is not listed yet;
        // a profile is listed once, whatever happened to its files.
        const int listed = m_profileComBox->findText(newProfile, Qt::MatchFixedString);
        // A new name is appended and chosen; a listed name is chosen where it stands if its file
        // is new; a listed name whose file was replaced leaves the choice alone. addItem() puts
        // the entry last, so with four entries before, the new one gets index 5 - 1 = 4.
        if (listed < 0) {
            m_profileComBox->addItem(newProfile);
            m_profileComBox->setCurrentIndex(m_profileComBox->count() - 1);
        } else if (!replaced) {
            m_profileComBox->setCurrentIndex(listed);
        }
        // Set even when the list did not grow: it reports that a save took place, not that an
        // entry was added.
        m_profilesAdded = true;
        return;
    }
}

}  // namespace kesto::ui
