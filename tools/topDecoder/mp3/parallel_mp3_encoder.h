// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "failure.h"
#include "mp3/mp3_pieces.h"
#include "mp3/mp3_repacker.h"
#include "pipeline/audio_writer.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kesto::decoder {

// Encodes MP3 with one LAME instance per thread. The audio is cut into pieces of whole frames; each
// piece's encoder starts a few frames early (a run-in, encoded and dropped, that settles the MDCT
// overlap and the psychoacoustic state) and goes on a few frames past the piece (spares, among which
// the join with the next piece is chosen). A LAME encoder's i-th frame covers the input from i frames
// on, less its fixed delay; since every piece starts on a frame boundary, its frames fall exactly
// where the single encoder's frames would, and the joined stream has the single encoder's frame
// count, delay and padding. The kept frames are joined in order by laying out their main data again
// (Mp3Repacker). At most `encoders + 1` pieces are being encoded or wait for an encoder, and a few
// finished ones for their turn to be joined, so memory stays flat.
class ParallelMp3Encoder {
public:
    // The audio is cut as for `threads` encoders (mp3_pieces.h; `expectedSamples`, the audio's length
    // when known, sizes the pieces) and encoded by `encoders` of them, each taking the next piece when
    // done; `interrupt` ends the waits for the encoders; `progress` is called after frames were written.
    ParallelMp3Encoder(AudioWriter& writer, int threads, int encoders, std::optional<int64_t> expectedSamples,
                       AVIOInterruptCB interrupt, std::function<void()> progress);
    ~ParallelMp3Encoder();
    ParallelMp3Encoder(const ParallelMp3Encoder&) = delete;
    ParallelMp3Encoder& operator=(const ParallelMp3Encoder&) = delete;

    // Whether the writer's encoder is LAME, which this encoder can spread over threads.
    static bool suits(const AVCodecContext* encoder);

    // Takes the next encoder-sized frame of converted audio; writes the pieces that are finished.
    Status push(FramePtr frame);
    // The end of the audio: waits for the last pieces and writes them.
    Status finish();

    // Pieces that had to be encoded again without the bit reservoir because neither a join nor a
    // bridge fitted.
    int piecesWithoutReservoir() const { return m_withoutReservoir; }
    int pieces() const { return m_piecesJoined; }

private:
    struct Timing {
        int64_t pts = 0;
        int64_t duration = 0;
        bool hasSkip = false;
        std::array<uint8_t, 10> skip {};
    };
    // What a piece's worker needs to tell, before the piece is done, whether a join with the piece
    // before will fit; given once that piece is joined.
    struct JoinCheck {
        Mp3Repacker::Layout layout;  // of the joined stream up to the first place the join may lie
        int64_t from = 0;  // that place
        std::vector<const Mp3Frame*> before;  // the piece before's frames from there, one per place
    };
    struct Piece {
        int64_t firstInput = 0;  // frame index where the run-in starts
        int64_t keptFrom = 0;  // the first frame this piece may give to the joined stream
        int64_t keptTo = 0;  // the frames from here on are spares
        int64_t inputLimit = 0;  // input frames [firstInput, inputLimit) feed the piece
        // Guarded by m_mutex.
        std::deque<FramePtr> input;  // handed over, not yet taken by the piece's encoder
        std::condition_variable inputChanged;  // input handed over or closed, the piece dropped
        bool inputClosed = false;
        bool claimed = false;
        int64_t taken = 0;  // input frames the encoder has taken
        bool done = false;
        bool dropped = false;
        Status failure;
        std::optional<JoinCheck> joinCheck;
        // Written by the worker before `done`, then read by the joining thread only. Until a join with
        // the piece before is sure to fit, the piece keeps what it needs should none: the start of its
        // input, for a bridge, and its encoder's frames as they came, whose audio stands in for the
        // rest of the input should the piece have to be encoded again without the reservoir.
        std::vector<FramePtr> encoded;  // the input's first kBridgeInputFrames at most
        std::vector<int> inputSamples;  // of every input frame taken
        std::vector<uint8_t> packets;  // the encoder's frames from firstInput on, back to back
        std::vector<int> packetSizes;
        bool inputGivenUp = false;  // not kept, as a join is sure to fit
        std::vector<Mp3Frame> frames;  // from keptFrom on
        std::vector<Timing> timings;
    };

    Status startWorkers();
    void work();
    Status encodePiece(Piece& piece);
    Status encodeWithoutReservoir(Piece& piece);
    // The piece's input again, as far as its encoder's frames give it back: decoded, in input frames.
    Status inputAgain(const Piece& piece, std::vector<FramePtr>& input) const;
    // Frames that lead from the spares of the piece before into a piece whose own frames find less
    // of the bit reservoir than they need there: the piece's audio encoded again without the
    // reservoir, at a bit rate of at most the stream's, and given the stream's frame sizes.
    struct Bridge {
        int64_t from = 0;  // the join: the spares end here
        int64_t to = 0;  // the piece's own frames begin here
        std::vector<Mp3Frame> frames;  // [from, to)
    };
    Status findBridge(const Piece& piece, const std::vector<const Mp3Frame*>& spares, int64_t end,
                      std::optional<Bridge>& bridge);
    // `keep`: the packets are also kept whole in the piece's `packets`.
    Status encodeFrame(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, Piece& piece,
                       Mp3FrameReader& reader, int64_t& outputIndex, bool keep = false);
    // An encoder with the writer's settings (at `bitRate` when given), and a packet to take its frames in.
    Status openEncoder(bool reservoir, CodecContextPtr& encoder, PacketPtr& packet, int64_t bitRate = 0) const;
    Status takePackets(AVCodecContext* encoder, AVPacket* packet, Piece& piece, Mp3FrameReader& reader,
                       int64_t& outputIndex, bool keep);
    void addPiece();
    Status waitForRoom();
    Status waitForEncoder();
    // Waits until `ready` holds (asked with m_mutex held), joining the pieces that finish meanwhile.
    template <typename Ready>
    Status waitJoining(Ready ready);
    // Whether the piece's encoder is near its end and will soon need another piece; with m_mutex held.
    static bool nearlyDone(const Piece& piece);
    // A piece that failed, if any; with m_mutex held.
    const Piece* failedPiece() const;
    Status handOver();
    Status joinReady(bool wait);
    template <typename Predicate>
    Status waitFor(std::unique_lock<std::mutex>& lock, Predicate done);
    Status joinPiece(Piece& piece, bool last);
    static std::optional<bool> someJoinFits(const JoinCheck& check, const Piece& piece);
    void offerJoinCheck(Piece& piece);
    // Pointers to the piece's frames from `from` to `end`, which it has.
    static std::vector<const Mp3Frame*> framePointers(const Piece& piece, int64_t from, int64_t end);
    Status writeFrames(bool all);

    AudioWriter& m_writer;
    const AVCodecContext* m_model;
    int m_threads;  // encoders at work
    AVIOInterruptCB m_interrupt;
    std::function<void()> m_progress;
    size_t m_mostQueued;  // input frames queued for the encoders, at most, but for the newest piece
    mp3_pieces::Plan m_plan;  // used by the joining side
    std::vector<std::thread> m_workers;

    std::mutex m_mutex;
    // Each waiting thread has a condition of its own, so that handing a piece its input wakes that
    // piece's encoder only, not every encoder and the decoding with it.
    std::condition_variable m_changed;  // for the decoding thread: a piece taken, near its end, done
    std::condition_variable m_pieceAdded;  // for the encoders that have no piece
    std::deque<std::unique_ptr<Piece>> m_pieces;  // not yet joined, in order
    int64_t m_nextStart = 0;  // where the next piece's run-in starts
    bool m_stopping = false;

    // The joining side (the calling thread).
    int64_t m_inputFrames = 0;
    std::vector<FramePtr> m_pending;  // the last input frames, not yet handed over
    int64_t m_inputSamples = 0;
    Piece* m_last = nullptr;  // once the end is known: the piece that runs to it
    std::unique_ptr<Piece> m_previous;  // the last piece joined; its spares wait for the next one
    int64_t m_joinedTo = 0;  // frames laid out so far
    Mp3Repacker m_repacker;
    std::deque<Timing> m_timings;  // of the frames in the repacker, in order
    PacketPtr m_packet;
    int64_t m_framesWritten = 0;
    int m_withoutReservoir = 0;
    int m_piecesJoined = 0;
};

}  // namespace kesto::decoder
