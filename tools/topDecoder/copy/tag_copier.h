// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <string>
#include <utility>
#include <vector>

struct AVDictionary;
struct AVFormatContext;

namespace kesto::decoder {

// Carries the source's user tags (title, artist, album, album artist, date, genre, track, comment)
// and its cover picture into the output, in the output container's own form; a picture only when
// its bytes are a JPEG or PNG. Nothing else of the source's metadata (encoder strings, a container's
// technical fields) is carried, and every text reaches the output as valid UTF-8.
class TagCopier {
public:
    // What the command line asks of every output: tags set over the source's (-tag), and the ID3v2
    // version of an MP3's tags (3 or 4).
    static void setRequested(std::vector<std::pair<std::string, std::string>> tags, int id3Version);

    // The muxer's options for the output's header (the ID3v2 version of an MP3); the caller frees them.
    static AVDictionary* headerOptions(const AVFormatContext* output);

    // Before the output's header: sets its tags and, where the container keeps pictures (MP3, MP4,
    // FLAC), adds the cover's picture stream.
    void prepare(const AVFormatContext* source, AVFormatContext* output);

    // After the output's header: writes the cover picture, if prepare() added its stream.
    Status writeCover(AVFormatContext* output);

    // For the log, after prepare(): what became of a cover that was not copied; empty when there
    // was none to leave out.
    std::string note() const;

private:
    const AVFormatContext* m_source = nullptr;
    int m_sourceCover = -1;  // the source's picture stream
    int m_outputCover = -1;  // the output's
    bool m_coverLeftOut = false;  // the source's pictures are none of them a JPEG or PNG
};

}  // namespace kesto::decoder
