// SPDX-License-Identifier: GPL-3.0-or-later
// The quality of MP3 encoded in pieces and joined, against the same audio from one encoder:
//
//   mp3_join_snr REFERENCE SINGLE.mp3 JOINED.mp3 [THREADS]
//
// REFERENCE holds the samples both encoders were given (topDecoder writing pcm_f32le with the same
// span, channels, rate and volume gives exactly those). The decoders drop the encoder delay and
// padding that the LAME header states, so all three line up sample by sample. Prints the SNR over
// the whole file, the joined file's 5th percentile of 50 ms windows, the worst 50 ms window from
// 100 ms before to 200 ms after the places each join may lie; then, wherever the joined file
// differs from the single encoder's, the windows that the joins made worse and that lie below the
// 5th percentile, and the largest loss over 150 ms against the single encoder; and how much of the
// joined file decodes to exactly the single encoder's samples. The joins are where topDecoder puts
// them with THREADS encoders (default 2; mp3_pieces.h).
#include "mp3/mp3_pieces.h"
#include "tools/media_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kesto::test::inspectMedia;
using kesto::test::MediaFacts;

double snr(const std::vector<double>& reference, const std::vector<double>& coded, size_t from, size_t to)
{
    double signal = 0;
    double noise = 0;
    to = std::min({to, reference.size(), coded.size()});
    for (size_t index = from; index < to; ++index) {
        const double difference = coded[index] - reference[index];
        signal += reference[index] * reference[index];
        noise += difference * difference;
    }
    return noise > 0 ? 10 * std::log10(signal / noise) : 200.0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mp3_join_snr REFERENCE SINGLE.mp3 JOINED.mp3 [THREADS]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_QUIET);
    namespace pieces = kesto::decoder::mp3_pieces;
    const int threads = argc > 4 ? std::stoi(argv[4]) : 2;
    const MediaFacts reference = inspectMedia(argv[1]);
    const MediaFacts single = inspectMedia(argv[2]);
    const MediaFacts joined = inspectMedia(argv[3]);
    if (!reference.readable || !single.readable || !joined.readable) {
        std::fprintf(stderr, "a file could not be decoded\n");
        return 1;
    }
    std::printf("samples per channel: reference %zu, single %zu, joined %zu\n",
                reference.samples.size() / reference.channels, single.samples.size() / single.channels,
                joined.samples.size() / joined.channels);
    const size_t all = reference.samples.size();
    const double wholeSingle = snr(reference.samples, single.samples, 0, all);
    const double wholeJoined = snr(reference.samples, joined.samples, 0, all);
    std::printf("SNR over the whole file: single %.2f dB, joined %.2f dB, difference %+.2f dB\n", wholeSingle,
                wholeJoined, wholeJoined - wholeSingle);

    const size_t window = static_cast<size_t>(joined.sampleRate / 20 * joined.channels);
    std::vector<double> windows;
    for (size_t from = 0; from + window <= all; from += window) {
        windows.push_back(snr(reference.samples, joined.samples, from, from + window));
    }
    std::sort(windows.begin(), windows.end());
    const double fifth = windows.empty() ? 0.0 : windows[windows.size() / 20];
    const size_t frame = static_cast<size_t>(joined.frameSize);
    double worst = 1e9;
    double singleThere = 0;
    double worstLoss = 0;
    int joins = 0;
    // LAME delays its input by 576 samples, so a join lies that far before the frame boundary.
    const size_t spared = static_cast<size_t>(pieces::kSpareFrames) * frame * joined.channels;
    const auto frames = static_cast<int64_t>((all / joined.channels + frame - 1) / frame);
    pieces::Plan plan(frames, threads);
    for (int64_t start = plan.next();; start += plan.next(), ++joins) {
        const size_t join = (static_cast<size_t>(start + pieces::kRunInFrames) * frame - 576) * joined.channels;
        if (join + spared + 4 * window >= all) {
            break;
        }
        for (size_t from = join - 2 * window; from < join + spared + 4 * window; from += window / 2) {
            const double local = snr(reference.samples, joined.samples, from, from + window);
            const double singleLocal = snr(reference.samples, single.samples, from, from + window);
            if (local < worst) {
                worst = local;
                singleThere = singleLocal;
            }
        }
    }
    std::printf(
        "50 ms windows of the joined file: 5th percentile %.2f dB; around the %d joins the worst is %.2f dB (%+.2f dB "
        "above the 5th percentile; the single encoder has %.2f dB there)\n",
        fifth, joins, joins ? worst : 0.0, joins ? worst - fifth : 0.0, singleThere);
    // Wherever the joined file differs from the single encoder's (a join's effect can outlast the
    // spares: the encoders' states need not meet again): the windows there that are worse than the
    // single encoder's and below the 5th percentile.
    int differing = 0;
    int worseBelowFifth = 0;
    double lowest = 1e9;  // of those windows
    double largestLoss = 0;  // of those windows, against the single encoder's
    for (size_t from = 0; from + window <= all && from + window <= single.samples.size(); from += window / 2) {
        if (std::equal(single.samples.begin() + static_cast<std::ptrdiff_t>(from),
                       single.samples.begin() + static_cast<std::ptrdiff_t>(from + window),
                       joined.samples.begin() + static_cast<std::ptrdiff_t>(from))) {
            continue;
        }
        ++differing;
        const double local = snr(reference.samples, joined.samples, from, from + window);
        const double singleLocal = snr(reference.samples, single.samples, from, from + window);
        if (from + 3 * window <= all) {
            worstLoss = std::min(worstLoss, snr(reference.samples, joined.samples, from, from + 3 * window)
                                                - snr(reference.samples, single.samples, from, from + 3 * window));
        }
        if (local < singleLocal && local < fifth) {
            ++worseBelowFifth;
            lowest = std::min(lowest, local);
            largestLoss = std::max(largestLoss, singleLocal - local);
        }
    }
    std::printf("windows that differ from the single encoder's: %d; made worse by the joins and below the 5th "
                "percentile: %d",
                differing, worseBelowFifth);
    if (worseBelowFifth > 0) {
        std::printf(" (the lowest %.2f dB, %+.2f dB above the 5th percentile; losing up to %.2f dB against the single "
                    "encoder)",
                    lowest, lowest - fifth, largestLoss);
    }
    std::printf("\n");
    std::printf("150 ms from a window that differs, against the single encoder: at worst %+.2f dB\n", worstLoss);
    size_t same = 0;
    for (size_t index = 0; index < all && index < single.samples.size() && index < joined.samples.size(); ++index) {
        same += single.samples[index] == joined.samples[index] ? 1 : 0;
    }
    std::printf("samples decoding exactly as the single encoder's: %.1f %%\n",
                all ? 100.0 * static_cast<double>(same) / static_cast<double>(all) : 0.0);
    return 0;
}
