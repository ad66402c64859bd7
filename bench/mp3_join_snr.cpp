// SPDX-License-Identifier: GPL-3.0-or-later
// The quality of MP3 encoded in pieces and joined, against the same audio from one encoder:
//
//   mp3_join_snr REFERENCE SINGLE.mp3 JOINED.mp3 [PIECE_FRAMES RUN_IN_FRAMES]
//
// REFERENCE holds the samples both encoders were given (topDecoder writing pcm_f32le with the same
// span, channels, rate and volume gives exactly those). The decoders drop the encoder delay and
// padding that the LAME header states, so all three line up sample by sample. Prints the SNR over
// the whole file, the joined file's 5th percentile of 50 ms windows, the worst 50 ms window from
// 100 ms before to 200 ms after each join, and the largest loss over the 150 ms after a join against
// the single encoder there, and how much of the joined file decodes to exactly the single encoder's
// samples. A piece's encoder starts every PIECE_FRAMES frames and its kept frames RUN_IN_FRAMES later
// (topDecoder: 784 and 32).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace {

struct Audio {
    int channels = 0;
    int rate = 0;
    int frameSize = 0;
    std::vector<float> samples;  // interleaved
};

bool decode(const char* path, Audio& audio)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path, nullptr, nullptr) < 0) {
        return false;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> input(
        raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(raw, nullptr) < 0) {
        return false;
    }
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        return false;
    }
    const AVCodecParameters* parameters = raw->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    avcodec_parameters_to_context(decoder.get(), parameters);
    decoder->pkt_timebase = raw->streams[index]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return false;
    }
    audio.channels = parameters->ch_layout.nb_channels;
    audio.rate = parameters->sample_rate;
    audio.frameSize = parameters->frame_size;
    SwrContext* resampler = nullptr;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    const auto take = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (!resampler) {
                swr_alloc_set_opts2(&resampler, &frame->ch_layout, AV_SAMPLE_FMT_FLT, frame->sample_rate,
                                    &frame->ch_layout, static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                                    0, nullptr);
                swr_init(resampler);
            }
            const size_t before = audio.samples.size();
            audio.samples.resize(before + static_cast<size_t>(frame->nb_samples * audio.channels));
            auto* out = reinterpret_cast<uint8_t*>(audio.samples.data() + before);
            const int got = swr_convert(resampler, &out, frame->nb_samples,
                                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            audio.samples.resize(before + static_cast<size_t>(std::max(got, 0) * audio.channels));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(decoder.get(), packet.get());
            take();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    take();
    swr_free(&resampler);
    return true;
}

double snr(const std::vector<float>& reference, const std::vector<float>& coded, size_t from, size_t to)
{
    double signal = 0;
    double noise = 0;
    to = std::min({to, reference.size(), coded.size()});
    for (size_t index = from; index < to; ++index) {
        const double difference = static_cast<double>(coded[index]) - reference[index];
        signal += static_cast<double>(reference[index]) * reference[index];
        noise += difference * difference;
    }
    return noise > 0 ? 10 * std::log10(signal / noise) : 200.0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mp3_join_snr REFERENCE SINGLE.mp3 JOINED.mp3 [PIECE_FRAMES RUN_IN_FRAMES]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_QUIET);
    const size_t pieceFrames = argc > 4 ? std::stoul(argv[4]) : 784;
    const size_t runIn = argc > 5 ? std::stoul(argv[5]) : 32;
    Audio reference;
    Audio single;
    Audio joined;
    if (!decode(argv[1], reference) || !decode(argv[2], single) || !decode(argv[3], joined)) {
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

    const size_t window = static_cast<size_t>(joined.rate / 20 * joined.channels);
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
    for (size_t join = ((pieceFrames + runIn) * frame - 576) * joined.channels; join + 4 * window < all;
         join += pieceFrames * frame * joined.channels, ++joins) {
        for (size_t from = join - 2 * window; from < join + 4 * window; from += window / 2) {
            const double local = snr(reference.samples, joined.samples, from, from + window);
            if (local < worst) {
                worst = local;
                singleThere = snr(reference.samples, single.samples, from, from + window);
            }
        }
        worstLoss = std::min(worstLoss,
                             snr(reference.samples, joined.samples, join, join + 3 * window)
                                 - snr(reference.samples, single.samples, join, join + 3 * window));
    }
    std::printf(
        "50 ms windows of the joined file: 5th percentile %.2f dB; around the %d joins the worst is %.2f dB (%+.2f dB "
        "above the 5th percentile; the single encoder has %.2f dB there)\n",
        fifth, joins, joins ? worst : 0.0, joins ? worst - fifth : 0.0, singleThere);
    std::printf("150 ms after a join against the single encoder there: at worst %+.2f dB\n", worstLoss);
    size_t same = 0;
    for (size_t index = 0; index < all && index < single.samples.size() && index < joined.samples.size(); ++index) {
        same += single.samples[index] == joined.samples[index] ? 1 : 0;
    }
    std::printf("samples decoding exactly as the single encoder's: %.1f %%\n",
                all ? 100.0 * static_cast<double>(same) / static_cast<double>(all) : 0.0);
    return 0;
}
