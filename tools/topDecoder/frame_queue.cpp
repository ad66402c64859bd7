// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_queue.h"

namespace kesto::decoder {

// A capacity of 0 leaves push() no room ever, so it would wait until abandon().
FrameQueue::FrameQueue(size_t capacity)
    : m_capacity(capacity)
{
}

bool FrameQueue::push(FramePtr frame)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_abandoned || m_frames.size() < m_capacity; });
    if (m_abandoned) {
        return false;
    }
    m_frames.push_back(std::move(frame));
    // push() and pop() wait on this one condition, so waking a single thread could pick one that
    // still cannot go on.
    m_changed.notify_all();
    return true;
}

FramePtr FrameQueue::pop()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_abandoned || m_closed || !m_frames.empty(); });
    // After close() the frames still queued come out first, and null only once they are gone;
    // after abandon() null comes at once.
    if (m_abandoned || m_frames.empty()) {
        return nullptr;
    }
    FramePtr frame = std::move(m_frames.front());
    m_frames.pop_front();
    m_changed.notify_all();
    return frame;
}

void FrameQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

void FrameQueue::abandon()
{
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
    m_frames.clear();
    m_changed.notify_all();
}

}  // namespace kesto::decoder
