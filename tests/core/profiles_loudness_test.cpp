// SPDX-License-Identifier: GPL-3.0-or-later
// A profile's Loudness key: the jobs that take the profile are normalised to it; without it (or with
// a value that is no level) they keep the volume.
#include "joblist/job_list.h"
#include "profiles/profile_selection.h"
#include "profiles/profile_store.h"

#include "core/profiles_workspace.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kesto;
using namespace kesto::profiles;

TEST(ProfileLoudness, TheProfilesKeyReachesItsJobs)
{
    ProfilesWorkspace ws;
    ProfilesWorkspace::writeFile(ws.paths.userProfileListFile, "[Talk (*.mp3)]\r\nLoudness=-16\r\n"
                                                               "[Quiet (*.mp3)]\r\nLoudness= -23.5 \r\n"
                                                               "[Plain (*.mp3)]\r\nABRN=128 kbps\r\n"
                                                               "[Odd (*.mp3)]\r\nLoudness=loud\r\n"
                                                               "[Far (*.mp3)]\r\nLoudness=-80\r\n");
    const QStringList profiles = listProfiles(ws.paths);
    QString destination = ws.path(QStringLiteral("out"));
    QDir().mkpath(destination);
    joblist::JobList jobs;
    joblist::Job job;
    job.caption = QStringLiteral("talk.flv");
    job.record.sourcePath = QStringLiteral("/media/talk.flv");
    jobs.addJob(job);
    jobs.select(0);

    const struct {
        const char* profile;
        std::optional<double> loudness;
    } cases[] = {{"Talk (*.mp3)", -16.0}, {"Plain (*.mp3)", std::nullopt}, {"Quiet (*.mp3)", -23.5},
                 {"Odd (*.mp3)", std::nullopt}, {"Far (*.mp3)", std::nullopt}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.profile);
        const QString name = QString::fromLatin1(row.profile);
        applyProfile(profilePosition(profiles, name), name, 1, destination, jobs, profiles, ws.paths);
        EXPECT_EQ(jobs.record(0).profileName(), name);
        EXPECT_EQ(jobs.record(0).loudness, row.loudness);
    }
}

// Saving a profile over one of the same name takes the job's loudness, none included: a job without
// one leaves no earlier level behind to normalise the next jobs.
TEST(ProfileLoudness, SavingOverAProfileTakesTheJobsLoudnessOrNone)
{
    ProfilesWorkspace ws;
    const QString profile = QStringLiteral("Talk (*.mp3)");
    const struct {
        std::optional<double> saved;
    } saves[] = {{-16.0}, {std::nullopt}, {-23.0}, {std::nullopt}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.saved ? *save.saved : 0.0);
        ASSERT_TRUE(saveUserProfile(QStringLiteral("Talk"), defaultProfileName(), 0, defaultLibrarySelectors(),
                                    ws.paths, nullptr, 1, save.saved));
        EXPECT_EQ(profileLoudness(ws.paths.userProfileListFile, profile), save.saved);
    }
}
