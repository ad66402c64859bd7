// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "failure.h"

#include <vector>

namespace kesto::decoder {

// Resamples and remixes decoded audio into the encoder's rate, layout and sample format, applies the
// volume and queues the result for the encoder. Follows the source when its format changes midway.
class SampleConverter {
public:
    SampleConverter() = default;
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    Status configure(const AVCodecContext* encoder, int volume);

    // Converts `count` samples of `frame` from sample `offset` on.
    Status push(const AVFrame* frame, int offset, int count);
    // Hands out what the resampler still holds (its filter delay); the end of the input.
    Status drain();

    AVAudioFifo* queue() { return m_queue.get(); }

private:
    Status useInput(const AVFrame* frame);
    Status convert(const uint8_t* const* input, int count);
    // Appends `count` samples in the encoder's format to the queue.
    Status enqueue(uint8_t** planes, int count);
    Status reserve(int samples);
    void releaseScratch();

    AVChannelLayout m_outLayout{};
    AVSampleFormat m_outFormat = AV_SAMPLE_FMT_NONE;
    int m_outRate = 0;
    int m_volume = 100;

    ResamplerPtr m_resampler;
    AVChannelLayout m_inLayout{};
    AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inRate = 0;

    FifoPtr m_queue;
    std::vector<uint8_t*> m_scratch;
    int m_scratchSamples = 0;
};

}  // namespace kesto::decoder
