// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "failure.h"
#include "pipeline/source_reader.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kesto::decoder {

// Decodes the audio on several threads while one demuxer reads it: the calling thread reads the
// packets in runs and hands each run to a decoding thread with a few packets before it (a run-in,
// decoded and dropped), and gives the decoded frames out in order. The run-in brings a fresh decoder
// to the state a continuous decode has at the run's first packet, so that the frames are sample for
// sample those one decoder makes.
//
// That holds for MP3 only: a frame's decoding depends on the bit reservoir (at most 511 bytes of the
// frames before it), the previous granule's MDCT overlap and the synthesis filter's last 512 samples,
// all filled again by a run-in of a few frames. Every other codec stays on the one decoder: AAC's
// noise substitution draws from a generator that runs from the stream's start, and SBR and parametric
// stereo keep state that never settles to the same bits; PCM and the like cost too little to share.
class ParallelDecoder {
public:
    // Whether the reader's audio decodes in runs exactly as one decoder decodes it, on `threads` threads.
    static bool suits(const SourceReader& reader, int threads);

    // `reader` is open, its decoder too, and placed where the decoding starts.
    ParallelDecoder(SourceReader& reader, int threads, AVIOInterruptCB interrupt);
    ~ParallelDecoder();
    ParallelDecoder(const ParallelDecoder&) = delete;
    ParallelDecoder& operator=(const ParallelDecoder&) = delete;

    // As SourceReader::readFrame: the next decoded frame; `got` is false once the audio has ended.
    // The frames and errors decoded are counted in the reader.
    Status readFrame(AVFrame* frame, bool& got);

private:
    struct Run {
        std::vector<PacketPtr> packets;
        size_t runIn = 0;  // the first packets, decoded only to settle the decoder
        bool last = false;  // the audio ends with it: the decoder is drained after it
        // Guarded by m_mutex until `done`, then the calling thread's.
        bool claimed = false;
        bool done = false;
        Status failure;
        std::deque<FramePtr> frames;
        int lastError = 0;
    };

    Status readRuns();
    void work();
    Status decodeRun(AVCodecContext* decoder, Run& run) const;

    struct ParametersDeleter {
        void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
    };

    SourceReader& m_reader;
    // The stream's as they were at the start: the decoding threads open their decoders from these while
    // the demuxer, on the calling thread, may be updating the stream's own.
    std::unique_ptr<AVCodecParameters, ParametersDeleter> m_parameters;
    AVRational m_timeBase {};
    AVIOInterruptCB m_interrupt;
    size_t m_threads;
    std::vector<std::thread> m_workers;
    bool m_ended = false;  // the demuxer is through
    std::deque<PacketPtr> m_recent;  // the last packets read, for the next run's run-in

    std::mutex m_mutex;
    std::condition_variable m_runAdded;  // for the decoding threads
    std::condition_variable m_runDone;   // for the calling thread
    std::deque<std::unique_ptr<Run>> m_runs;  // in order, not yet given out whole
    bool m_stopping = false;
};

}  // namespace kesto::decoder
