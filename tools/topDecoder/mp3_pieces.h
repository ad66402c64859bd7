// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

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
// work, so pieces are long; but the end is balanced only when the last pieces are short, and a second
// encoder waits until the decoding reaches its piece. So the first piece is short; each later one
// takes a share of what is left, 1 / (2 × threads) of it, which shrinks the pieces towards the end;
// and none is shorter than kLeastFrames. The input waiting for the encoders grows with the pieces
// (a frame holds 9 kB of samples at 44100 Hz in stereo): all the encoders' pieces together stay
// within about kFramesInFlight, unless that leaves them shorter than kLeastFrames.
constexpr int64_t kFirstFrames = 4 * kStep;
constexpr int64_t kLeastFrames = 8 * kStep;
constexpr int64_t kFramesInFlight = 32 * kStep;

// The length of the piece that starts at frame `start`; `expected` is the audio's length in frames,
// when known.
inline int64_t length(int64_t start, std::optional<int64_t> expected, int threads)
{
    if (start == 0) {
        return kFirstFrames;
    }
    if (!expected) {
        return kLeastFrames;
    }
    threads = std::max(threads, 1);
    const int64_t longest = std::max(kLeastFrames, kFramesInFlight / threads / kStep * kStep);
    const int64_t share = (*expected - start) / (2 * threads) / kStep * kStep;
    return std::clamp(share, kLeastFrames, longest);
}

}  // namespace kesto::decoder::mp3_pieces
