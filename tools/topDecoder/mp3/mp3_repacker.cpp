// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/mp3_repacker.h"

#include <algorithm>
#include <iterator>

namespace kesto::decoder {

int64_t Mp3Repacker::dataStart(Layout after, const Mp3Frame& frame)
{
    return std::max(after.dataEnd, after.areaEnd - frame.header.maxBackPointer());
}

std::optional<bool> Mp3Repacker::fits(Layout after, std::span<const Mp3Frame* const> frames)
{
    for (const Mp3Frame* frame : frames) {
        const int64_t start = dataStart(after, *frame);
        const int areaBytes = frame->header.areaBytes();
        if (start + static_cast<int64_t>(frame->mainData.size()) > after.areaEnd + areaBytes) {
            return false;
        }
        // As early as where the encoder had it: from here on every frame goes at least as early as
        // in the encoder's own stream, where it fitted.
        if (start <= after.areaEnd - frame->back) {
            return true;
        }
        after.dataEnd = start + static_cast<int64_t>(frame->mainData.size());
        after.areaEnd += areaBytes;
    }
    return std::nullopt;
}

std::optional<bool> Mp3Repacker::fitsJoined(Layout after, std::span<const Mp3Frame* const> first,
                                            std::span<const Mp3Frame* const> second)
{
    if (fits(after, first) == false) {
        return false;
    }
    return fits(Mp3Repacker::after(after, first), second);
}

Mp3Repacker::Layout Mp3Repacker::after(Layout layout, std::span<const Mp3Frame* const> frames)
{
    for (const Mp3Frame* frame : frames) {
        layout.dataEnd = dataStart(layout, *frame) + static_cast<int64_t>(frame->mainData.size());
        layout.areaEnd += frame->header.areaBytes();
    }
    return layout;
}

void Mp3Repacker::append(const Mp3Frame& frame, uint64_t tag)
{
    m_maxBack = frame.header.maxBackPointer();
    const int64_t start = dataStart(layout(), frame);
    Pending pending;
    pending.output.tag = tag;
    pending.output.bytes = frame.head;
    pending.output.bytes.resize(static_cast<size_t>(frame.header.frameBytes), 0);
    pending.areaStart = m_areaEnd;
    pending.areaOffset = frame.header.headBytes();
    writeMainDataBegin(frame.header, pending.output.bytes.data(), static_cast<int>(m_areaEnd - start));
    m_pending.push_back(std::move(pending));
    m_areaEnd += frame.header.areaBytes();

    // The data runs through the areas of the frames before this one and into its own. It starts at most
    // a back pointer's reach before this frame, a few areas from the end; the frames before those may
    // be many while a whole piece is appended before the settled ones are taken.
    auto area = m_pending.end();
    while (area != m_pending.begin() && std::prev(area)->areaStart > start) {
        --area;
    }
    if (area != m_pending.begin()) {
        --area;
    }
    int64_t at = start;
    size_t copied = 0;
    for (; area != m_pending.end() && copied < frame.mainData.size(); ++area) {
        const int64_t areaEnd = area->areaStart + static_cast<int64_t>(area->output.bytes.size()) - area->areaOffset;
        if (at >= areaEnd) {
            continue;
        }
        const size_t count = std::min(frame.mainData.size() - copied, static_cast<size_t>(areaEnd - at));
        std::copy_n(frame.mainData.begin() + static_cast<long>(copied), count,
                    area->output.bytes.begin() + area->areaOffset + (at - area->areaStart));
        copied += count;
        at += static_cast<int64_t>(count);
    }
    m_dataEnd = start + static_cast<int64_t>(frame.mainData.size());
}

std::vector<Mp3Repacker::Output> Mp3Repacker::take(bool all)
{
    // Later data starts after what is laid out, and never further back than the format allows.
    const int64_t settled = std::max(m_dataEnd, m_areaEnd - m_maxBack);
    std::vector<Output> done;
    while (!m_pending.empty()) {
        const Pending& first = m_pending.front();
        const int64_t areaEnd = first.areaStart + static_cast<int64_t>(first.output.bytes.size()) - first.areaOffset;
        if (!all && areaEnd > settled) {
            break;
        }
        done.push_back(std::move(m_pending.front().output));
        m_pending.pop_front();
    }
    return done;
}

}  // namespace kesto::decoder
