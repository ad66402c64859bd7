// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"

#include <mutex>
#include <vector>

namespace kesto::decoder {

// Keeps the encoder frames that were let go, with their sample buffers, for the decoding side to fill
// again. Cutting the audio into encoder frames otherwise allocates a frame and a buffer per channel for
// every 26 ms of audio, on the one thread that feeds all the encoders, and the encoders free them on
// theirs. Frames come back on any thread; the recycler must outlive every frame it made.
class FrameRecycler {
public:
    FrameRecycler() = default;
    ~FrameRecycler();
    FrameRecycler(const FrameRecycler&) = delete;
    FrameRecycler& operator=(const FrameRecycler&) = delete;

    // A frame let go before, with its format, layout, rate and buffers, or else a new one without
    // buffers (also when a copy still holds the old one's); null when out of memory. It comes back
    // here when its handle lets it go.
    FramePtr take();
    void keep(AVFrame* frame);

private:
    std::mutex m_mutex;
    std::vector<AVFrame*> m_kept;
};

}  // namespace kesto::decoder
