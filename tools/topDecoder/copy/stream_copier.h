// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "console.h"
#include "copy/copy_selector.h"
#include "copy/tag_copier.h"
#include "options.h"
#include "pipeline/output_file.h"
#include "pipeline/source_reader.h"
#include "pipeline/span_cutter.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesto::decoder {

// The audio of the source as it is, without decoding and encoding, when it already is what the
// command line asks for: the same codec (MP3 or AAC) in a container that holds it, the same rate and
// channels, a constant bit rate equal to the asked one, and the volume unchanged.
class StreamCopier {
public:
    // file is the conversion's output (with the reservation it may have adopted), shared with the
    // re-encoding way so that a copy replaces the same file and no other.
    StreamCopier(const Options& options, Console& console, SourceReader& reader, SpanCutter& cutter, OutputFile& file,
                 AVIOInterruptCB interrupt);

    // Looks at the asked settings and reads the span's packets once to see whether they can be copied.
    Status decide(bool& copying);
    // Why the audio is re-encoded, when it is.
    const std::string& reason() const { return m_reason; }

    // Tags written beside the source's, such as the ReplayGain ones; before copySpan().
    void addTag(const std::string& key, const std::string& value) { m_extraTags.emplace_back(key, value); }
    // Prints the output block and copies the span into the temporary file.
    Status copySpan();
    // Writes the trailer, gives the file its name and prints the summary.
    Status finish();

private:
    std::optional<std::string> refusal() const;
    Status scan(bool& copyable);
    Status openOutput(const CopySelector& selector);
    Status writeReady(CopySelector& selector, bool last);
    double secondsWritten() const;
    int64_t fileBytes() const;

    const Options& m_options;
    Console& m_console;
    SourceReader& m_reader;
    SpanCutter& m_cutter;
    AVIOInterruptCB m_interrupt;
    std::string m_reason;
    const AVOutputFormat* m_format = nullptr;
    int m_leadIn = 0;  // from the scan; the copy must come to the same
    int m_trailing = 0;

    OutputFile& m_file;
    OutputContextPtr m_output;
    TagCopier m_tags;
    std::vector<std::pair<std::string, std::string>> m_extraTags;
    int64_t m_samplesWritten = 0;  // in the output, lead-in included
    int64_t m_audioBytes = 0;
    int64_t m_finalBytes = -1;
};

}  // namespace kesto::decoder
