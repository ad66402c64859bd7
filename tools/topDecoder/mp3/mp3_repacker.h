// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/mp3_frame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace kesto::decoder {

// Joins frames of separately encoded streams into one stream by laying their main data out again, each
// frame's as early as the data before it and the format's longest back pointer allow, with its
// main_data_begin saying where. Laying out as early as possible leaves each frame the most room; still,
// a frame's data must end within its own area, so not every frame fits after every other: fits() and
// fitsJoined() tell beforehand.
class Mp3Repacker {
public:
    struct Output {
        std::vector<uint8_t> bytes;
        uint64_t tag = 0;
    };

    // Where the next frame's area and the main data laid out so far end.
    struct Layout {
        int64_t areaEnd = 0;
        int64_t dataEnd = 0;
    };

    // Whether one encoder's frames, in its order, fit one after another after a layout. Once a frame's
    // data can go where its encoder had it, the rest follow the encoder's own layout, which fitted:
    // then true, whatever frames of that encoder follow. Nothing when the frames end before that and
    // all fitted.
    static std::optional<bool> fits(Layout after, std::span<const Mp3Frame* const> frames);
    // Whether one encoder's frames and then another's fit after a layout: the first's until one goes
    // where its encoder had it, then the second's from the layout the first ones leave. Nothing when
    // the second's frames end before that is sure.
    static std::optional<bool> fitsJoined(Layout after, std::span<const Mp3Frame* const> first,
                                          std::span<const Mp3Frame* const> second);
    // The layout after frames that fit.
    static Layout after(Layout layout, std::span<const Mp3Frame* const> frames);
    Layout layout() const { return {m_areaEnd, m_dataEnd}; }

    // Lays the frame out; the caller checked that it fits. `tag` comes back with its bytes.
    void append(const Mp3Frame& frame, uint64_t tag);

    // Frames whose bytes no later frame can change, in order; with `all`, every frame appended.
    std::vector<Output> take(bool all);

private:
    // Where a frame's main data goes after a layout: right after the data before it, or as far back as
    // its back pointer reaches, whichever is later.
    static int64_t dataStart(Layout after, const Mp3Frame& frame);

    struct Pending {
        Output output;
        int64_t areaStart = 0;  // in the stream of the frames' areas laid end to end
        int areaOffset = 0;  // where the area begins in the frame's bytes
    };

    std::deque<Pending> m_pending;
    int64_t m_areaEnd = 0;  // where the next frame's area begins
    int64_t m_dataEnd = 0;  // where the main data laid out so far ends
    int m_maxBack = 511;
};

}  // namespace kesto::decoder
