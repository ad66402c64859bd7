// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// How MP3 encoded on several LAME encoders at once is cut into pieces, and how far the pieces'
// encoders overlap. Counts are of MP3 frames.
namespace kesto::decoder::mp3_pieces {

// LAME pads a frame with a byte now and then to keep a constant bit rate exact, by a rule that repeats
// every 49 frames at 11025, 22050 and 44100 Hz, every 2 frames at 16000 and 32000 Hz and never differs
// at the other rates: an encoder starting on a multiple of 98 frames pads the frames the single
// encoder pads. Its frames then have the single encoder's sizes, which the bit reservoir and the rate
// control follow. Every piece starts on such a frame.
constexpr int64_t kStep = 98;

// Frames encoded and dropped before a piece's first possible kept frame, and frames the previous
// piece's encoder goes on past it: the join is chosen among these spares. From a place where both
// encoders made the same frames to the end of the spares on, the new encoder has come to the old one's
// state and a join there changes nothing; such a place comes first. Otherwise the join is the latest
// place that fits, where the new encoder has run longest. LAME's psychoacoustic state, quantiser and
// reservoir take a while to settle: with a join after 8 frames, the next 100 ms of tones over pink
// noise lost 1 to 1.5 dB of SNR, the new encoder's reservoir not yet filled (it fills within about 11
// frames). Past that the encoders often come to make the same frames, the more often the more spares
// (with 16 instead of 32, markedly fewer joins agreed); where they do not, some of LAME's state never
// meets again, and the joined stream is another encoding of the same quality.
constexpr int64_t kRunInFrames = 8;
constexpr int64_t kSpareFrames = 32;
// LAME makes frame i once it has input up to frame i + 1: it needs that much beyond the last spare
// for that frame to be what a single encoder makes, not a flushed one.
constexpr int64_t kLookAheadFrames = 3;

// Every join costs the two encoders kRunInFrames + kSpareFrames + kLookAheadFrames frames of extra
// work, so pieces are long; but a second encoder waits until the decoding reaches its piece, so the
// first piece is short. Each later one takes a share of what is left, 1 / threads of it (the end is
// shared out apart, below), and none is shorter than kLeastFrames. The input waiting for the encoders
// grows with the pieces (a frame holds 9 kB of samples at 44100 Hz in stereo): all the encoders'
// pieces together stay within about kFramesInFlight, unless that leaves them shorter than kLeastFrames.
constexpr int64_t kFirstFrames = 4 * kStep;
constexpr int64_t kLeastFrames = 8 * kStep;
constexpr int64_t kFramesInFlight = 32 * kStep;
// With many encoders the pieces in flight together would hold far more than kFramesInFlight at
// kLeastFrames each, as the decoding passes through every piece but the newest to start the next
// encoder: there they are shorter, down to this. The joins then cost more of the encoders' time, but
// with that many the decoding, not the encoders, sets the pace, and the input queued for the running
// pieces (half a piece each, on average) is what keeps it from going on: at 15 encoders pieces of
// 3 steps, decoded on three threads, took 10 % less time than pieces of 4 on two, in no more memory.
constexpr int64_t kShortestFrames = 3 * kStep;

// The pieces in order from frame 0. The encoders take them in turn, each the next piece when it has
// finished its own. Towards the end, pieces of the usual length would leave one encoder working
// alone while the others have nothing left; so the plan follows how much work each encoder has had,
// as if all encoded equally fast, and once the rest of the audio no longer fills a usual piece for
// each, it cuts the rest so that all finish together, down to pieces of kStep frames. The plan
// depends only on the audio's length and the threads, so the same input gives the same stream.
class Plan {
public:
    // `expected` is the audio's length in frames, when known.
    Plan(std::optional<int64_t> expected, int threads)
        : m_expected(expected), m_work(static_cast<size_t>(std::max(threads, 1)), 0)
    { }

    // The length of the piece after those given so far.
    int64_t next()
    {
        const auto encoder = std::min_element(m_work.begin(), m_work.end());
        int64_t length = usual();
        bool last = false;
        if (m_start > 0 && m_expected && m_start < *m_expected) {
            const int64_t rest = *m_expected - m_start;
            length = std::min(length, std::max(kStep, fairShare(rest, *encoder)));
            if (rest - length < kStep) {
                // The last piece; it runs to the end of the audio, however long that turns out.
                length = (rest + kStep - 1) / kStep * kStep;
                last = true;
            }
        }
        *encoder += length + (m_start > 0 ? kRunInFrames : 0) + (last ? 0 : kSpareFrames + kLookAheadFrames);
        m_start += length;
        return length;
    }

private:
    static constexpr int64_t kJoinFrames = kRunInFrames + kSpareFrames + kLookAheadFrames;

    int64_t usual() const
    {
        if (m_start == 0) {
            return kFirstFrames;
        }
        if (!m_expected || m_start >= *m_expected) {
            return kLeastFrames;
        }
        const auto threads = static_cast<int64_t>(m_work.size());
        const int64_t longest = std::max(kShortestFrames, kFramesInFlight / threads / kStep * kStep);
        const int64_t share = (*m_expected - m_start) / threads / kStep * kStep;
        return std::clamp(share, std::min(kLeastFrames, longest), longest);
    }

    // The piece for the encoder with `work` done so far, when the `rest` is cut so that the encoders
    // that take part finish together (each paying for one join), rounded to whole steps.
    int64_t fairShare(int64_t rest, int64_t work) const
    {
        std::vector<int64_t> sorted = m_work;
        std::sort(sorted.begin(), sorted.end());
        int64_t before = 0;
        int64_t level = 0;
        for (size_t taking = 1; taking <= sorted.size(); ++taking) {
            before += sorted[taking - 1] + kJoinFrames;
            level = (rest + before) / static_cast<int64_t>(taking);
            if (taking == sorted.size() || level <= sorted[taking] + kJoinFrames) {
                break;
            }
        }
        const int64_t share = level - work - kJoinFrames;
        return (share + kStep / 2) / kStep * kStep;
    }

    std::optional<int64_t> m_expected;
    std::vector<int64_t> m_work;  // each encoder's frames so far, joins included
    int64_t m_start = 0;
};

}  // namespace kesto::decoder::mp3_pieces
