// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "copy/tag_copier.h"
#include "failure.h"
#include "options.h"
#include "pipeline/frame_recycler.h"

#include <string>

namespace kesto::decoder {

// Encodes the converted audio and muxes it into the container the output name calls for.
class AudioWriter {
public:
    AudioWriter();
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // Picks the container from the output name and the encoder from -acodec (or the container's
    // default) and opens the encoder with the asked channels, rate and bit rate, defaulting to the source's.
    Status openEncoder(const Options& options, const AVCodecContext* source);
    const AVCodecContext* encoder() const { return m_encoder.get(); }

    // Starts the file at `path`, carrying the source's tags and cover over.
    Status openOutput(const std::string& path, const AVFormatContext* source);
    const AVFormatContext* context() const { return m_output.get(); }
    // For the log, once the file is started: what became of a cover that was not copied, or "".
    std::string coverNote() const { return m_tags.note(); }

    // On the decoding side: the next whole encoder frame from the converted audio, or the rest when
    // `last`; null when there is not enough yet.
    Status cutFrame(AVAudioFifo* queue, bool last, FramePtr& frame);

    // On the encoding side: encodes and writes one frame.
    Status encode(const AVFrame* frame);
    // Writes a packet encoded elsewhere with the same settings, its times in the encoder's time base.
    Status writePacket(AVPacket* packet);
    // How much of the audio the packets written so far hold, for the progress.
    void setSamplesWritten(int64_t samples) { m_samplesEncoded = samples; }

    // Flushes the encoder (unless its packets came from elsewhere), writes the trailer and closes the file.
    Status finish(bool flushEncoder = true);

    double secondsWritten() const;
    int64_t fileBytes() const;
    int64_t audioBytes() const { return m_audioBytes; }

private:
    Status chooseFormat(const Options& options);
    Status chooseEncoder(const Options& options);
    Status chooseLayout(const Options& options, const AVCodecContext* source, AVChannelLayout& layout) const;
    Status chooseRate(const Options& options, const AVCodecContext* source, int& rate) const;
    AVSampleFormat chooseSampleFormat(const AVCodecContext* source) const;
    void applyQuality(const Options& options);
    Status encodeFrame(const AVFrame* frame);

    FrameRecycler m_recycler;  // first, so that it outlives the frames it made
    const AVOutputFormat* m_format = nullptr;
    const AVCodec* m_codec = nullptr;
    CodecContextPtr m_encoder;
    OutputContextPtr m_output;
    AVStream* m_stream = nullptr;
    PacketPtr m_packet;
    TagCopier m_tags;
    // What the encoder's frames look like, copied once it is open: the decoding thread cuts frames
    // from these and never touches the encoder, which the encoding thread is using.
    int m_frameSamples = 0;
    AVSampleFormat m_frameFormat = AV_SAMPLE_FMT_NONE;
    int m_frameRate = 0;
    AVChannelLayout m_frameLayout{};
    int64_t m_samplesCut = 0;      // decoding side
    int64_t m_samplesEncoded = 0;  // encoding side
    int64_t m_audioBytes = 0;
    int64_t m_finalBytes = -1;
};

// Writes the trailer, flushes and closes the output file, noting its final size.
Status closeMuxer(AVFormatContext* output, int64_t& finalBytes);

}  // namespace kesto::decoder
