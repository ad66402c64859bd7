// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "joblist/job_list.h"

#include <QString>
#include <QStringList>

namespace kesto::profiles {

// Positions of the quality box.
enum QualityLevel { QualityHigh = 0, QualityNormal = 1, QualityLow = 2 };

// "High", "Normal" or "Low".
QString qualityLevelName(QualityLevel level);

// The profile key of a quality position: "ABRH" for 0, "ABRN" for 1, "ABRL" for any other.
QString qualityKeyFor(int qualityPosition);

// A profile chosen in the profile box: every target job takes the profile's name, extension and
// audio settings (bit rate by qualityPosition), and a new output path from its source name in the
// destination folder (ensured first, so destinationText may change); then applyQuality.
// No target job: nothing changes. A target job being converted keeps all of it: its row is given
// (else -1), for the caller to say so.
int applyProfile(int position, const QString& name, int qualityPosition, QString& destinationText,
                 joblist::JobList& jobs, const QStringList& profiles, const app::WorkspacePaths& paths);

// A quality level chosen: every target job takes the level's bit rate from the profile named
// profileName (the profile box's text, found in profiles by name), "128 kbps" when missing. Gives
// the row of a target job being converted, which keeps its bit rate, else -1.
int applyQuality(int qualityPosition, const QString& profileName, joblist::JobList& jobs,
                 const QStringList& profiles, const app::WorkspacePaths& paths);

// The level a bit rate shows under a profile, against the profile's ABRN ("128 kbps" when missing):
// greater High, smaller Low, equal Normal. Throws app::ConversionError when either text has no
// whole number before the blank in front of its first "kbps".
QualityLevel qualityLevelFor(const QString& bitRateText, const QString& profileName, const QStringList& profiles,
                             const app::WorkspacePaths& paths);

}  // namespace kesto::profiles
