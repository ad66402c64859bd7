// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "preview/skinned_dialog.h"
#include "profiles/library_file.h"

#include <optional>

class QComboBox;
class QPushButton;

namespace kesto::ui {

class SaveAsDialog;

// Advanced Profile Settings: the profile and the four audio selectors of the jobs it was opened for.
// The main window hands it the workspace and a copy of its profile list at each opening; profiles
// saved here are added to that copy, and profilesAdded() tells the main window to take it back.
class SettingsDialog : public SkinnedDialog {
    Q_OBJECT
public:
    SettingsDialog(SaveAsDialog* saveAs, QWidget* mainWindow);

    // Sets everything anew for an opening: the paths, the profile list, profilesAdded() false, the
    // entry equal to chosenProfile (without regard to case) chosen, or none, and the main window's
    // quality position, whose level a saved profile gives the chosen bit rate, and the job's loudness,
    // which a saved profile carries as its "Loudness" key.
    void prepare(const app::WorkspacePaths& paths, const QStringList& profiles, const QString& chosenProfile,
                 int qualityPosition = 1, std::optional<double> jobLoudness = std::nullopt);

    QStringList profiles() const;
    bool profilesAdded() const { return m_profilesAdded; }

    QComboBox* profileComBox() const { return m_profileComBox; }
    QComboBox* sampleRateBox() const { return m_AsampleRateCombox; }
    QComboBox* encoderBox() const { return m_AencoderCombox; }
    QComboBox* channelBox() const { return m_AChannelCombox; }
    QComboBox* bitRateBox() const { return m_ABitRateCombox; }

    // Lists, chosen entries and texts of the encoder, channel, sample-rate and bit-rate selectors.
    void setAudioSelectors(const profiles::LibraryAudioSelectors& selectors);
    // The five selectors as a library file keeps them.
    profiles::LibrarySelectors selectors() const;

    // Chooses the entry equal to text without regard to case, or none when there is no such entry.
    static void chooseEntry(QComboBox* box, const QString& text);

public Q_SLOTS:
    // A profile chosen in profileComBox, or Default: its library file sets the audio selectors.
    void loadChosenProfile();
    // Save as: stores the current settings as a user profile under a name asked for.
    void saveProfileAs();

private:
    QWidget* m_mainWindow;
    SaveAsDialog* m_saveAs;
    app::WorkspacePaths m_paths;
    bool m_profilesAdded = false;
    int m_qualityPosition = 1;
    std::optional<double> m_jobLoudness;

    QComboBox* m_profileComBox = nullptr;
    QPushButton* m_saveasBtn = nullptr;
    QComboBox* m_AsampleRateCombox = nullptr;
    QComboBox* m_AencoderCombox = nullptr;
    QComboBox* m_AChannelCombox = nullptr;
    QComboBox* m_ABitRateCombox = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_defaultBtn = nullptr;
    QPushButton* m_BitBtn3 = nullptr;
};

}  // namespace kesto::ui
