// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/time_text.h"
#include "joblist/job_list.h"
#include "profiles/profile_selection.h"
#include "profiles/profile_store.h"

#include "core/profiles_workspace.h"

#include <gtest/gtest.h>

using namespace kesto;
using namespace kesto::profiles;

namespace {

// Checks how a profile and a quality level are applied to the rows of a job list, and how a
// quality level is worked out again from a bit rate text. The fixture writes a user profile list
// into a temporary workspace and reads it back into `profiles`; the job tests then add rows, apply
// a profile and compare one-line summaries of the rows. Position 0 is the default profile kept in
// config.ini, and the positions after it follow the user list, so the position and the name handed
// to applyProfile have to belong together.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The test framework builds a new fixture object for every test, so no job, selection or profile
// file carries over from one test to the next.
class ProfileSelection : public ::testing::Test {
protected:
    ProfilesWorkspace ws;
    joblist::JobList jobs;
    // applyProfile can change this: when the folder does not exist, it is expected to hold the
    // user data directory afterwards.
    QString destination;
    QStringList profiles;

    void SetUp() override
    {
        destination = ws.path(q("out"));
        // The folder has to exist, or applyProfile would replace the destination and the expected
        // output paths would no longer match.
        QDir().mkpath(destination);
        // The three rates of Voice differ so that a result shows which key was read: ABRH 96, ABRN
        // 64, ABRL 32. Broken has an ABRN key with no value, which is not the same as a missing
        // key, as that would give the default of 128 kbps.
        ProfilesWorkspace::writeFile(ws.paths.userProfileListFile, "[Voice (*.ogg)]\r\n"
                                                                   "ABRH=96 kbps\r\n"
                                                                   "ABRN=64 kbps\r\n"
                                                                   "ABRL=32 kbps\r\n"
                                                                   "AudioCodec=vorbis\r\n"
                                                                   "AC=1 Channel Mono\r\n"
                                                                   "ASR=22050 Hz\r\n"
                                                                   "StreamCopy=0\r\n"
                                                                   "[Broken (*.mp3)]\r\n"
                                                                   "ABRN=\r\n");
        profiles = listProfiles(ws.paths);
        // The default profile plus the two sections above. A fatal failure here keeps the test
        // body from running with wrong positions.
        ASSERT_EQ(profiles.size(), 3);
    }

    // The file name is cut at the first dot, so "clip.name.flv" starts out as "clip.mp3". The
    // other settings are those of the default profile and differ from Voice, which makes an
    // unwanted change visible.
    void addJob(const QString& caption)
    {
        joblist::Job job;
        job.caption = caption;
        job.destination = caption.section(u'.', 0, 0) + q(".mp3");
        job.status = joblist::statusReady();
        job.record.sourcePath = q("/media/") + caption;
        job.record.setProfileName(defaultProfileName());
        job.record.setOutputExtension(q(".mp3"));
        job.record.setSampleRateText(q("44100 Hz"));
        job.record.setChannelsText(q("2 Channels Stereo"));
        job.record.setEncoder(q("mp3"));
        job.record.setBitRateText(q("128 kbps"));
        job.record.setOutputPath(destination + u'/' + job.destination);
        jobs.addJob(job);
    }

    // What a job shows of its profile, in one line for comparison.
    QString settingsOf(int row) const
    {
        const joblist::JobRecord& r = jobs.job(row).record;
        // The stream copy flag is not part of this text, so a test that depends on it has to check
        // it separately.
        return QStringList{r.profileName(), r.outputExtension(), r.encoder(), r.channelsText(), r.sampleRateText(),
                           r.bitRateText(), r.outputPath(), jobs.job(row).destination}
            .join(u'|');
    }
};

}  // namespace

TEST_F(ProfileSelection, SelectedJobsTakeTheProfileInListOrder)
{
    // The first and last captions differ only in their extension, so both jobs ask for the same
    // output name.
    for (const char* caption : {"song.flv", "talk.flv", "song.mp4"})
        addJob(q(caption));
    jobs.select(0);
    // Passing false keeps row 0 selected; the expectations below need rows 0 and 2 to change
    // together.
    jobs.select(2, false);
    const QString untouched = settingsOf(1);
    // With song.ogg already on disk, the new output name has to become song(new).ogg.
    ProfilesWorkspace::writeFile(destination + q("/song.ogg"), "taken");

    applyProfile(1, q("Voice (*.ogg)"), QualityLow, destination, jobs, profiles, ws.paths);

    // Both sources are named song: each name is checked against existing files only, so both get the same path.
    const QString expected = q("Voice (*.ogg)|.ogg|vorbis|1 Channel Mono|22050 Hz|32 kbps|") + destination
        + q("/song(new).ogg|song(new).ogg");
    EXPECT_EQ(settingsOf(0), expected);
    EXPECT_EQ(settingsOf(2), expected);
    EXPECT_EQ(settingsOf(1), untouched);
    EXPECT_FALSE(jobs.job(0).record.streamCopy) << "the profile turns copying off";
    EXPECT_TRUE(jobs.job(1).record.streamCopy);

    // Voice has turned copying off, so this shows that the flag is set anew from each applied
    // profile and does not stay off.
    applyProfile(0, defaultProfileName(), QualityLow, destination, jobs, profiles, ws.paths);
    EXPECT_TRUE(jobs.job(0).record.streamCopy) << "the default profile has no such key";
    applyProfile(1, q("Voice (*.ogg)"), QualityLow, destination, jobs, profiles, ws.paths);

    // The name differs in letter case from the listed one and still finds Voice. The selected rows
    // go from 32 to 96 kbps, while row 1 keeps 128.
    applyQuality(QualityHigh, q("voice (*.OGG)"), jobs, profiles, ws.paths);
    EXPECT_EQ(jobs.job(0).record.bitRateText(), q("96 kbps"));
    EXPECT_EQ(jobs.job(2).record.bitRateText(), q("96 kbps"));
    EXPECT_EQ(jobs.job(1).record.bitRateText(), q("128 kbps"));
}

// With two jobs there is no telling which one is meant, so neither call may pick a row by itself.
TEST_F(ProfileSelection, TwoJobsNoneSelectedChangeNothing)
{
    addJob(q("a.flv"));
    addJob(q("b.flv"));
    const QString before0 = settingsOf(0);
    const QString before1 = settingsOf(1);
    applyProfile(1, q("Voice (*.ogg)"), QualityNormal, destination, jobs, profiles, ws.paths);
    applyQuality(QualityLow, q("Voice (*.ogg)"), jobs, profiles, ws.paths);
    EXPECT_EQ(settingsOf(0), before0);
    EXPECT_EQ(settingsOf(1), before1);
    EXPECT_TRUE(jobs.selectedRows().empty());
}

// A single job needs no selection beforehand and is left selected. Only the last extension is
// replaced, so "clip.name.flv" becomes "clip.name.ogg".
TEST_F(ProfileSelection, OnlyJobIsSelectedAndTakesTheProfile)
{
    addJob(q("clip.name.flv"));
    applyProfile(1, q("Voice (*.ogg)"), QualityNormal, destination, jobs, profiles, ws.paths);
    EXPECT_EQ(jobs.selectedRows(), std::vector<int>{0});
    EXPECT_EQ(settingsOf(0), q("Voice (*.ogg)|.ogg|vorbis|1 Channel Mono|22050 Hz|64 kbps|") + destination
                                 + q("/clip.name.ogg|clip.name.ogg"));
}

TEST_F(ProfileSelection, DefaultProfileWithoutKeysGivesTheDefaultsAndAMissingFolderGivesWay)
{
    // This replaces the shipped config.ini with a section that has only a codec, so the bit rate,
    // channels and sample rate must come from the built-in defaults.
    ProfilesWorkspace::writeFile(ws.paths.mainSettingsFile, "[MP3 - MPEG Layer-3(*.mp3)]\r\nAudioCodec=mp3\r\n");
    addJob(q("noext"));
    // This folder is never created.
    destination = ws.path(q("gone"));
    applyProfile(0, defaultProfileName(), QualityHigh, destination, jobs, profiles, ws.paths);
    EXPECT_EQ(destination, ws.paths.userDataDirectory);
    EXPECT_EQ(settingsOf(0), defaultProfileName() + q("|.mp3|mp3|2 Channels Stereo|44100 Hz|128 kbps|")
                                 + ws.paths.userDataDirectory + q("/noext.mp3|noext.mp3"));
}

// A rate above the profile's ABRN is High, below it Low and equal to it Normal. So 96 kbps is Low
// against 128 but High against Voice with its 64.
TEST_F(ProfileSelection, QualityLevelAgainstTheProfilesNormalBitRate)
{
    const struct {
        const char* bitRate;
        const char* profile;
        QualityLevel level;
    } cases[] = {
        {"160 kbps", "MP3 - MPEG Layer-3(*.mp3)", QualityHigh},  // shipped ABRN is 128 kbps
        {"96 kbps", "MP3 - MPEG Layer-3(*.mp3)", QualityLow},
        {"128 kbps", "mp3 - mpeg layer-3(*.MP3)", QualityNormal},
        {"64 kbps", "Voice (*.ogg)", QualityNormal},
        {"96 kbps", "Voice (*.ogg)", QualityHigh},
        {"128 kbps", "Not listed (*.mp3)", QualityNormal},  // config.ini, no such section: 128 kbps
    };
    for (const auto& c : cases)
        EXPECT_EQ(qualityLevelFor(q(c.bitRate), q(c.profile), profiles, ws.paths), c.level) << c.bitRate << c.profile;
    EXPECT_EQ(qualityLevelName(QualityHigh), q("High"));
    EXPECT_EQ(qualityLevelName(QualityNormal), q("Normal"));
    EXPECT_EQ(qualityLevelName(QualityLow), q("Low"));
}

TEST_F(ProfileSelection, QualityLevelOfATextWithoutNumberIsAConversionError)
{
    // A number without a unit and a text with two numbers are refused as well, not only texts
    // without digits.
    for (const char* bitRate : {"", "kbps", "fast kbps", "128", "1 2 kbps"})
        EXPECT_THROW(qualityLevelFor(q(bitRate), defaultProfileName(), profiles, ws.paths), app::ConversionError)
            << bitRate;
    // The profile's own ABRN is present but empty.
    EXPECT_THROW(qualityLevelFor(q("128 kbps"), q("Broken (*.mp3)"), profiles, ws.paths), app::ConversionError);
}
