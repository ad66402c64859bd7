// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/parallel_mp3_encoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace kesto::decoder {
namespace {

using mp3_pieces::kLookAheadFrames;
using mp3_pieces::kRunInFrames;
using mp3_pieces::kSpareFrames;

// The input goes to the encoders, and the encoders take it, in batches of this many frames: one
// hand-over a batch, not a frame, keeps the threads from waking each other and queueing on the lock.
constexpr size_t kBatchFrames = 16;
// Pieces taking input while earlier ones are encoded: an encoder that finishes a piece finds the
// next one waiting.
constexpr size_t kPiecesAhead = 1;
// Input handed to a piece that no encoder has taken yet, at most: enough for a few milliseconds.
constexpr size_t kQueuedFrames = 4 * kBatchFrames;
// Input queued for the newest piece's encoder, at most, while no encoder needs the piece after it; the
// decoding goes on once the encoder has taken half of it.
constexpr size_t kAheadFrames = 16 * kBatchFrames;
// Frames an encoder has left of its piece when the decoding goes on to the piece it will take next,
// through what is left of the newest piece: decoding is several times faster than encoding, and a piece
// at most a few thousand frames long.
constexpr int64_t kResumeFrames = 8 * static_cast<int64_t>(kQueuedFrames);
// Finished pieces may wait for an earlier one, still encoded, before they are joined; some keep their
// input until then. At most this many per thread.
constexpr size_t kWaitingPerThread = 1;
// The input frames queued for all the encoders together, at most, beyond what the newest piece may
// queue (17.6 MiB at 44100 Hz in stereo): with many encoders, each running piece would otherwise hold most
// of its input, the decoding being several times faster than an encoder and passing through every
// piece but the newest to start the next. A bound in frames, not bytes, is reached as soon on a mono
// source, so that a long one takes no more than a short one.
constexpr size_t kMostQueuedFrames = 2000;
// Up to this many encoders the bound would only keep encoders waiting (their pieces are longer), and
// the memory stays well under what more encoders take.
constexpr int kThreadsQueuingFreely = 8;
// Frames of a bridge into a piece whose frames find too little of the bit reservoir at the join, at
// most.
constexpr int64_t kBridgeFrames = 16;
// A bridge is encoded from this much of a piece's input at most: the run-in, the spares, the bridge
// and the encoder's look-ahead.
constexpr size_t kBridgeInputFrames = kRunInFrames + kSpareFrames + kBridgeFrames + kLookAheadFrames;

std::optional<int64_t> framesOf(std::optional<int64_t> samples, int frameSize)
{
    if (!samples || frameSize <= 0) {
        return std::nullopt;
    }
    return (*samples + frameSize - 1) / frameSize;
}

Status encodeFailure(int code)
{
    return fail("encode the audio", errorText(code));
}

}  // namespace

ParallelMp3Encoder::ParallelMp3Encoder(AudioWriter& writer, int threads, int encoders, std::optional<int64_t> expectedSamples,
                                       AVIOInterruptCB interrupt, std::function<void()> progress)
    : m_writer(writer),
      m_model(writer.encoder()),
      m_threads(std::clamp(encoders, 1, std::max(threads, 1))),
      m_interrupt(interrupt),
      m_progress(std::move(progress)),
      m_mostQueued(m_threads > kThreadsQueuingFreely ? kMostQueuedFrames : std::numeric_limits<size_t>::max()),
      m_plan(framesOf(expectedSamples, m_model->frame_size), std::max(threads, 1)),
      m_packet(av_packet_alloc())
{ }

ParallelMp3Encoder::~ParallelMp3Encoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const auto& piece : m_pieces) {
            piece->inputChanged.notify_all();
        }
    }
    m_pieceAdded.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

bool ParallelMp3Encoder::suits(const AVCodecContext* encoder)
{
    return encoder && encoder->codec && std::strcmp(encoder->codec->name, "libmp3lame") == 0 && encoder->frame_size > 0;
}

Status ParallelMp3Encoder::startWorkers()
{
    if (!m_packet) {
        return encodeFailure(AVERROR(ENOMEM));
    }
    try {
        for (int index = 0; index < m_threads; ++index) {
            m_workers.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        if (m_workers.empty()) {
            return fail("encode the audio", "no thread could be started");
        }
    }
    return std::nullopt;
}

Status ParallelMp3Encoder::openEncoder(bool reservoir, CodecContextPtr& encoder, PacketPtr& packet, int64_t bitRate) const
{
    // The same settings as the writer's encoder, so each piece is encoded as the whole would be.
    encoder.reset(avcodec_alloc_context3(m_model->codec));
    packet.reset(av_packet_alloc());
    if (!encoder || !packet) {
        return encodeFailure(AVERROR(ENOMEM));
    }
    int result = av_channel_layout_copy(&encoder->ch_layout, &m_model->ch_layout);
    if (result < 0) {
        return encodeFailure(result);
    }
    encoder->sample_rate = m_model->sample_rate;
    encoder->sample_fmt = m_model->sample_fmt;
    encoder->time_base = m_model->time_base;
    encoder->bit_rate = bitRate > 0 ? bitRate : m_model->bit_rate;
    encoder->compression_level = m_model->compression_level;
    encoder->global_quality = m_model->global_quality;
    encoder->flags = m_model->flags;
    encoder->cutoff = m_model->cutoff;
    encoder->strict_std_compliance = m_model->strict_std_compliance;
    AVDictionary* settings = nullptr;
    if (!reservoir) {
        av_dict_set(&settings, "reservoir", "0", 0);
    }
    result = avcodec_open2(encoder.get(), m_model->codec, &settings);
    av_dict_free(&settings);
    if (result < 0) {
        return fail("open the encoder", errorText(result));
    }
    if (encoder->frame_size != m_model->frame_size || encoder->initial_padding != m_model->initial_padding) {
        return fail("open the encoder", "a second encoder does not match the first");
    }
    return std::nullopt;
}

void ParallelMp3Encoder::addPiece()
{
    auto piece = std::make_unique<Piece>();
    piece->firstInput = m_nextStart;
    piece->keptFrom = m_nextStart == 0 ? 0 : m_nextStart + kRunInFrames;
    m_nextStart += m_plan.next();
    piece->keptTo = m_nextStart + kRunInFrames;
    piece->inputLimit = piece->keptTo + kSpareFrames + kLookAheadFrames;
    {
        std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    m_pieceAdded.notify_one();
}


Status ParallelMp3Encoder::push(FramePtr frame)
{
    if (m_workers.empty()) {
        if (auto failure = startWorkers()) {
            return failure;
        }
    }
    if (m_inputFrames == m_nextStart) {
        if (auto failure = handOver()) {
            return failure;
        }
        if (auto failure = waitForRoom()) {
            return failure;
        }
        addPiece();
    }
    m_inputSamples += frame->nb_samples;
    ++m_inputFrames;
    m_pending.push_back(std::move(frame));
    if (m_pending.size() < kBatchFrames) {
        return std::nullopt;
    }
    if (auto failure = handOver()) {
        return failure;
    }
    return waitForEncoder();
}

// The decoding keeps only a little ahead of the encoders: a piece that no encoder has taken yet gets
// enough input to start on, the newest piece that one has taken somewhat more; the rest would wait in
// memory. An encoder that nears the end of its piece, or has none, needs a piece of its own started:
// while such encoders outnumber the pieces waiting, the decoding goes on through the newest piece to
// the next, unless the input queued for the encoders already takes as much memory as it may: then it
// goes on as fast as the newest piece's encoder takes its input, and the queues empty meanwhile.
Status ParallelMp3Encoder::waitForEncoder()
{
    const auto threads = static_cast<int64_t>(m_threads);
    return waitJoining([this, threads] {
        int64_t running = 0;
        int64_t needing = 0;
        int64_t waiting = 0;
        size_t queued = 0;
        for (const auto& piece : m_pieces) {
            running += piece->claimed && !piece->done;
            needing += nearlyDone(*piece);
            waiting += !piece->claimed && !piece->dropped;
            queued += piece->input.size();
        }
        needing += threads - running;
        if (needing > waiting && queued < m_mostQueued) {
            return true;
        }
        const Piece& newest = *m_pieces.back();
        return newest.input.size() < (newest.claimed || needing > 0 ? kAheadFrames : kQueuedFrames);
    });
}

// The next piece is added as soon as an encoder has taken the one waiting, so that an encoder that
// finishes finds work at once; joining the finished pieces, which writes their frames, comes after.
Status ParallelMp3Encoder::waitForRoom()
{
    const size_t threads = static_cast<size_t>(m_threads);
    return waitJoining([this, threads] {
        const auto running = std::count_if(m_pieces.begin(), m_pieces.end(), [](const auto& p) { return !p->done; });
        return static_cast<size_t>(running) < threads + kPiecesAhead
            && m_pieces.size() < threads * (1 + kWaitingPerThread) + kPiecesAhead;
    });
}

template <typename Ready>
Status ParallelMp3Encoder::waitJoining(Ready ready)
{
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            const auto settled = [&] { return ready() || m_pieces.front()->done || failedPiece(); };
            if (auto failure = waitFor(lock, settled)) {
                return failure;
            }
            if (ready()) {
                return std::nullopt;
            }
        }
        if (auto failure = joinReady(false)) {
            return failure;
        }
    }
}

bool ParallelMp3Encoder::nearlyDone(const Piece& piece)
{
    return piece.claimed && !piece.done && piece.inputLimit - piece.firstInput - piece.taken <= kResumeFrames;
}

const ParallelMp3Encoder::Piece* ParallelMp3Encoder::failedPiece() const
{
    const auto failed = std::find_if(m_pieces.begin(), m_pieces.end(),
                                     [](const auto& p) { return p->done && p->failure && !p->dropped; });
    return failed == m_pieces.end() ? nullptr : failed->get();
}

Status ParallelMp3Encoder::handOver()
{
    if (m_pending.empty()) {
        return std::nullopt;
    }
    const int64_t first = m_inputFrames - static_cast<int64_t>(m_pending.size());
    {
        std::lock_guard lock(m_mutex);
        for (size_t at = 0; at < m_pieces.size(); ++at) {
            Piece& piece = *m_pieces[at];
            const int64_t from = std::max(first, piece.firstInput);
            const int64_t to = std::min(m_inputFrames, piece.inputLimit);
            if (piece.inputClosed || from >= to) {
                continue;
            }
            // A frame that a later piece's run-in needs too is shared, the rest handed over whole.
            const bool last = at + 1 == m_pieces.size();
            for (int64_t index = from; index < to; ++index) {
                FramePtr& frame = m_pending[static_cast<size_t>(index - first)];
                const bool shared = !last && index >= m_pieces[at + 1]->firstInput;
                piece.input.push_back(shared ? FramePtr(av_frame_clone(frame.get())) : std::move(frame));
                if (!piece.input.back()) {
                    return encodeFailure(AVERROR(ENOMEM));
                }
            }
            piece.inputClosed = to == piece.inputLimit;
            piece.inputChanged.notify_one();
        }
    }
    m_pending.clear();
    return joinReady(false);
}

Status ParallelMp3Encoder::finish()
{
    if (m_workers.empty()) {
        if (auto failure = startWorkers()) {
            return failure;
        }
    }
    if (m_nextStart == 0) {
        addPiece();
    }
    if (auto failure = handOver()) {
        return failure;
    }
    Piece* last = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // The first piece that took the input to its end runs to the end of the stream, as the single
        // encoder would; the pieces after it are not needed.
        for (auto& piece : m_pieces) {
            if (!last && piece->inputLimit >= m_inputFrames) {
                last = piece.get();
            } else if (last) {
                piece->dropped = true;
            }
            piece->inputClosed = true;
            piece->inputChanged.notify_one();
        }
    }
    m_pieceAdded.notify_all();
    m_last = last;
    if (!last) {
        return fail("encode the audio", "no piece reaches the end of the audio");
    }
    while (!m_pieces.empty() && m_pieces.front().get() != last) {
        if (auto failure = joinReady(true)) {
            return failure;
        }
    }
    {
        std::unique_lock lock(m_mutex);
        if (auto failure = waitFor(lock, [last] { return last->done; })) {
            return failure;
        }
        if (last->failure) {
            return last->failure;
        }
    }
    if (auto failure = joinPiece(*last, true)) {
        return failure;
    }
    if (auto failure = writeFrames(true)) {
        return failure;
    }
    m_writer.setSamplesWritten(m_inputSamples);
    return std::nullopt;
}

void ParallelMp3Encoder::work()
{
    while (true) {
        Piece* piece = nullptr;
        bool dropped = false;
        {
            std::unique_lock lock(m_mutex);
            const auto unclaimed = [this] {
                return std::find_if(m_pieces.begin(), m_pieces.end(), [](const auto& p) { return !p->claimed; });
            };
            m_pieceAdded.wait(lock, [&] { return m_stopping || unclaimed() != m_pieces.end(); });
            if (m_stopping) {
                return;
            }
            piece = unclaimed()->get();
            piece->claimed = true;
            dropped = piece->dropped;
        }
        // The decoding may be waiting for the piece to be taken.
        m_changed.notify_all();
        Status failure = dropped ? std::nullopt : encodePiece(*piece);
        {
            std::lock_guard lock(m_mutex);
            piece->failure = std::move(failure);
            piece->done = true;
        }
        m_changed.notify_all();
    }
}

Status ParallelMp3Encoder::encodePiece(Piece& piece)
{
    CodecContextPtr encoder;
    PacketPtr packet;
    if (auto failure = openEncoder(true, encoder, packet)) {
        return failure;
    }
    Mp3FrameReader reader;
    int64_t outputIndex = piece.firstInput;
    std::vector<FramePtr> batch;
    bool closed = false;
    // The input is kept in case no join with the piece before fits, until one is sure to.
    bool keepInput = piece.keptFrom > 0;
    std::optional<JoinCheck> check;
    bool nearingTheEnd = false;
    bool drained = false;
    while (!closed) {
        {
            std::unique_lock lock(m_mutex);
            piece.inputChanged.wait(
                lock, [&] { return m_stopping || piece.dropped || !piece.input.empty() || piece.inputClosed; });
            if (m_stopping || piece.dropped) {
                return std::nullopt;
            }
            const size_t queued = piece.input.size();
            const auto taken = piece.input.begin() + static_cast<long>(std::min(queued, kBatchFrames));
            batch.assign(std::make_move_iterator(piece.input.begin()), std::make_move_iterator(taken));
            piece.input.erase(piece.input.begin(), taken);
            closed = piece.inputClosed && piece.input.empty();
            const bool wasNearlyDone = nearlyDone(piece);
            piece.taken += static_cast<int64_t>(batch.size());
            nearingTheEnd = !wasNearlyDone && nearlyDone(piece);
            drained = queued >= kAheadFrames / 2 && piece.input.size() < kAheadFrames / 2;
            if (keepInput && !check && piece.joinCheck) {
                check = std::move(piece.joinCheck);
                piece.joinCheck.reset();
            }
        }
        if (nearingTheEnd || drained) {
            // The decoding may be waiting to go on with this piece or the next.
            m_changed.notify_all();
        }
        for (FramePtr& frame : batch) {
            if (auto failure = encodeFrame(encoder.get(), frame.get(), packet.get(), piece, reader, outputIndex, keepInput)) {
                return failure;
            }
            if (keepInput) {
                piece.inputSamples.push_back(frame->nb_samples);
                if (piece.encoded.size() < kBridgeInputFrames) {
                    piece.encoded.push_back(std::move(frame));
                }
            }
        }
        batch.clear();
        if (keepInput && check) {
            const std::optional<bool> fits = someJoinFits(*check, piece);
            if (fits == true) {
                keepInput = false;
                piece.inputGivenUp = true;
                piece.encoded.clear();
                piece.inputSamples.clear();
                piece.packets = {};
                piece.packetSizes = {};
            } else if (fits == false) {
                check.reset();
            }
        }
    }
    return encodeFrame(encoder.get(), nullptr, packet.get(), piece, reader, outputIndex, keepInput);
}

Status ParallelMp3Encoder::encodeWithoutReservoir(Piece& piece)
{
    std::vector<FramePtr> input;
    if (auto failure = inputAgain(piece, input)) {
        return failure;
    }
    CodecContextPtr encoder;
    PacketPtr packet;
    if (auto failure = openEncoder(false, encoder, packet)) {
        return failure;
    }
    piece.frames.clear();
    piece.timings.clear();
    Mp3FrameReader reader;
    int64_t outputIndex = piece.firstInput;
    for (const FramePtr& frame : input) {
        if (auto failure = encodeFrame(encoder.get(), frame.get(), packet.get(), piece, reader, outputIndex)) {
            return failure;
        }
    }
    return encodeFrame(encoder.get(), nullptr, packet.get(), piece, reader, outputIndex);
}

// The piece's encoder made its frames from the input's first frame on, and decoding them gives its
// input back, as the stream's bit rate keeps it: a copy good enough for an encoding again without
// the reservoir, where none of the input itself is kept. The decoded audio comes the encoder's delay
// (the writer's initial padding) late.
Status ParallelMp3Encoder::inputAgain(const Piece& piece, std::vector<FramePtr>& input) const
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
    if (!codec) {
        return fail("encode the audio", "no MP3 decoder to take a piece's audio again");
    }
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    PacketPtr packet(av_packet_alloc());
    FramePtr decoded(av_frame_alloc());
    if (!decoder || !packet || !decoded) {
        return encodeFailure(AVERROR(ENOMEM));
    }
    int result = avcodec_open2(decoder.get(), codec, nullptr);
    if (result < 0) {
        return fail("encode the audio", errorText(result));
    }
    const int channels = m_model->ch_layout.nb_channels;
    std::vector<std::vector<float>> samples(static_cast<size_t>(channels));
    const auto takeDecoded = [&]() -> Status {
        while ((result = avcodec_receive_frame(decoder.get(), decoded.get())) >= 0) {
            const auto format = static_cast<AVSampleFormat>(decoded->format);
            for (int channel = 0; channel < channels; ++channel) {
                const int from = std::min(channel, decoded->ch_layout.nb_channels - 1);
                const uint8_t* data = decoded->extended_data[from];
                for (int at = 0; at < decoded->nb_samples; ++at) {
                    float value = 0;
                    if (format == AV_SAMPLE_FMT_FLTP) {
                        value = reinterpret_cast<const float*>(data)[at];
                    } else if (format == AV_SAMPLE_FMT_S16P) {
                        value = static_cast<float>(reinterpret_cast<const int16_t*>(data)[at]) / 32768.0f;
                    } else if (format == AV_SAMPLE_FMT_S32P) {
                        value = static_cast<float>(reinterpret_cast<const int32_t*>(data)[at]) / 2147483648.0f;
                    }
                    samples[static_cast<size_t>(channel)].push_back(value);
                }
            }
            av_frame_unref(decoded.get());
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? Status() : encodeFailure(result);
    };
    size_t at = 0;
    for (const int size : piece.packetSizes) {
        packet->data = const_cast<uint8_t*>(piece.packets.data() + at);
        packet->size = size;
        // Damaged audio is no failure here: the decoder gives silence for what it cannot decode.
        avcodec_send_packet(decoder.get(), packet.get());
        packet->data = nullptr;
        packet->size = 0;
        if (auto failure = takeDecoded()) {
            return failure;
        }
        at += static_cast<size_t>(size);
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (auto failure = takeDecoded()) {
        return failure;
    }
    const auto format = static_cast<AVSampleFormat>(m_model->sample_fmt);
    const auto delay = static_cast<size_t>(std::max(m_model->initial_padding, 0));
    size_t first = delay;
    for (const int count : piece.inputSamples) {
        FramePtr frame(av_frame_alloc());
        if (!frame) {
            return encodeFailure(AVERROR(ENOMEM));
        }
        frame->format = format;
        frame->sample_rate = m_model->sample_rate;
        frame->nb_samples = count;
        if ((result = av_channel_layout_copy(&frame->ch_layout, &m_model->ch_layout)) < 0
            || (result = av_frame_get_buffer(frame.get(), 0)) < 0) {
            return encodeFailure(result);
        }
        for (int channel = 0; channel < channels; ++channel) {
            const std::vector<float>& from = samples[static_cast<size_t>(channel)];
            uint8_t* data = frame->extended_data[channel];
            for (int index = 0; index < count; ++index) {
                const size_t source = first + static_cast<size_t>(index);
                const float value = std::clamp(source < from.size() ? from[source] : 0.0f, -1.0f, 1.0f);
                if (format == AV_SAMPLE_FMT_FLTP) {
                    reinterpret_cast<float*>(data)[index] = value;
                } else if (format == AV_SAMPLE_FMT_S16P) {
                    reinterpret_cast<int16_t*>(data)[index] = static_cast<int16_t>(std::lrint(value * 32767.0f));
                } else if (format == AV_SAMPLE_FMT_S32P) {
                    reinterpret_cast<int32_t*>(data)[index] =
                        static_cast<int32_t>(std::lrint(static_cast<double>(value) * 2147483647.0));
                } else {
                    return fail("encode the audio", "a sample format the encoder takes that this cannot write");
                }
            }
        }
        first += static_cast<size_t>(count);
        input.push_back(std::move(frame));
    }
    return std::nullopt;
}

// Sends one frame (null: the end) and takes the packets that came out.
Status ParallelMp3Encoder::encodeFrame(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, Piece& piece,
                                       Mp3FrameReader& reader, int64_t& outputIndex, bool keep)
{
    const int result = avcodec_send_frame(encoder, frame);
    if (result < 0) {
        return encodeFailure(result);
    }
    return takePackets(encoder, packet, piece, reader, outputIndex, keep);
}

Status ParallelMp3Encoder::takePackets(AVCodecContext* encoder, AVPacket* packet, Piece& piece, Mp3FrameReader& reader,
                                       int64_t& outputIndex, bool keep)
{
    while (true) {
        const int result = avcodec_receive_packet(encoder, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return std::nullopt;
        }
        if (result < 0) {
            return encodeFailure(result);
        }
        if (keep) {
            piece.packets.insert(piece.packets.end(), packet->data, packet->data + packet->size);
            piece.packetSizes.push_back(packet->size);
        }
        Mp3Frame frame;
        const bool read = reader.read(packet->data, static_cast<size_t>(packet->size), frame);
        if (read && outputIndex >= piece.keptFrom) {
            Timing timing;
            timing.pts = packet->pts;
            timing.duration = packet->duration;
            size_t size = 0;
            const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
            if (skip && size >= timing.skip.size()) {
                timing.hasSkip = true;
                std::copy_n(skip, timing.skip.size(), timing.skip.begin());
            }
            piece.frames.push_back(std::move(frame));
            piece.timings.push_back(timing);
        }
        av_packet_unref(packet);
        if (!read) {
            return fail("encode the audio", "the encoder wrote a frame that cannot be read back");
        }
        ++outputIndex;
    }
}

Status ParallelMp3Encoder::joinReady(bool wait)
{
    while (true) {
        Piece* front = nullptr;
        {
            std::unique_lock lock(m_mutex);
            if (m_pieces.empty()) {
                return std::nullopt;
            }
            front = m_pieces.front().get();
            if (!front->done && wait) {
                if (auto failure = waitFor(lock, [&] { return front->done || failedPiece(); })) {
                    return failure;
                }
                wait = false;
            }
            // A piece that failed fails the whole at once, whichever it is.
            if (const Piece* failed = failedPiece()) {
                return failed->failure;
            }
            if (!front->done || front->dropped || front == m_last) {
                return std::nullopt;
            }
        }
        if (auto failure = joinPiece(*front, false)) {
            return failure;
        }
        std::lock_guard lock(m_mutex);
        m_previous = std::move(m_pieces.front());
        m_pieces.pop_front();
        if (!m_pieces.empty()) {
            offerJoinCheck(*m_pieces.front());
        }
    }
}

// With m_mutex held, once the piece before is joined: its worker can tell early whether the join
// will fit, and give up the piece's input if so.
void ParallelMp3Encoder::offerJoinCheck(Piece& piece)
{
    if (piece.done || piece.dropped || !m_previous || m_joinedTo != piece.keptFrom) {
        return;
    }
    JoinCheck check;
    check.layout = m_repacker.layout();
    check.from = m_joinedTo;
    const Piece& previous = *m_previous;
    const int64_t spares =
        std::min(m_joinedTo + kSpareFrames, previous.keptFrom + static_cast<int64_t>(previous.frames.size()));
    check.before = framePointers(previous, m_joinedTo, spares);
    piece.joinCheck = std::move(check);
}

// Whether a join at one of the places fits, from the piece's frames so far: nothing while none is
// sure to and some might.
std::optional<bool> ParallelMp3Encoder::someJoinFits(const JoinCheck& check, const Piece& piece)
{
    const int64_t end = piece.keptFrom + static_cast<int64_t>(piece.frames.size());
    const std::vector<const Mp3Frame*> own = framePointers(piece, check.from, end);
    bool open = false;
    for (size_t at = 0; at <= check.before.size() && at <= own.size(); ++at) {
        const std::optional<bool> fits =
            Mp3Repacker::fitsJoined(check.layout, std::span(check.before).first(at), std::span(own).subspan(at));
        if (fits == true) {
            return true;
        }
        open = open || !fits;
    }
    return open ? std::nullopt : std::optional<bool>(false);
}

template <typename Predicate>
Status ParallelMp3Encoder::waitFor(std::unique_lock<std::mutex>& lock, Predicate done)
{
    // The stop signals only set a flag: look at it now and then.
    while (!done()) {
        if (m_interrupt.callback && m_interrupt.callback(m_interrupt.opaque)) {
            return fail("finish the conversion", "interrupted");
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

Status ParallelMp3Encoder::joinPiece(Piece& piece, bool last)
{
    const auto frameOf = [](const Piece& owner, int64_t index) {
        return &owner.frames[static_cast<size_t>(index - owner.keptFrom)];
    };
    const auto available = [](const Piece& owner) {
        return owner.keptFrom + static_cast<int64_t>(owner.frames.size());
    };
    const int64_t end = last ? available(piece) : piece.keptTo;
    if (available(piece) < (last ? piece.keptFrom : piece.keptTo + kSpareFrames)) {
        return fail("encode the audio", "a piece of the audio came out short");
    }
    int64_t join = piece.keptFrom;
    if (m_previous) {
        const Piece& previous = *m_previous;
        const int64_t lastJoin = std::min(m_joinedTo + kSpareFrames, end);
        const std::vector<const Mp3Frame*> spares = framePointers(previous, m_joinedTo, lastJoin);
        std::vector<const Mp3Frame*> own = framePointers(piece, m_joinedTo, end);
        // A join at `at`: the spares up to it, then the piece's own frames to the end.
        const auto fitsFrom = [&](int64_t at) {
            const auto before = static_cast<size_t>(at - m_joinedTo);
            return Mp3Repacker::fitsJoined(m_repacker.layout(), std::span(spares).first(before),
                                           std::span(own).subspan(before))
                .value_or(true);
        };
        std::optional<int64_t> chosen;
        int64_t agreeFrom = lastJoin;
        while (agreeFrom > m_joinedTo && sameAudio(*frameOf(previous, agreeFrom - 1), *frameOf(piece, agreeFrom - 1))) {
            --agreeFrom;
        }
        for (int64_t at = agreeFrom; at < lastJoin && !chosen; ++at) {
            if (fitsFrom(at)) {
                chosen = at;
            }
        }
        for (int64_t at = lastJoin; at >= m_joinedTo && !chosen; --at) {
            if (fitsFrom(at)) {
                chosen = at;
            }
        }
        std::optional<Bridge> bridge;
        if (!chosen && !piece.inputGivenUp) {
            if (auto failure = findBridge(piece, spares, end, bridge)) {
                return failure;
            }
            if (!bridge) {
                // Nothing fits: this piece again without the bit reservoir, whose frames fit anywhere.
                ++m_withoutReservoir;
                if (auto failure = encodeWithoutReservoir(piece)) {
                    return failure;
                }
                if (available(piece) < end) {
                    return fail("encode the audio", "a piece of the audio came out short");
                }
                own = framePointers(piece, m_joinedTo, end);
                for (int64_t at = lastJoin; at >= m_joinedTo && !chosen; --at) {
                    if (fitsFrom(at)) {
                        chosen = at;
                    }
                }
            }
        }
        if (!chosen && !bridge) {
            return fail("encode the audio", "the pieces of the audio do not join");
        }
        join = bridge ? bridge->to : *chosen;
        const int64_t sparesTo = bridge ? bridge->from : join;
        for (int64_t index = m_joinedTo; index < sparesTo; ++index) {
            m_repacker.append(*frameOf(previous, index), static_cast<uint64_t>(index));
            m_timings.push_back(previous.timings[static_cast<size_t>(index - previous.keptFrom)]);
        }
        for (int64_t index = sparesTo; index < join; ++index) {
            m_repacker.append(bridge->frames[static_cast<size_t>(index - bridge->from)], static_cast<uint64_t>(index));
            m_timings.push_back(piece.timings[static_cast<size_t>(index - piece.keptFrom)]);
        }
    }
    for (int64_t index = join; index < end; ++index) {
        m_repacker.append(*frameOf(piece, index), static_cast<uint64_t>(index));
        m_timings.push_back(piece.timings[static_cast<size_t>(index - piece.keptFrom)]);
    }
    m_joinedTo = end;
    ++m_piecesJoined;
    // The input is no longer needed; the spares wait for the next piece.
    piece.encoded.clear();
    piece.inputSamples.clear();
    piece.packets = {};
    piece.packetSizes = {};
    return writeFrames(last);
}

// No join fits where the piece's encoder came to the join with more in its bit reservoir than the
// joined stream has there (a new encoder builds up its reservoir over its first frames and may keep
// the surplus for hundreds of frames), and then spends it. A few frames encoded without the
// reservoir lead from the spares to the piece's own frames: at a lower bit rate than the stream's,
// their main data leaves part of each frame's area free, so the joined stream's reservoir grows
// until the piece's frames find what they need. The bridge is the best that fits: the highest bit
// rate, the fewest frames, the latest join.
Status ParallelMp3Encoder::findBridge(const Piece& piece, const std::vector<const Mp3Frame*>& spares, int64_t end,
                                      std::optional<Bridge>& bridge)
{
    if (piece.frames.empty()) {
        return std::nullopt;
    }
    const Mp3Repacker::Layout start = m_repacker.layout();
    const int64_t lastJoin = m_joinedTo + static_cast<int64_t>(spares.size());
    const std::vector<const Mp3Frame*> own = framePointers(piece, piece.keptFrom, end);
    const Mp3Frame& first = piece.frames.front();
    // Whether the start kept is all of the input, so that the encoder is flushed after it.
    const bool whole = piece.encoded.size() == piece.inputSamples.size();
    const int64_t inputEnd = std::min(static_cast<int64_t>(piece.encoded.size()),
                                      lastJoin + kBridgeFrames + kLookAheadFrames - piece.firstInput);
    for (const int bitRate : mp3BitRates(first.header.mpeg1)) {
        if (bitRate > first.header.bitRate) {
            continue;
        }
        CodecContextPtr encoder;
        PacketPtr packet;
        if (openEncoder(false, encoder, packet, bitRate)) {
            continue;  // a rate the encoder does not take at this sample rate
        }
        Piece again;
        again.firstInput = piece.firstInput;
        again.keptFrom = piece.keptFrom;
        Mp3FrameReader reader;
        int64_t outputIndex = piece.firstInput;
        for (int64_t index = 0; index <= inputEnd; ++index) {
            // To the end of the audio, the encoder's last frames too.
            if (index == inputEnd && (inputEnd < static_cast<int64_t>(piece.encoded.size()) || !whole)) {
                break;
            }
            const AVFrame* frame = index < inputEnd ? piece.encoded[static_cast<size_t>(index)].get() : nullptr;
            if (auto failure = encodeFrame(encoder.get(), frame, packet.get(), again, reader, outputIndex)) {
                return failure;
            }
        }
        const int64_t bridged = std::min(again.keptFrom + static_cast<int64_t>(again.frames.size()), end);
        for (int64_t length = 1; length <= kBridgeFrames; ++length) {
            for (int64_t from = lastJoin; from >= m_joinedTo; --from) {
                const int64_t to = from + length;
                if (to > bridged || from < piece.keptFrom) {
                    continue;
                }
                const auto before = std::span(spares).first(static_cast<size_t>(from - m_joinedTo));
                if (Mp3Repacker::fits(start, before) == false) {
                    continue;
                }
                std::vector<Mp3Frame> frames;
                std::vector<const Mp3Frame*> pointers;
                for (int64_t index = from; index < to; ++index) {
                    const Mp3Frame& like = *own[static_cast<size_t>(index - piece.keptFrom)];
                    frames.push_back(resizedFrame(again.frames[static_cast<size_t>(index - again.keptFrom)], like));
                    if (static_cast<int>(frames.back().mainData.size()) > like.header.areaBytes()) {
                        break;
                    }
                }
                if (static_cast<int64_t>(frames.size()) < length
                    || static_cast<int>(frames.back().mainData.size()) > frames.back().header.areaBytes()) {
                    continue;
                }
                for (const Mp3Frame& frame : frames) {
                    pointers.push_back(&frame);
                }
                const Mp3Repacker::Layout bridgedLayout = Mp3Repacker::after(Mp3Repacker::after(start, before), pointers);
                if (Mp3Repacker::fits(bridgedLayout, std::span(own).subspan(static_cast<size_t>(to - piece.keptFrom)))
                        .value_or(true)) {
                    bridge = Bridge {from, to, std::move(frames)};
                    return std::nullopt;
                }
            }
        }
    }
    return std::nullopt;
}

std::vector<const Mp3Frame*> ParallelMp3Encoder::framePointers(const Piece& piece, int64_t from, int64_t end)
{
    std::vector<const Mp3Frame*> frames;
    for (int64_t index = from; index < end; ++index) {
        frames.push_back(&piece.frames[static_cast<size_t>(index - piece.keptFrom)]);
    }
    return frames;
}

Status ParallelMp3Encoder::writeFrames(bool all)
{
    const int64_t frameSamples = m_model->frame_size;
    for (Mp3Repacker::Output& output : m_repacker.take(all)) {
        const Timing timing = m_timings.front();
        m_timings.pop_front();
        int result = av_new_packet(m_packet.get(), static_cast<int>(output.bytes.size()));
        if (result < 0) {
            return encodeFailure(result);
        }
        std::copy(output.bytes.begin(), output.bytes.end(), m_packet->data);
        m_packet->pts = timing.pts;
        m_packet->dts = timing.pts;
        m_packet->duration = timing.duration;
        if (timing.hasSkip) {
            uint8_t* skip = av_packet_new_side_data(m_packet.get(), AV_PKT_DATA_SKIP_SAMPLES, timing.skip.size());
            if (!skip) {
                av_packet_unref(m_packet.get());
                return encodeFailure(AVERROR(ENOMEM));
            }
            std::copy(timing.skip.begin(), timing.skip.end(), skip);
        }
        ++m_framesWritten;
        if (auto failure = m_writer.writePacket(m_packet.get())) {
            return failure;
        }
        m_writer.setSamplesWritten(std::min(m_inputSamples, m_framesWritten * frameSamples));
    }
    if (m_progress) {
        m_progress();
    }
    return std::nullopt;
}

}  // namespace kesto::decoder
