// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kesto::decoder {

// A short queue of encoder-ready frames between the decoding thread and the encoding thread. Bounded,
// so memory stays flat however long the source is. A full queue lets the decoding side wait until it
// is half empty again, so the two threads hand over batches instead of waking each other per frame.
class FrameQueue {
public:
    explicit FrameQueue(size_t capacity);

    // Waits for room; false once the queue was abandoned.
    bool push(FramePtr frame);
    // Waits for a frame; null at the end of the audio or once the queue was abandoned.
    FramePtr pop();

    // No more frames will come.
    void close();
    // Either side gave up: wakes and stops both.
    void abandon();

private:
    std::mutex m_mutex;
    std::condition_variable m_roomMade;
    std::condition_variable m_frameAdded;
    std::deque<FramePtr> m_frames;
    size_t m_capacity;
    bool m_pusherWaiting = false;
    bool m_popperWaiting = false;
    bool m_closed = false;
    bool m_abandoned = false;
};

}  // namespace kesto::decoder
