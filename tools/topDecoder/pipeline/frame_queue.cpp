// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/frame_queue.h"

#include <algorithm>

namespace kesto::decoder {

FrameQueue::FrameQueue(size_t capacity)
    : m_capacity(std::max<size_t>(capacity, 2))
{
}

bool FrameQueue::push(FramePtr frame)
{
    std::unique_lock lock(m_mutex);
    if (m_frames.size() >= m_capacity) {
        m_pusherWaiting = true;
        // With a capacity of 8, a pusher stopped at 8 frames resumes at 4 and can then add four
        // without waiting.
        m_roomMade.wait(lock, [this] { return m_abandoned || m_frames.size() <= m_capacity / 2; });
        m_pusherWaiting = false;
    }
    if (m_abandoned) {
        return false;
    }
    m_frames.push_back(std::move(frame));
    // The flag changes only under the mutex, so skipping the notification cannot lose a wakeup.
    if (m_popperWaiting) {
        m_frameAdded.notify_one();
    }
    return true;
}

FramePtr FrameQueue::pop()
{
    std::unique_lock lock(m_mutex);
    if (m_frames.empty() && !m_closed && !m_abandoned) {
        m_popperWaiting = true;
        m_frameAdded.wait(lock, [this] { return m_abandoned || m_closed || !m_frames.empty(); });
        m_popperWaiting = false;
    }
    // Closing alone does not end the audio here: frames still queued are handed out first, whereas
    // abandoning drops them.
    if (m_abandoned || m_frames.empty()) {
        return nullptr;
    }
    FramePtr frame = std::move(m_frames.front());
    m_frames.pop_front();
    if (m_pusherWaiting && m_frames.size() <= m_capacity / 2) {
        m_roomMade.notify_one();
    }
    return frame;
}

void FrameQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_frameAdded.notify_all();
}

void FrameQueue::abandon()
{
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
    m_frames.clear();
    m_roomMade.notify_all();
    m_frameAdded.notify_all();
}

}  // namespace kesto::decoder
