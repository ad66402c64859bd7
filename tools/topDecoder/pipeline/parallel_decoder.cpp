// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/parallel_decoder.h"

#include <algorithm>
#include <chrono>

namespace kesto::decoder {
namespace {

// Packets a run holds: under a second of MP3 at 44100 Hz, a few milliseconds of a thread's work.
constexpr size_t kRunPackets = 32;
// A run-in covers the bit reservoir of the frame before the run's first: frames reaching back at least
// this many bytes (twice the reservoir's reach), and that frame itself, whose second granule overlaps
// the first one kept and fills the synthesis filter.
constexpr int kRunInBytes = 1024;
constexpr size_t kLeastRunIn = 2;
// At 8 kbit/s a frame is a few tens of bytes: this many cover the reach even there.
constexpr size_t kMostRunIn = 48;
// Runs read ahead beyond one for each decoding thread: a thread that finishes finds the next waiting.
constexpr size_t kRunsAhead = 1;

Status decodeFailure(int code)
{
    return fail("decode the audio", errorText(code));
}

}  // namespace

bool ParallelDecoder::suits(const SourceReader& reader, int threads)
{
    const AVCodecContext* decoder = reader.decoder();
    return threads > 1 && decoder && decoder->codec_id == AV_CODEC_ID_MP3 && reader.audioStream();
}

ParallelDecoder::ParallelDecoder(SourceReader& reader, int threads, AVIOInterruptCB interrupt)
    : m_reader(reader), m_interrupt(interrupt), m_threads(static_cast<size_t>(std::max(threads, 1)))
{ }

ParallelDecoder::~ParallelDecoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_runAdded.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

Status ParallelDecoder::readFrame(AVFrame* frame, bool& got)
{
    got = false;
    if (m_workers.empty()) {
        m_parameters.reset(avcodec_parameters_alloc());
        if (!m_parameters) {
            return decodeFailure(AVERROR(ENOMEM));
        }
        if (const int result = avcodec_parameters_copy(m_parameters.get(), m_reader.audioStream()->codecpar); result < 0) {
            return decodeFailure(result);
        }
        m_timeBase = m_reader.audioStream()->time_base;
        try {
            for (size_t index = 0; index < m_threads; ++index) {
                m_workers.emplace_back([this] { work(); });
            }
        } catch (const std::system_error&) {
            if (m_workers.empty()) {
                return fail("decode the audio", "no thread could be started");
            }
        }
    }
    while (true) {
        if (auto failure = readRuns()) {
            return failure;
        }
        std::unique_lock lock(m_mutex);
        if (m_runs.empty()) {
            return std::nullopt;
        }
        Run& front = *m_runs.front();
        // The stop signals only set a flag: look at it now and then.
        while (!front.done) {
            if (m_interrupt.callback && m_interrupt.callback(m_interrupt.opaque)) {
                return fail("finish the conversion", "interrupted");
            }
            m_runDone.wait_for(lock, std::chrono::milliseconds(100));
        }
        if (front.failure) {
            return front.failure;
        }
        if (!front.frames.empty()) {
            av_frame_move_ref(frame, front.frames.front().get());
            front.frames.pop_front();
            m_reader.countDecoded(1, 0);
            got = true;
            return std::nullopt;
        }
        m_reader.countDecoded(0, front.lastError);
        m_runs.pop_front();
    }
}

Status ParallelDecoder::readRuns()
{
    while (!m_ended) {
        {
            std::lock_guard lock(m_mutex);
            if (m_runs.size() >= m_threads + kRunsAhead) {
                return std::nullopt;
            }
        }
        auto run = std::make_unique<Run>();
        // The run-in: the newest packet, and before it enough to reach back over the reservoir.
        int bytes = 0;
        size_t runIn = 0;
        while (runIn < m_recent.size() && runIn < kMostRunIn && (runIn < kLeastRunIn || bytes < kRunInBytes)) {
            if (runIn > 0) {
                bytes += m_recent[m_recent.size() - 1 - runIn]->size;
            }
            ++runIn;
        }
        for (size_t index = m_recent.size() - runIn; index < m_recent.size(); ++index) {
            run->packets.emplace_back(av_packet_clone(m_recent[index].get()));
            if (!run->packets.back()) {
                return decodeFailure(AVERROR(ENOMEM));
            }
        }
        run->runIn = runIn;
        while (run->packets.size() < runIn + kRunPackets) {
            PacketPtr packet(av_packet_alloc());
            if (!packet) {
                return decodeFailure(AVERROR(ENOMEM));
            }
            bool got = false;
            if (auto failure = m_reader.readPacket(packet.get(), got)) {
                return failure;
            }
            if (!got) {
                m_ended = true;
                break;
            }
            m_recent.emplace_back(av_packet_clone(packet.get()));
            if (!m_recent.back()) {
                return decodeFailure(AVERROR(ENOMEM));
            }
            if (m_recent.size() > kMostRunIn) {
                m_recent.pop_front();
            }
            run->packets.push_back(std::move(packet));
        }
        run->last = m_ended;
        if (run->packets.size() == runIn) {
            // Nothing new: the decoders hold no frames back, so the end needs no run of its own.
            return std::nullopt;
        }
        {
            std::lock_guard lock(m_mutex);
            m_runs.push_back(std::move(run));
        }
        m_runAdded.notify_one();
    }
    return std::nullopt;
}

void ParallelDecoder::work()
{
    CodecContextPtr decoder;
    Status opened;
    const AVCodec* codec = avcodec_find_decoder(m_parameters->codec_id);
    decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder) {
        opened = decodeFailure(AVERROR(ENOMEM));
    } else if (const int result = avcodec_parameters_to_context(decoder.get(), m_parameters.get()); result < 0) {
        opened = decodeFailure(result);
    } else {
        decoder->pkt_timebase = m_timeBase;
        if (const int open = avcodec_open2(decoder.get(), codec, nullptr); open < 0) {
            opened = fail("open the audio decoder", errorText(open));
        }
    }
    while (true) {
        Run* run = nullptr;
        {
            std::unique_lock lock(m_mutex);
            const auto unclaimed = [this] {
                return std::find_if(m_runs.begin(), m_runs.end(), [](const auto& r) { return !r->claimed; });
            };
            m_runAdded.wait(lock, [&] { return m_stopping || unclaimed() != m_runs.end(); });
            if (m_stopping) {
                return;
            }
            run = unclaimed()->get();
            run->claimed = true;
        }
        Status failure = opened ? opened : decodeRun(decoder.get(), *run);
        {
            std::lock_guard lock(m_mutex);
            run->failure = std::move(failure);
            run->done = true;
        }
        m_runDone.notify_one();
    }
}

// The decoders this is used for give each packet's frames as soon as it is sent: the frames after a
// packet are that packet's.
Status ParallelDecoder::decodeRun(AVCodecContext* decoder, Run& run) const
{
    avcodec_flush_buffers(decoder);
    const auto receive = [&](bool keep) -> Status {
        while (true) {
            FramePtr frame(av_frame_alloc());
            if (!frame) {
                return decodeFailure(AVERROR(ENOMEM));
            }
            const int result = avcodec_receive_frame(decoder, frame.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return std::nullopt;
            }
            if (result == AVERROR(ENOMEM)) {
                return decodeFailure(result);
            }
            if (result < 0) {
                // A damaged frame, dropped as the one decoder drops it.
                if (keep) {
                    run.lastError = result;
                }
                continue;
            }
            if (keep) {
                run.frames.push_back(std::move(frame));
            }
        }
    };
    for (size_t index = 0; index < run.packets.size(); ++index) {
        const bool keep = index >= run.runIn;
        const int sent = avcodec_send_packet(decoder, run.packets[index].get());
        if (sent == AVERROR(ENOMEM)) {
            return decodeFailure(sent);
        }
        if (sent < 0 && keep) {
            run.lastError = sent;
        }
        run.packets[index].reset();
        if (auto failure = receive(keep)) {
            return failure;
        }
    }
    if (run.last) {
        if (const int sent = avcodec_send_packet(decoder, nullptr); sent < 0 && sent != AVERROR_EOF) {
            return decodeFailure(sent);
        }
        return receive(true);
    }
    return std::nullopt;
}

}  // namespace kesto::decoder
