// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/stream_copier.h"

#include "copy/mp4_freeform.h"
#include "pipeline/audio_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace kesto::decoder {
namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

// The source's next audio packet; none at its end.
Status readAudioPacket(SourceReader& reader, PacketPtr& packet)
{
    // Each call allocates a new packet, because the selector takes it over and may hold it for a
    // while. A null packet without a failure means that no more came; scan() then asks readError()
    // whether that was the real end.
    packet.reset(av_packet_alloc());
    if (!packet) {
        return fail("read the source", errorText(AVERROR(ENOMEM)));
    }
    bool got = false;
    if (auto failure = reader.readPacket(packet.get(), got)) {
        return failure;
    }
    if (!got) {
        packet.reset();
    }
    return std::nullopt;
}

}  // namespace

// Reader, cutter, file and options are kept by the caller's side and used through the whole copy,
// so they must outlive it where they are held by reference.
StreamCopier::StreamCopier(const Options& options, Console& console, SourceReader& reader, SpanCutter& cutter,
                           OutputFile& file, AVIOInterruptCB interrupt)
    : m_options(options), m_console(console), m_reader(reader), m_cutter(cutter), m_interrupt(interrupt), m_file(file)
{ }

// Judges by the options and the stream's parameters alone, without reading a packet; what only the
// packets can tell is left to scan(). The reader must already have its audio stream. Returns the
// first reason found, or nothing if copying is still possible.
std::optional<std::string> StreamCopier::refusal() const
{
    if (!m_options.copy) {
        return "copying was turned off";
    }
    if (m_options.volume != 100) {
        return "the volume is to change";
    }
    if (m_options.loudness) {
        return "the loudness is to be normalised";
    }
    const AVCodecParameters* source = m_reader.audioStream()->codecpar;
    if (source->codec_id != AV_CODEC_ID_MP3 && source->codec_id != AV_CODEC_ID_AAC) {
        return "only MP3 and AAC are copied";
    }
    // Has to come before the format is used to guess the codec and to compare names.
    if (!m_format) {
        return "the output format is not known";
    }
    const AVCodec* asked = nullptr;
    // With no encoder named, the codec is the one the output format would pick by default.
    if (m_options.encoder.empty()) {
        asked = avcodec_find_encoder(
            av_guess_codec(m_format, nullptr, m_options.output.c_str(), nullptr, AVMEDIA_TYPE_AUDIO));
    } else {
        asked = avcodec_find_encoder_by_name(m_options.encoder.c_str());
    }
    // Compares codecs, not encoder names, so any encoder that makes the source's codec will do.
    if (!asked || asked->id != source->codec_id) {
        return "the asked codec is not the source's";
    }
    const std::string_view container = m_format->name;
    if (source->codec_id == AV_CODEC_ID_MP3 && container != "mp3") {
        return "MP3 is copied into MP3 files only";
    }
    if (source->codec_id == AV_CODEC_ID_AAC) {
        if (!isOneOf(container, {"ipod", "mp4", "mov"})) {
            return "AAC is copied into MP4 files only";
        }
        if (source->profile != FF_PROFILE_AAC_LOW) {
            return "only AAC-LC is copied";
        }
        // AAC has no fixed frame size; its stated average bit rate has to be the asked one.
        if (m_options.bitRate > 0 && std::llabs(source->bit_rate - m_options.bitRate) * 20 > m_options.bitRate) {
            // Reached when the rates differ by more than a twentieth: for 128000 asked, 121600 to
            // 134400 pass. MP3 has no such margin; the selector compares each frame's bit rate
            // exactly.
            return "the source's bit rate is not the one asked for";
        }
    }
    // Zero means that nothing particular was asked, so the source's value stands; the same goes
    // for the sample rate.
    if (m_options.channels > 0 && m_options.channels != source->ch_layout.nb_channels) {
        return "the channels are not the ones asked for";
    }
    if (m_options.sampleRate > 0 && m_options.sampleRate != source->sample_rate) {
        return "the sample rate is not the one asked for";
    }
    // The rate becomes the output's time base and a divisor in secondsWritten(), so it cannot be
    // zero.
    if (source->sample_rate <= 0) {
        return "the source's sample rate is not known";
    }
    return std::nullopt;
}

// "Cannot be copied" is not a failure: it returns success with `copying` false and the reason in
// m_reason. A failure means that the source itself could not be used.
Status StreamCopier::decide(bool& copying)
{
    copying = false;
    // Set before refusal(), which reads it, and used later to create the muxer.
    m_format = av_guess_format(nullptr, m_options.output.c_str(), nullptr);
    if (auto why = refusal()) {
        m_reason = *why;
        return std::nullopt;
    }
    return scan(copying);
}

// A dry run over the whole span that writes nothing. It uses its own reader and cutter, so the
// members are still untouched when copySpan() or an encoder starts.
Status StreamCopier::scan(bool& copyable)
{
    copyable = false;
    SourceReader reader(m_interrupt);
    if (auto failure = reader.open(m_options.source)) {
        return failure;
    }
    if (!reader.hasAudio()) {
        return fail("read the source", "the audio stream went away");
    }
    SpanCutter cutter(m_options.start, m_options.length);
    reader.seek(m_options.start);
    // Asked after the seek, since it reports where that left the reader.
    cutter.readFromSourceStart(reader.readsFromStart());
    CopySelector selector(reader.audioStream(), cutter, m_options.start, m_options.bitRate);
    while (!cutter.finished()) {
        PacketPtr packet;
        if (auto failure = readAudioPacket(reader, packet)) {
            return failure;
        }
        if (!packet) {
            break;
        }
        const auto position = reader.packetPosition(packet.get());
        if (auto why = selector.take(std::move(packet), position)) {
            m_reason = *why;
            return std::nullopt;
        }
        // Only the verdict and the lead-in matter here; dropping the packets keeps memory flat on
        // long spans.
        selector.ready().clear();
    }
    // A read error also ends the packets, and would otherwise pass for a source that is simply
    // shorter than the span.
    if (reader.readError() < 0) {
        m_reason = "the source cannot be read to its end";
        return std::nullopt;
    }
    selector.finish();
    // Kept for copySpan(): the timestamps and the skip counts are worked out from it, and
    // openOutput() compares it with what the second reading finds.
    m_leadIn = selector.leadIn();
    copyable = true;
    return std::nullopt;
}

Status StreamCopier::openOutput(const CopySelector& selector)
{
    // The same source read twice must give the same lead-in; a difference means that the scan's
    // verdict no longer holds.
    if (selector.leadIn() != m_leadIn) {
        return fail("copy the audio", "the source changed while it was read");
    }
    if (auto failure = m_file.create(m_options.output)) {
        return failure;
    }
    AVFormatContext* output = nullptr;
    int result = avformat_alloc_output_context2(&output, m_format, nullptr, nullptr);
    if (result < 0) {
        return fail("create the output", errorText(result));
    }
    // Handed to the owner at once, so that every return below frees it.
    m_output.reset(output);
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) {
        return fail("create the output", errorText(AVERROR(ENOMEM)));
    }
    const AVCodecParameters* source = m_reader.audioStream()->codecpar;
    result = avcodec_parameters_copy(stream->codecpar, source);
    if (result < 0) {
        return fail("create the output", errorText(result));
    }
    // The tag belongs to the source's container; with 0 the muxer chooses one that suits its own.
    stream->codecpar->codec_tag = 0;
    // Only a wish: the muxer may set another time base when it writes the header, so writeReady()
    // rescales to whatever the stream has by then.
    stream->time_base = AVRational {1, source->sample_rate};
    m_tags.prepare(m_reader.context(), output);
    // Set after the source's tags have been prepared, so that a tag given here replaces one of the
    // same key. Both must be in place before the header is written.
    for (const auto& [key, value] : m_extraTags) {
        av_dict_set(&output->metadata, key.c_str(), value.c_str(), 0);
    }
    AVDictionary* settings = nullptr;
    // The "file:" prefix keeps a name with a colon from being read as a protocol, and the
    // whitelist allows no protocol but plain files.
    av_dict_set(&settings, "protocol_whitelist", "file", 0);
    result = avio_open2(&output->pb, ("file:" + m_file.temporaryPath()).c_str(), AVIO_FLAG_WRITE, nullptr, &settings);
    av_dict_free(&settings);
    if (result < 0) {
        return fail("create the output file", errorText(result));
    }
    AVDictionary* header = TagCopier::headerOptions(output);
    result = avformat_write_header(output, &header);
    av_dict_free(&header);
    if (result < 0) {
        return fail("write the output", errorText(result));
    }
    // Follows the header, because a muxer accepts packets only after it.
    if (auto failure = m_tags.writeCover(output)) {
        return failure;
    }
    m_console.printCopiedOutput(output);
    m_console.printNote("audio copied, not re-encoded");
    if (const std::string cover = m_tags.note(); !cover.empty()) {
        m_console.printNote(cover);
    }
    return std::nullopt;
}

// Writes what the selector has released but holds the newest packet back until `last`, since the
// final packet needs the end padding and nobody knows earlier which one it is. With three ready,
// two go out and one waits.
Status StreamCopier::writeReady(CopySelector& selector, bool last)
{
    auto& ready = selector.ready();
    const bool mp3 = m_reader.audioStream()->codecpar->codec_id == AV_CODEC_ID_MP3;
    // Times are counted in samples first. An AAC copy with a lead-in of 2348 (two frames of 1024
    // and 300 samples of the next) starts at -2348, which puts the span's first sample at 0.
    const AVRational samples {1, m_reader.audioStream()->codecpar->sample_rate};
    while (ready.size() > (last ? 0u : 1u)) {
        CopySelector::Packet item = std::move(ready.front());
        ready.pop_front();
        AVPacket* packet = item.packet.get();
        packet->stream_index = 0;
        // The byte position in the source means nothing in the new file.
        packet->pos = -1;
        // MP4 keeps the lead-in before time 0, and its edit list has decoders drop it.
        packet->pts = packet->dts = m_samplesWritten - (mp3 ? 0 : m_leadIn);
        packet->duration = item.samples;
        const bool first = m_samplesWritten == 0;
        const bool final = last && ready.empty();
        if (final) {
            // Valid only now: the selector settles the padding when the span ends or in its
            // finish(), which copySpan() calls before the last round.
            m_trailing = selector.trailing();
        }
        if (mp3 && ((first && m_leadIn > 0) || (final && m_trailing > 0))) {
            // The MP3 muxer's LAME header takes the samples to drop at the start from the first
            // packet and those at the end from the last, and gapless decoders drop them. It counts
            // the start from the decoder's own delay on and mistakes a smaller value for a huge one,
            // so every packet that carries the field gets at least that delay.
            uint8_t* side = av_packet_new_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, 10);
            if (!side) {
                return fail("write the output", errorText(AVERROR(ENOMEM)));
            }
            // The selector has stripped the source's own skip field, so this is the only one on
            // the packet. A lead-in of 300 is written as 529, one of 1681 as it is.
            AV_WL32(side, static_cast<uint32_t>(std::max(m_leadIn, kMp3DecoderDelay)));
            AV_WL32(side + 4, static_cast<uint32_t>(final ? m_trailing : 0));
            side[8] = side[9] = 0;
        } else if (!mp3 && final && m_trailing > 0) {
            // MP4 marks the end by a shorter last packet: 1024 samples with 200 of padding last
            // 824. At least 1 is kept so that the duration does not become zero.
            packet->duration = std::max(1, item.samples - m_trailing);
        }
        // Counts whole frames, lead-in and padding included, because the next packet's time builds
        // on it.
        m_samplesWritten += item.samples;
        // Must be read before the write, which takes over the packet's data and leaves it blank.
        m_audioBytes += packet->size;
        av_packet_rescale_ts(packet, samples, m_output->streams[0]->time_base);
        const int result = av_interleaved_write_frame(m_output.get(), packet);
        if (result < 0) {
            return fail("write the output", errorText(result));
        }
        m_console.printProgress(fileBytes(), secondsWritten(), false);
    }
    return std::nullopt;
}

// To be called after decide() has agreed, as it relies on the format and lead-in found there. It
// repeats the scan's seek and selection on the member reader and cutter, this time writing the
// packets.
Status StreamCopier::copySpan()
{
    m_reader.seek(m_options.start);
    m_cutter.readFromSourceStart(m_reader.readsFromStart());
    CopySelector selector(m_reader.audioStream(), m_cutter, m_options.start, m_options.bitRate);
    while (!m_cutter.finished()) {
        PacketPtr packet;
        if (auto failure = readAudioPacket(m_reader, packet)) {
            return failure;
        }
        if (!packet) {
            break;
        }
        const auto position = m_reader.packetPosition(packet.get());
        // The scan accepted these packets, so a refusal now is a failure and not a reason to
        // encode instead.
        if (selector.take(std::move(packet), position)) {
            return fail("copy the audio", "the source changed while it was read");
        }
        // Opened only once the selector has its first kept packet, because the lead-in is not
        // known before.
        if (selector.started() && !m_output) {
            if (auto failure = openOutput(selector)) {
                return failure;
            }
        }
        if (auto failure = writeReady(selector, false)) {
            return failure;
        }
    }
    selector.finish();
    // No packet fell into the span: the output is still made, with its header and tags but no
    // audio.
    if (!m_output) {
        if (auto failure = openOutput(selector)) {
            return failure;
        }
    }
    // Releases the packet held back so far, with the end padding.
    return writeReady(selector, true);
}

Status StreamCopier::finish()
{
    // The muxer has to be closed first, because the freeform items are patched into the finished
    // file on disk.
    if (auto failure = closeMuxer(m_output.get(), m_finalBytes)) {
        return failure;
    }
    // The MP4 muxer writes none of the tags added here: they go in as freeform items, named in lower case.
    const std::string_view container = m_format->name;
    // Other formats, mov among them, skip this step.
    if (!m_extraTags.empty() && (container == "mp4" || container == "ipod")) {
        std::vector<std::pair<std::string, std::string>> items;
        for (const auto& [key, value] : m_extraTags) {
            std::string name = key;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
            items.emplace_back(name, value);
        }
        if (auto failure = addFreeformItems(m_file.temporaryPath(), items)) {
            return failure;
        }
        std::error_code error;
        // The items made the file longer, so its size is read again. If that fails, the earlier
        // figure stays, as it serves only for display.
        const auto bytes = std::filesystem::file_size(m_file.temporaryPath(), error);
        if (!error) {
            m_finalBytes = static_cast<int64_t>(bytes);
        }
    }
    // Comes after everything that can still change the file, so a failure above returns without
    // committing it.
    if (auto failure = m_file.commit()) {
        return failure;
    }
    m_console.printProgress(fileBytes(), secondsWritten(), true);
    m_console.printSummary(m_audioBytes, fileBytes());
    return std::nullopt;
}

double StreamCopier::secondsWritten() const
{
    const int rate = m_reader.audioStream()->codecpar->sample_rate;
    // Leaves out what decoders drop: 11520 samples written with a lead-in of 1681 are 9839, or
    // 0.22 s at 44100 Hz. While only lead-in has been written the difference is negative, hence
    // the floor of 0.
    return static_cast<double>(std::max<int64_t>(0, m_samplesWritten - m_leadIn - m_trailing)) / rate;
}

int64_t StreamCopier::fileBytes() const
{
    // A negative value means that the file is not finished; until then the muxer's write position
    // serves as the size, or 0 before there is an output.
    if (m_finalBytes >= 0) {
        return m_finalBytes;
    }
    return m_output && m_output->pb ? avio_tell(m_output->pb) : 0;
}

}  // namespace kesto::decoder
