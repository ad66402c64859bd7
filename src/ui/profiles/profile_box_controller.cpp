// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/profile_box_controller.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "joblist/job_list.h"
#include "profiles/profile_selection.h"

#include <QComboBox>
#include <QLineEdit>

namespace kesto::ui {

// Carries choices between the two selector boxes and the job list, in both directions. A user's
// choice goes to the jobs through applyProfile or applyQuality, and the row they return decides
// whether a notice about a job being converted appears. showJobProfile goes the other way, and
// since only activated() is connected, setting the boxes there does not feed back into the jobs.
ProfileBoxController::ProfileBoxController(MainWindow& window) : QObject(&window), m_window(window)
{
    const MainWindowControls& c = window.controls();
    // activated() is the user's choice only; the program setting an item calls nothing.
    connect(c.profileBox, &QComboBox::activated, this, &ProfileBoxController::profileBoxSelect);
    connect(c.AQualityBtn, &QComboBox::activated, this, &ProfileBoxController::AQualityBtnSelect);
}

QStringList ProfileBoxController::profileNames() const
{
    const QComboBox* box = m_window.controls().profileBox;
    QStringList names;
    names.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

void ProfileBoxController::profileBoxSelect(int position)
{
    const MainWindowControls& c = m_window.controls();
    // A copy for applyProfile to work on. Comparing it with the box afterwards avoids a needless
    // setText, which would reset the caret and the selection.
    QString destination = c.pathdir->text();
    const int kept = profiles::applyProfile(position, c.profileBox->itemText(position), c.AQualityBtn->currentIndex(),
                                            destination, m_window.jobList(), profileNames(), m_window.paths());
    if (destination != c.pathdir->text())
        c.pathdir->setText(destination);
    sayKeptWhileConverting(kept);
}

void ProfileBoxController::AQualityBtnSelect(int position)
{
    sayKeptWhileConverting(profiles::applyQuality(position, m_window.controls().profileBox->currentText(),
                                                  m_window.jobList(), profileNames(), m_window.paths()));
}

void ProfileBoxController::sayKeptWhileConverting(int row)
{
    if (row >= 0)
        showRefusal(&m_window, joblist::keptWhileConvertingNotice(m_window.jobList().job(row).caption));
}

void ProfileBoxController::showJobProfile(int row)
{
    const MainWindowControls& c = m_window.controls();
    const joblist::JobRecord& job = m_window.jobList().record(row);
    // findText returns -1 for a name that is not listed, which clears the selection. This must
    // come before the level is worked out, because that reads the box's current text.
    c.profileBox->setCurrentIndex(c.profileBox->findText(job.profileName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // If this throws, the profile box already shows the job's profile while the quality box keeps
    // its former level.
    const profiles::QualityLevel level =
        profiles::qualityLevelFor(job.bitRateText(), c.profileBox->currentText(), profileNames(), m_window.paths());
    c.AQualityBtn->setCurrentIndex(level);
}

}  // namespace kesto::ui
