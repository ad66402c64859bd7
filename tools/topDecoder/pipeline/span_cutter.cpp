// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/span_cutter.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace kesto::decoder {
namespace {

constexpr int64_t kMicro = 1'000'000;

// How much later than the other streams the audio may begin for a span before it to move onto it.
constexpr int64_t kLateAudio = 1'000'000;

int64_t toSamples(int64_t microseconds, int rate)
{
    return av_rescale_rnd(microseconds, rate, kMicro, AV_ROUND_NEAR_INF);
}

}  // namespace

SpanCutter::SpanCutter(int64_t start, std::optional<int64_t> length)
    : m_start(start)
{
    if (length) {
        m_end = start + *length;
    }
}

int64_t SpanCutter::keptEnd() const
{
    const int64_t kept = m_keptBefore + (m_rate > 0 ? av_rescale(m_keptSamples, kMicro, m_rate) : 0);
    return m_keptFrom.value_or(m_start) + kept;
}

int64_t SpanCutter::audioEnd() const
{
    return m_rate > 0 ? m_segmentStart + av_rescale(m_segmentSamples, kMicro, m_rate) : 0;
}

SpanCutter::Piece SpanCutter::place(int sampleRate, int samples, std::optional<int64_t> position, int64_t fallback)
{
    if (m_finished || sampleRate <= 0 || samples <= 0) {
        return {};
    }
    if (m_rate == 0 || sampleRate != m_rate) {
        // A new timeline for the first frame, or a continued one when the source changes its rate.
        const bool firstFrame = m_rate == 0;
        m_segmentStart = firstFrame ? position.value_or(fallback) : audioEnd();
        m_keptBefore += m_rate > 0 ? av_rescale(m_keptSamples, kMicro, m_rate) : 0;
        m_rate = sampleRate;
        m_segmentSamples = 0;
        m_keptSamples = 0;
        if (firstFrame && m_fromSourceStart && m_end && m_segmentStart >= *m_end
            && m_segmentStart - m_start <= kLateAudio) {
            // Audio that begins a little after the other streams do, and a short span before it (a
            // probe's thousandth of a second): the span starts with the audio's first sample instead
            // of holding none.
            *m_end += m_segmentStart - m_start;
            m_start = m_segmentStart;
        }
    }
    const int64_t first = m_segmentSamples;
    m_segmentSamples += samples;

    const int64_t keepFrom = std::clamp<int64_t>(toSamples(m_start - m_segmentStart, m_rate) - first, 0, samples);
    int64_t keepTo = samples;
    if (m_end) {
        const int64_t endIndex = toSamples(*m_end - m_segmentStart, m_rate) - first;
        keepTo = std::clamp<int64_t>(endIndex, 0, samples);
        m_finished = endIndex <= samples;
    }
    const int64_t kept = std::max<int64_t>(0, keepTo - keepFrom);
    if (kept > 0 && !m_keptFrom) {
        m_keptFrom = m_segmentStart + av_rescale(first + keepFrom, kMicro, m_rate);
    }
    m_keptSamples += kept;
    return {static_cast<int>(keepFrom), static_cast<int>(kept)};
}

}  // namespace kesto::decoder
