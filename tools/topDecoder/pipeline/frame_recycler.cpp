// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/frame_recycler.h"

namespace kesto::decoder {

void FrameDeleter::operator()(AVFrame* frame) const
{
    if (recycler) {
        recycler->keep(frame);
    } else {
        av_frame_free(&frame);
    }
}

FrameRecycler::~FrameRecycler()
{
    for (AVFrame* frame : m_kept) {
        av_frame_free(&frame);
    }
}

FramePtr FrameRecycler::take()
{
    AVFrame* frame = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_kept.empty()) {
            frame = m_kept.back();
            m_kept.pop_back();
        }
    }
    if (!frame) {
        frame = av_frame_alloc();
    } else if (!av_frame_is_writable(frame)) {
        // A copy made of it (a run-in shared by two pieces) still holds its buffers.
        av_frame_unref(frame);
    }
    return FramePtr(frame, FrameDeleter{this});
}

void FrameRecycler::keep(AVFrame* frame)
{
    if (!frame) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_kept.push_back(frame);
}

}  // namespace kesto::decoder
