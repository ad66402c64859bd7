// SPDX-License-Identifier: GPL-3.0-or-later
// Freeform items spliced into a finished MP4: ffprobe reads them beside the tags already there, and
// the audio decodes to the same samples, also where the moov comes first and the media data moves.
#include "media_facts.h"
#include "tool_process.h"

#include "copy/mp4_freeform.h"

#include <gtest/gtest.h>

using namespace kesto::decoder;
using namespace kesto::test;

namespace {

// The audio as decoded by the ffmpeg program, which stops at the first error.
std::string decodedSamples(const std::string& path)
{
    const std::string samples = path + ".f32";
    const ToolRun run = makeMedia({"-xerror", "-i", path, "-map", "0:a", "-f", "f32le", samples});
    EXPECT_TRUE(run.exitedWith(0)) << run.output;
    return readFile(samples);
}

}  // namespace

TEST(Mp4Freeform, ItemsReadBackAndTheAudioStays)
{
    MediaFolder media;
    const std::string plain = media.file("plain.m4a");
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=5", "-c:a", "aac",
                           "-b:a", "128k", plain})
                    .exitedWith(0));
    struct Case {
        const char* name;
        std::vector<std::string> remux;  // ffmpeg's options for the file tagged
    };
    for (const Case& row : {Case{"moov last, no udta", {"-fflags", "+bitexact"}},
                            Case{"moov first, tags already", {"-metadata", "title=Talk", "-movflags", "+faststart"}}}) {
        SCOPED_TRACE(row.name);
        const std::string path = media.file("tagged.m4a");
        std::vector<std::string> arguments{"-i", plain, "-c", "copy"};
        arguments.insert(arguments.end(), row.remux.begin(), row.remux.end());
        arguments.push_back(path);
        ASSERT_TRUE(makeMedia(arguments).exitedWith(0));
        const std::string before = decodedSamples(path);

        ASSERT_FALSE(addFreeformItems(path, {{"replaygain_track_gain", "-3.52 dB"}, {"replaygain_track_peak", "0.988547"}}));
        const ToolRun probe = runTool("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of",
                                                           "default=noprint_wrappers=1", path});
        EXPECT_NE(probe.output.find("TAG:replaygain_track_gain=-3.52 dB"), std::string::npos) << probe.output;
        EXPECT_NE(probe.output.find("TAG:replaygain_track_peak=0.988547"), std::string::npos) << probe.output;
        if (row.remux[1] == "title=Talk") {
            EXPECT_NE(probe.output.find("TAG:title=Talk"), std::string::npos) << probe.output;
        }
        EXPECT_FALSE(before.empty());
        EXPECT_TRUE(decodedSamples(path) == before) << "the audio changed";
    }
}
