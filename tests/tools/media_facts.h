// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a media file holds, read back with the FFmpeg libraries: the first audio stream's settings and
// its decoded samples.

#include "tool_process.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace kesto::test {

// Opens a media file with the FFmpeg libraries and turns it into a plain record that tests can
// compare: stream settings, container tags, packet sizes and decoded samples. The settings are
// copied from the chosen audio stream first, then packets are decoded one by one and their samples
// appended; length and loudness are worked out from those samples on request. Beside that stand a
// self-removing folder, a fixture maker and whole-file reading and writing, with which a test can
// produce the files to inspect.
struct MediaFacts {
    // Set last, after decoding. When only the decoder fails to open, this stays false although the
    // settings and tags are already filled.
    bool readable = false;
    // The demuxer's name, which can be a comma-separated list of formats.
    std::string container;
    std::string codec;
    int channels = 0;
    int sampleRate = 0;
    int64_t bitRate = 0;
    int frameSize = 0;
    // In bytes and reading order, noted before decoding, so a packet that the decoder refuses
    // still counts.
    std::vector<int> packetSizes;
    std::vector<double> samples;  // decoded, interleaved, -1..1
    int otherFormatFrames = 0;  // decoded frames of another rate or channel count than the first, left out
    std::map<std::string, std::string> tags;

    // Samples per channel: 88200 samples in 2 channels are 44100 frames, which at 44100 Hz last
    // 1.0 second.
    int64_t frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
    double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0.0; }
    // Taken over all channels together; 0 without samples.
    double rms() const
    {
        double sum = 0;
        for (double sample : samples) {
            sum += sample * sample;
        }
        return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }
    double peak() const
    {
        double top = 0;
        for (double sample : samples) {
            top = std::max(top, std::abs(sample));
        }
        return top;
    }
};

inline MediaFacts inspectMedia(const std::string& path)
{
    MediaFacts facts;
    // The log level is global to the process and stays quiet after this returns.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return facts;
    }
    // Closes the input on every return below; raw stays in use as a borrowed pointer.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> input(raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(raw, nullptr) < 0) {
        return facts;
    }
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        return facts;
    }
    const AVDictionaryEntry* tag = nullptr;
    // Each call goes on from the entry passed in. These are the container's tags, not the
    // stream's, and a repeated key keeps its last value.
    while ((tag = av_dict_get(raw->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        facts.tags[tag->key] = tag->value;
    }
    const AVCodecParameters* parameters = raw->streams[index]->codecpar;
    facts.container = raw->iformat->name;
    facts.codec = avcodec_get_name(parameters->codec_id);
    facts.channels = parameters->ch_layout.nb_channels;
    facts.sampleRate = parameters->sample_rate;
    facts.bitRate = parameters->bit_rate;
    facts.frameSize = parameters->frame_size;

    // Without a decoder for the codec this is null, and avcodec_open2 below fails.
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(avcodec_alloc_context3(codec),
                                                                       [](AVCodecContext* c) { avcodec_free_context(&c); });
    avcodec_parameters_to_context(decoder.get(), parameters);
    // The copied parameters carry no time base, so the decoder gets the unit of the packet
    // timestamps here.
    decoder->pkt_timebase = raw->streams[index]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return facts;
    }
    SwrContext* resampler = nullptr;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    // Takes frames until the decoder wants more input, has ended or fails.
    auto take = [&]() {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            // Compared with the stream's stated settings, because the converter and the buffer
            // size below fit one layout only.
            if (frame->ch_layout.nb_channels != facts.channels || frame->sample_rate != facts.sampleRate) {
                ++facts.otherFormatFrames;
                av_frame_unref(frame.get());
                continue;
            }
            if (!resampler) {
                // Rate and layout stay the same; only the sample format changes, to interleaved
                // doubles.
                swr_alloc_set_opts2(&resampler, &frame->ch_layout, AV_SAMPLE_FMT_DBL, frame->sample_rate, &frame->ch_layout,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
                swr_init(resampler);
            }
            const size_t before = facts.samples.size();
            // Makes room for the whole frame, 2304 values for 1152 stereo samples, then cuts back
            // to what was converted, nothing on an error. The output pointer is taken after this,
            // since growing can move the buffer.
            facts.samples.resize(before + static_cast<size_t>(frame->nb_samples * facts.channels));
            auto* out = reinterpret_cast<uint8_t*>(facts.samples.data() + before);
            const int got = swr_convert(resampler, &out, frame->nb_samples,
                                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            facts.samples.resize(before + static_cast<size_t>(std::max(got, 0) * facts.channels));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            facts.packetSizes.push_back(packet->size);
            avcodec_send_packet(decoder.get(), packet.get());
            // Emptying the decoder after each packet lets it accept the next one.
            take();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts draining; without it, frames the decoder still holds would be lost from
    // the end.
    avcodec_send_packet(decoder.get(), nullptr);
    take();
    swr_free(&resampler);
    facts.readable = true;
    return facts;
}

// A folder of its own for one test suite's media, removed afterwards.
class MediaFolder {
public:
    MediaFolder()
    {
        // mkdtemp writes the final name over the X's in this string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-tools-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~MediaFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    MediaFolder(const MediaFolder&) = delete;
    MediaFolder& operator=(const MediaFolder&) = delete;

    std::string file(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Makes a fixture with Debian's ffmpeg program; the arguments follow "-nostdin -v error -y".
inline ToolRun makeMedia(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{"-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runTool("/usr/bin/ffmpeg", all, RunSettings{std::chrono::seconds(300), {}, {}});
}

// Gives an empty string for a file that cannot be opened, as for an empty one.
inline std::string readFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Replaces earlier contents; the stream closes on return, so the bytes are flushed before the
// caller goes on.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kesto::test
