// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/loudness_trial.h"

#include "loudness/loudness_gain.h"
#include "loudness/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace kesto::decoder {
namespace {

// Finds how far a lossy encode moves the loudness, on an excerpt of the audio. The constructor
// lays out where the stretches of the excerpt lie, keep() copies the frames that start in them,
// and append() joins what the trials of consecutive parts kept. measureShift() then splits the
// copies into shares at stretch starts, and each share runs through its own encoder, decoder and
// two meters on its own thread. The shift comes from the loudness of all shares together, so
// keeping and appending have to be finished before it is called.
constexpr double kStretchSeconds = 5;
constexpr double kShortestExcerpt = 10;
constexpr double kLongestExcerpt = 30;

struct CodecPair {
    CodecContextPtr encoder;
    CodecContextPtr decoder;
};

// Opens the encoder with the model's settings, then a decoder for its output. The order matters:
// an encoder fills in its extradata while it opens, and the decoder needs that before its own
// opening. An empty Status means success.
Status openPair(const AVCodecContext* model, CodecPair& pair)
{
    // A fresh context for each pair, as the model is only read here and several threads may open
    // pairs from it at once.
    pair.encoder.reset(avcodec_alloc_context3(model->codec));
    if (!pair.encoder) {
        return fail("measure the encoded loudness", errorText(AVERROR(ENOMEM)));
    }
    AVCodecContext* encoder = pair.encoder.get();
    encoder->sample_fmt = model->sample_fmt;
    encoder->sample_rate = model->sample_rate;
    encoder->time_base = model->time_base;
    encoder->bit_rate = model->bit_rate;
    encoder->compression_level = model->compression_level;
    encoder->flags = model->flags;
    encoder->strict_std_compliance = model->strict_std_compliance;
    int result = av_channel_layout_copy(&encoder->ch_layout, &model->ch_layout);
    if (result >= 0) {
        result = avcodec_open2(encoder, model->codec, nullptr);
    }
    if (result < 0) {
        return fail("measure the encoded loudness", errorText(result));
    }
    const AVCodec* codec = avcodec_find_decoder(model->codec_id);
    if (!codec) {
        return fail("measure the encoded loudness", "there is no decoder for the output's codec");
    }
    pair.decoder.reset(avcodec_alloc_context3(codec));
    if (!pair.decoder) {
        return fail("measure the encoded loudness", errorText(AVERROR(ENOMEM)));
    }
    AVCodecContext* decoder = pair.decoder.get();
    decoder->sample_rate = encoder->sample_rate;
    result = av_channel_layout_copy(&decoder->ch_layout, &encoder->ch_layout);
    if (result >= 0 && encoder->extradata_size > 0) {
        // The codec context frees its extradata itself, so the memory has to come from libavutil's
        // allocator. The zeroed padding is there because bitstream readers may read past the last
        // byte.
        decoder->extradata = static_cast<uint8_t*>(
            av_mallocz(static_cast<size_t>(encoder->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!decoder->extradata) {
            return fail("measure the encoded loudness", errorText(AVERROR(ENOMEM)));
        }
        std::copy_n(encoder->extradata, encoder->extradata_size, decoder->extradata);
        decoder->extradata_size = encoder->extradata_size;
    }
    if (result >= 0) {
        result = avcodec_open2(decoder, codec, nullptr);
    }
    return result < 0 ? fail("measure the encoded loudness", errorText(result)) : std::nullopt;
}

// Passes everything the encoder has ready through the decoder into the meter.
Status drainPair(CodecPair& pair, LoudnessMeter& decoded, AVPacket* packet, AVFrame* frame)
{
    while (true) {
        int result = avcodec_receive_packet(pair.encoder.get(), packet);
        // EAGAIN means the encoder wants more input, EOF that it was flushed and is empty. Both
        // end the draining without a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            break;
        }
        if (result < 0) {
            return fail("measure the encoded loudness", errorText(result));
        }
        result = avcodec_send_packet(pair.decoder.get(), packet);
        av_packet_unref(packet);
        // A packet the decoder cannot take (the first of a stream, say) only leaves out a little sound.
        if (result < 0 && result != AVERROR_INVALIDDATA) {
            return fail("measure the encoded loudness", errorText(result));
        }
        // The decoder is emptied after each packet, so that it does not refuse the next one with
        // EAGAIN.
        while (avcodec_receive_frame(pair.decoder.get(), frame) >= 0) {
            const Status added = decoded.add(frame);
            av_frame_unref(frame);
            if (added) {
                return added;
            }
        }
    }
    return std::nullopt;
}

// Frames encoded like `model` as one stream and decoded: `before` measures them gained, `after`
// what comes out.
Status encodeAndDecode(const AVCodecContext* model, double gainDb, AVFrame* const* frames, size_t count,
                       LoudnessMeter& before, LoudnessMeter& after)
{
    CodecPair pair;
    if (auto failure = openPair(model, pair)) {
        return failure;
    }
    // Both meters leave out the true peak, since only integrated loudness is compared.
    if (auto failure = before.open(model->ch_layout, model->sample_rate, false)) {
        return failure;
    }
    if (auto failure = after.open(model->ch_layout, model->sample_rate, false)) {
        return failure;
    }
    LoudnessGain gain(gainDb, 1000.0, {}, model->sample_rate);
    PacketPtr packet(av_packet_alloc());
    FramePtr decoded(av_frame_alloc());
    if (!packet || !decoded) {
        return fail("measure the encoded loudness", errorText(AVERROR(ENOMEM)));
    }
    int64_t pts = 0;
    for (size_t index = 0; index < count; ++index) {
        AVFrame* frame = frames[index];
        gain.apply(frame);
        // Measured after the gain and just before the encoder, so that the gain itself does not
        // count as shift.
        if (auto failure = before.add(frame)) {
            return failure;
        }
        // keep() copies no timestamps, and neighbouring frames may come from distant stretches.
        // Numbering them by samples (0, 1024, 2048 for frames of 1024) shows the encoder one
        // stream without gaps.
        frame->pts = pts;
        pts += frame->nb_samples;
        const int result = avcodec_send_frame(pair.encoder.get(), frame);
        if (result < 0) {
            return fail("measure the encoded loudness", errorText(result));
        }
        if (auto failure = drainPair(pair, after, packet.get(), decoded.get())) {
            return failure;
        }
    }
    // A null frame flushes the encoder, so this drain runs until EOF. It has to precede the
    // decoder's flush below, after which the decoder would take no more packets.
    avcodec_send_frame(pair.encoder.get(), nullptr);
    if (auto failure = drainPair(pair, after, packet.get(), decoded.get())) {
        return failure;
    }
    avcodec_send_packet(pair.decoder.get(), nullptr);
    while (avcodec_receive_frame(pair.decoder.get(), decoded.get()) >= 0) {
        const Status added = after.add(decoded.get());
        av_frame_unref(decoded.get());
        if (added) {
            return added;
        }
    }
    return std::nullopt;
}

}  // namespace

LoudnessTrial::LoudnessTrial(std::optional<int64_t> spanSamples, int sampleRate, int parts)
{
    const auto seconds = [sampleRate](double value) { return static_cast<int64_t>(value * sampleRate); };
    m_stretch = seconds(kStretchSeconds);
    // Without a length the stretches cannot be spread out. A stride equal to the stretch makes
    // them touch, so the first 30 s are kept.
    if (!spanSamples) {
        m_excerpt = seconds(kLongestExcerpt);
        m_stride = m_stretch;
        return;
    }
    const int64_t span = *spanSamples / parts;
    // Each part keeps its share of the whole excerpt. For 200 s in 2 parts, a tenth is 20 s, so
    // each part of 100 s keeps 10 s: two stretches, 50 s apart.
    m_excerpt = std::min(span, std::clamp(*spanSamples / 10, seconds(kShortestExcerpt), seconds(kLongestExcerpt)) / parts);
    // At least 1 even for an empty span, because the stretch, and through it the stride, is a
    // divisor.
    m_stretch = std::min(m_stretch, std::max<int64_t>(m_excerpt, 1));
    // Rounded up, so a remainder becomes a shorter last stretch: 12 s give stretches of 5, 5 and 2
    // s, which start 40 s apart in a span of 120 s.
    const int64_t stretches = std::max<int64_t>(1, (m_excerpt + m_stretch - 1) / m_stretch);
    // The stride may not fall below the stretch, or stretches would overlap: a span of 8 s has 2
    // stretches, and 8 / 2 = 4 s is raised to 5 s.
    m_stride = std::max(m_stretch, span / stretches);
}

LoudnessTrial::~LoudnessTrial()
{
    for (AVFrame* frame : m_frames) {
        av_frame_free(&frame);
    }
}

void LoudnessTrial::append(LoudnessTrial& next)
{
    for (const size_t stretch : next.m_stretches) {
        // Indices of the next trial count from its own first frame, so they move up by the frames
        // already here. This has to happen before those frames are inserted.
        m_stretches.push_back(m_frames.size() + stretch);
    }
    next.m_stretches.clear();
    m_frames.insert(m_frames.end(), next.m_frames.begin(), next.m_frames.end());
    // The frames now belong to this trial; clearing the list keeps the other destructor from
    // freeing them too.
    next.m_frames.clear();
}

bool LoudnessTrial::wanted(int64_t sample) const
{
    // The left side counts the excerpt's samples that lie before this one, which cuts the last
    // stretch short. With 12 s in stretches of 5 s every 40 s, second 81 gives 2 * 5 + 1 = 11 and
    // is kept, second 83 gives 13 and is not.
    return sample / m_stride * m_stretch + std::min(sample % m_stride, m_stretch) < m_excerpt
           && sample % m_stride < m_stretch;
}

Status LoudnessTrial::keep(const AVFrame* frame)
{
    const int64_t first = m_next;
    m_next += frame->nb_samples;
    // The first sample decides for the whole frame, so a stretch can run over by part of a frame.
    // Run-in frames announced by skip() start below 0.
    if (first < 0 || !wanted(first)) {
        return std::nullopt;
    }
    AVFrame* copy = av_frame_alloc();
    if (!copy) {
        return fail("measure the loudness", errorText(AVERROR(ENOMEM)));
    }
    // A gap since the last kept frame starts a new stretch. Stretches that touch are recorded as
    // one, and the initial -1 makes the first kept frame start one.
    if (first != m_keptEnd) {
        m_stretches.push_back(m_frames.size());
    }
    m_keptEnd = m_next;
    // Listed before it is filled, so that the destructor frees it even if a step below fails.
    m_frames.push_back(copy);
    copy->format = frame->format;
    copy->sample_rate = frame->sample_rate;
    copy->nb_samples = frame->nb_samples;
    int result = av_channel_layout_copy(&copy->ch_layout, &frame->ch_layout);
    if (result >= 0) {
        result = av_frame_get_buffer(copy, 0);
    }
    if (result >= 0) {
        result = av_frame_copy(copy, frame);
    }
    return result < 0 ? fail("measure the loudness", errorText(result)) : std::nullopt;
}

Status LoudnessTrial::measureShift(const AVCodecContext* model, double gainDb, double& shift, int threads)
{
    shift = 0;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(model->codec_id);
    if (m_frames.empty() || (descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS))) {
        return std::nullopt;
    }
    // Whole stretches to each thread, as evenly as they go.
    const size_t stretches = std::max<size_t>(1, m_stretches.size());
    // No more shares than stretches, because a stretch is not split: an excerpt without gaps runs
    // on one thread whatever `threads` says.
    const size_t shares = std::clamp<size_t>(static_cast<size_t>(std::max(threads, 1)), 1, stretches);
    struct Share {
        size_t first = 0;
        size_t end = 0;
        LoudnessMeter before;
        LoudnessMeter after;
        Status status;
    };
    std::vector<Share> list(shares);
    for (size_t index = 0; index < shares; ++index) {
        const auto startOf = [&](size_t share) {
            // 6 stretches in 4 shares start at stretch 0, 1, 3 and 4, so the shares hold 1, 2, 1
            // and 2.
            const size_t stretch = share * stretches / shares;
            return share == 0 || m_stretches.empty() ? size_t{0}
                   : share == shares                 ? m_frames.size()
                                                     : m_stretches[stretch];
        };
        list[index].first = startOf(index);
        list[index].end = startOf(index + 1);
    }
    std::vector<std::thread> workers;
    for (size_t index = 1; index < shares; ++index) {
        // The pointer is taken by value because `index` moves on while the thread runs. The list
        // keeps its size, so the pointer stays valid, and each thread writes to its own share and
        // frames alone.
        workers.emplace_back([&, share = &list[index]] {
            share->status = encodeAndDecode(model, gainDb, m_frames.data() + share->first, share->end - share->first,
                                            share->before, share->after);
        });
    }
    list[0].status = encodeAndDecode(model, gainDb, m_frames.data(), list[0].end, list[0].before, list[0].after);
    // All threads are joined before any status is read or returned: a std::thread destroyed while
    // joinable ends the program.
    for (auto& worker : workers) {
        worker.join();
    }
    std::vector<const KWeightedEnergy*> before;
    std::vector<const KWeightedEnergy*> after;
    for (const Share& share : list) {
        if (share.status) {
            return share.status;
        }
        before.push_back(&share.before.energy());
        after.push_back(&share.after.energy());
    }
    // Loudness is taken over all shares joined rather than averaged from a shift per share.
    const double in = KWeightedEnergy::concatenated(before).integrated;
    const double out = KWeightedEnergy::concatenated(after).integrated;
    // Silence measures -inf, and the difference of two infinities is NaN, so the shift then stays
    // 0. An excerpt going from -16.0 to -16.4 LUFS gives -0.4.
    if (std::isfinite(in) && std::isfinite(out)) {
        shift = out - in;
    }
    return std::nullopt;
}

}  // namespace kesto::decoder
