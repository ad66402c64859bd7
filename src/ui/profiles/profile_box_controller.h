// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

namespace kesto::ui {

class MainWindow;

// The profile box and the quality box: a choice by the user goes to the target jobs at once; a
// chosen job shows its own profile and level in them.
class ProfileBoxController : public QObject {
    Q_OBJECT
public:
    explicit ProfileBoxController(MainWindow& window);

    // The profile list as the profile box holds it.
    QStringList profileNames() const;

    void profileBoxSelect(int position);
    void AQualityBtnSelect(int position);

    // The profile box selects the job's profile (none when it is no longer listed) and the quality
    // box the level of the job's bit rate. Changes no job; throws app::ConversionError for a bit
    // rate with no number in front of "kbps".
    void showJobProfile(int row);

private:
    // A choice left the job being converted (at row, or none for -1) as it was: the user is told why.
    void sayKeptWhileConverting(int row);

    MainWindow& m_window;
};

}  // namespace kesto::ui
