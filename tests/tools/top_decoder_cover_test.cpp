// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder and the source's cover picture: a JPEG or PNG reaches the output as it is, whatever the
// source called it; bytes that are neither are left out, the log says so, and the output decodes
// cleanly, copied or re-encoded.
#include "media_facts.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace kesto::test;

namespace {

const std::string kLeftOut = "cover left out: not a JPEG or PNG picture";

// What a decoder says about every stream of the file: nothing when it decodes without an error.
std::string decoderComplaints(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map", "0", "-f", "null", "-"});
    return run.exitedWith(0) ? run.output : "exit " + std::to_string(run.exitCode) + ": " + run.output;
}

// The codecs of the file's attached pictures, in stream order ("mjpeg", "png").
std::vector<std::string> pictureCodecs(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/ffprobe", {"-v", "error", "-show_entries",
                                                     "stream=codec_name:stream_disposition=attached_pic", "-of",
                                                     "compact=p=0:nk=1", path});
    std::vector<std::string> codecs;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // codec|attached_pic
        if (line.size() > 2 && line.ends_with("|1")) {
            codecs.push_back(line.substr(0, line.size() - 2));
        }
    }
    return codecs;
}

// The kind of picture the output's container says it holds: the MIME type of an ID3 APIC frame, the
// data type of an MP4 covr atom (13 JPEG, 14 PNG).
std::string declaredKind(const std::string& path)
{
    const std::string bytes = readFile(path);
    const auto covr = bytes.find("covr");
    if (covr != std::string::npos && covr + 16 <= bytes.size() && bytes.compare(covr + 8, 4, "data") == 0) {
        const int type = static_cast<unsigned char>(bytes[covr + 15]);
        return type == 13 ? "image/jpeg" : type == 14 ? "image/png" : "type " + std::to_string(type);
    }
    const auto apic = bytes.find("APIC");
    if (apic != std::string::npos && apic + 11 < bytes.size()) {
        const std::string mime = bytes.substr(apic + 11, bytes.find('\0', apic + 11) - apic - 11);
        return mime;
    }
    return "";
}

class TopDecoderCover : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        const auto make = [](std::vector<std::string> arguments) {
            const ToolRun run = makeMedia(arguments);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        };
        const std::string tone = "sine=frequency=440:duration=2";
        make({"-f", "lavfi", "-i", tone, "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", file("audio.mp3")});
        make({"-f", "lavfi", "-i", tone, "-ac", "2", "-c:a", "aac", "-b:a", "128k", file("audio.mp4")});
        make({"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", file("cover.jpg")});
        make({"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", file("cover.png")});
        for (const std::string picture : {"jpg", "png"}) {
            withCover(picture, picture == "jpg" ? "image/jpeg" : "image/png");
        }
        // A PNG that the MKV calls a JPEG.
        make({"-i", file("audio.mp3"), "-c", "copy", "-attach", file("cover.png"), "-metadata:s:t", "mimetype=image/jpeg",
              file("misnamed-png.mkv")});

        // The JPEG's bytes in each file overwritten in place, so that every container's structure
        // stays as it was: random bytes, a JPEG start followed by random bytes, a PNG signature so.
        const std::string jpeg = readFile(file("cover.jpg"));
        std::mt19937 generator(27);
        std::string random(jpeg.size(), '\0');
        for (char& byte : random) {
            byte = static_cast<char>(generator() & 0xff);
        }
        const std::map<std::string, std::string> fakes {
            {"random", random},
            {"jpeg-start", std::string("\xff\xd8\xff\xe0", 4) + random.substr(4)},
            {"png-start", std::string("\x89PNG\r\n\x1a\n", 8) + random.substr(8)},
        };
        for (const std::string container : {"mkv", "mp3", "mp4"}) {
            const std::string real = readFile(file("jpg-cover." + container));
            const auto at = real.find(jpeg);
            ASSERT_NE(at, std::string::npos) << container;
            for (const auto& [name, bytes] : fakes) {
                std::string fake = real;
                fake.replace(at, bytes.size(), bytes);
                writeFile(file(name + "-cover." + container), fake);
            }
        }
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    // The picture as an MKV attachment, an ID3 APIC of an MP3 and an MP4 covr.
    static void withCover(const std::string& picture, const std::string& mimeType)
    {
        const std::string cover = file("cover." + picture);
        const std::vector<std::vector<std::string>> commands {
            {"-i", file("audio.mp3"), "-c", "copy", "-attach", cover, "-metadata:s:t", "mimetype=" + mimeType,
             file(picture + "-cover.mkv")},
            {"-i", file("audio.mp3"), "-i", cover, "-map", "0:a", "-map", "1", "-c", "copy", "-id3v2_version", "3",
             "-disposition:v", "attached_pic", file(picture + "-cover.mp3")},
            {"-i", file("audio.mp4"), "-i", cover, "-map", "0:a", "-map", "1", "-c", "copy", "-disposition:v",
             "attached_pic", file(picture + "-cover.mp4")},
        };
        for (const auto& command : commands) {
            const ToolRun run = makeMedia(command);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        }
    }

    static std::string file(const std::string& name) { return s_media->file(name); }

    // To MP3 and M4A, each once as a copy of the audio where the source allows it and once re-encoded.
    static std::vector<std::pair<std::string, std::vector<std::string>>> outputs()
    {
        return {{".mp3", {"-acodec", "libmp3lame", "-ab", "128k"}},
                {".mp3", {"-acodec", "libmp3lame", "-ab", "128k", "-copy", "never"}},
                {".m4a", {"-acodec", "aac", "-ab", "128k"}},
                {".m4a", {"-acodec", "aac", "-ab", "128k", "-copy", "never"}}};
    }

    static ToolRun convert(const std::string& source, const std::string& output, const std::vector<std::string>& settings)
    {
        std::vector<std::string> arguments {"-y", "-i", file(source)};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        arguments.push_back(output);
        return runDecoder(arguments);
    }

    static MediaFolder* s_media;
};

MediaFolder* TopDecoderCover::s_media = nullptr;

TEST_F(TopDecoderCover, JpegAndPngReachTheOutputAsTheyAre)
{
    struct Case {
        std::string source;
        std::string picture;  // the cover's own file
        std::string codec;
        std::string kind;
    };
    const std::vector<Case> cases {
        {"jpg-cover.mkv", "cover.jpg", "mjpeg", "image/jpeg"}, {"jpg-cover.mp3", "cover.jpg", "mjpeg", "image/jpeg"},
        {"jpg-cover.mp4", "cover.jpg", "mjpeg", "image/jpeg"}, {"png-cover.mkv", "cover.png", "png", "image/png"},
        {"png-cover.mp3", "cover.png", "png", "image/png"},    {"png-cover.mp4", "cover.png", "png", "image/png"},
        {"misnamed-png.mkv", "cover.png", "png", "image/png"},
    };
    for (const Case& row : cases) {
        for (const auto& [extension, settings] : outputs()) {
            SCOPED_TRACE(row.source + " to " + extension + (settings.back() == "never" ? ", re-encoded" : ""));
            const std::string output = file("out" + extension);
            const ToolRun run = convert(row.source, output, settings);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
            EXPECT_EQ(run.output.find(kLeftOut), std::string::npos) << run.output;
            EXPECT_EQ(pictureCodecs(output), std::vector<std::string> {row.codec});
            EXPECT_EQ(declaredKind(output), row.kind);
            EXPECT_NE(readFile(output).find(readFile(file(row.picture))), std::string::npos) << "the picture's bytes";
            EXPECT_EQ(decoderComplaints(output), "");
        }
    }
}

TEST_F(TopDecoderCover, BytesThatAreNoPictureAreLeftOut)
{
    for (const std::string fake : {"random", "jpeg-start", "png-start"}) {
        for (const std::string container : {"mkv", "mp3", "mp4"}) {
            const std::string source = fake + "-cover." + container;
            ASSERT_EQ(pictureCodecs(file(source)).size(), 1u) << "the source offers it";
            for (const auto& [extension, settings] : outputs()) {
                SCOPED_TRACE(source + " to " + extension + (settings.back() == "never" ? ", re-encoded" : ""));
                const std::string output = file("out" + extension);
                const ToolRun run = convert(source, output, settings);
                ASSERT_TRUE(run.exitedWith(0)) << run.output;
                EXPECT_NE(run.output.find("  " + kLeftOut + "\n"), std::string::npos) << run.output;
                EXPECT_EQ(pictureCodecs(output), std::vector<std::string> {});
                EXPECT_EQ(decoderComplaints(output), "");
                EXPECT_TRUE(inspectMedia(output).frames() > 0);
            }
        }
    }
}

}  // namespace
