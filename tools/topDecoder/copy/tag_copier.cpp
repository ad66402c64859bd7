// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/tag_copier.h"

#include "av_handles.h"

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/intreadwrite.h>
}

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kesto::decoder {
namespace {

// The output's key (the libraries' common name, which each muxer turns into its own tag) and the
// names sources use for it. Looked up without regard to letter case.
struct UserTag {
    const char* key;
    std::initializer_list<const char*> names;
};

const std::array kUserTags {
    UserTag {"title", {"title"}},
    UserTag {"artist", {"artist", "author"}},
    UserTag {"album", {"album"}},
    UserTag {"album_artist", {"album_artist", "albumartist", "album artist"}},
    UserTag {"date", {"date", "year", "date_released"}},
    UserTag {"genre", {"genre"}},
    UserTag {"track", {"track", "tracknumber"}},
    UserTag {"comment", {"comment"}},
};

bool isUtf8(std::string_view text)
{
    size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        int length = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            ++index;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            length = 2;
            point = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            point = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (index + static_cast<size_t>(length) > text.size()) {
            return false;
        }
        for (int next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[index + static_cast<size_t>(next)]);
            if ((byte & 0xc0) != 0x80) {
                return false;
            }
            point = (point << 6) | (byte & 0x3f);
        }
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < smallest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
            return false;
        }
        index += static_cast<size_t>(length);
    }
    return true;
}

// Text that is not UTF-8 is nearly always in a one-byte Western encoding: taken as Latin-1.
std::string asUtf8(std::string_view text)
{
    if (isUtf8(text)) {
        return std::string(text);
    }
    std::string result;
    for (const char raw : text) {
        const auto byte = static_cast<unsigned char>(raw);
        if (byte < 0x80) {
            result += raw;
        } else {
            result += static_cast<char>(0xc0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return result;
}

const char* findTag(const AVDictionary* tags, const UserTag& tag)
{
    for (const char* name : tag.names) {
        const AVDictionaryEntry* entry = av_dict_get(tags, name, nullptr, 0);
        if (entry && entry->value && *entry->value) {
            return entry->value;
        }
    }
    return nullptr;
}

bool keepsPictures(const AVOutputFormat* format)
{
    for (const char* name : {"mp3", "ipod", "mp4", "mov", "flac"}) {
        if (std::string_view(format->name) == name) {
            return true;
        }
    }
    return false;
}

// What a picture's own bytes say it is: its signature and a header that parses, with the size the
// header gives. The demuxer's word (a MIME type, an MP4 data type) is not enough: a cover of other
// bytes would be written out as a picture that no decoder reads.
struct PictureFacts {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
};

// JPEG: the start-of-image marker, then segments up to the first start of frame, which holds the
// size; a scan, an end of image or a segment running past the bytes before it is no JPEG.
PictureFacts jpegFacts(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8 || data[2] != 0xff) {
        return {};
    }
    size_t at = 2;
    while (at < size && data[at] == 0xff) {
        while (at < size && data[at] == 0xff) {
            ++at;  // fill bytes
        }
        if (at >= size) {
            return {};
        }
        const int marker = data[at++];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            continue;  // no length
        }
        if (marker == 0x00 || marker == 0xd8 || marker == 0xd9 || marker == 0xda || at + 2 > size) {
            return {};
        }
        const size_t length = AV_RB16(data + at);
        if (length < 2 || at + length > size) {
            return {};
        }
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            const int precision = length >= 8 ? data[at + 2] : 0;
            const int height = length >= 8 ? AV_RB16(data + at + 3) : 0;
            const int width = length >= 8 ? AV_RB16(data + at + 5) : 0;
            const int components = length >= 8 ? data[at + 7] : 0;
            if (precision < 2 || precision > 16 || width == 0 || height == 0 || components < 1 || components > 4
                || length != 8 + 3 * static_cast<size_t>(components)) {
                return {};
            }
            return {AV_CODEC_ID_MJPEG, width, height};
        }
        at += length;
    }
    return {};
}

// PNG: the signature, then an IHDR chunk of 13 bytes whose fields are valid and whose CRC holds.
PictureFacts pngFacts(const uint8_t* data, size_t size)
{
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 33 || std::memcmp(data, signature, sizeof signature) != 0 || AV_RB32(data + 8) != 13
        || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return {};
    }
    const uint32_t width = AV_RB32(data + 16);
    const uint32_t height = AV_RB32(data + 20);
    const int depth = data[24];
    const int colour = data[25];
    const bool depthFits = colour == 0   ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                         : colour == 3   ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                         : colour == 2 || colour == 4 || colour == 6 ? depth == 8 || depth == 16
                                                                     : false;
    const uint32_t crc = ~av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), UINT32_MAX, data + 12, 17);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX || !depthFits || data[26] != 0
        || data[27] != 0 || data[28] > 1 || crc != AV_RB32(data + 29)) {
        return {};
    }
    return {AV_CODEC_ID_PNG, static_cast<int>(width), static_cast<int>(height)};
}

PictureFacts pictureFacts(const AVPacket& picture)
{
    if (!picture.data || picture.size <= 0) {
        return {};
    }
    const size_t size = static_cast<size_t>(picture.size);
    const PictureFacts jpeg = jpegFacts(picture.data, size);
    return jpeg.codec != AV_CODEC_ID_NONE ? jpeg : pngFacts(picture.data, size);
}

const AVStream* firstAudio(const AVFormatContext* source)
{
    for (unsigned index = 0; index < source->nb_streams; ++index) {
        if (source->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            return source->streams[index];
        }
    }
    return nullptr;
}

}  // namespace

namespace {

std::vector<std::pair<std::string, std::string>>& requestedTags()
{
    static std::vector<std::pair<std::string, std::string>> tags;
    return tags;
}

int& requestedId3Version()
{
    static int version = 4;
    return version;
}

}  // namespace

void TagCopier::setRequested(std::vector<std::pair<std::string, std::string>> tags, int id3Version)
{
    requestedTags() = std::move(tags);
    requestedId3Version() = id3Version;
}

AVDictionary* TagCopier::headerOptions(const AVFormatContext* output)
{
    AVDictionary* options = nullptr;
    if (requestedId3Version() == 3 && std::string_view(output->oformat->name) == "mp3") {
        av_dict_set(&options, "id3v2_version", "3", 0);
    }
    return options;
}

void TagCopier::prepare(const AVFormatContext* source, AVFormatContext* output)
{
    m_source = source;
    // Otherwise the muxer adds its own name as an encoder tag.
    output->flags |= AVFMT_FLAG_BITEXACT;
    const AVStream* audio = firstAudio(source);
    for (const UserTag& tag : kUserTags) {
        const char* value = findTag(source->metadata, tag);
        if (!value && audio) {
            value = findTag(audio->metadata, tag);
        }
        if (value) {
            av_dict_set(&output->metadata, tag.key, asUtf8(value).c_str(), 0);
        }
    }
    for (const auto& [key, value] : requestedTags()) {
        av_dict_set(&output->metadata, key.c_str(), asUtf8(value.c_str()).c_str(), 0);
    }
    m_sourceCover = -1;
    m_coverLeftOut = false;
    if (!keepsPictures(output->oformat)) {
        return;
    }
    // The first attached picture that is a JPEG or PNG; one of other bytes is left out.
    PictureFacts facts;
    for (unsigned index = 0; index < source->nb_streams && m_sourceCover < 0; ++index) {
        const AVStream* stream = source->streams[index];
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || stream->attached_pic.size <= 0) {
            continue;
        }
        facts = pictureFacts(stream->attached_pic);
        if (facts.codec != AV_CODEC_ID_NONE) {
            m_sourceCover = static_cast<int>(index);
        } else {
            m_coverLeftOut = true;
        }
    }
    if (m_sourceCover < 0) {
        return;
    }
    m_coverLeftOut = false;
    AVStream* picture = avformat_new_stream(output, nullptr);
    if (!picture || avcodec_parameters_copy(picture->codecpar, source->streams[m_sourceCover]->codecpar) < 0) {
        m_sourceCover = -1;  // the sound matters more than the picture
        return;
    }
    // What the bytes are, whatever the source called them.
    picture->codecpar->codec_id = facts.codec;
    picture->codecpar->width = facts.width;
    picture->codecpar->height = facts.height;
    picture->codecpar->codec_tag = 0;
    // The picture's kind (ID3 and FLAC keep one): the source's, else the front cover.
    const AVDictionaryEntry* kind = av_dict_get(source->streams[m_sourceCover]->metadata, "comment", nullptr, 0);
    av_dict_set(&picture->metadata, "comment", kind && kind->value && *kind->value ? kind->value : "Cover (front)", 0);
    picture->disposition = AV_DISPOSITION_ATTACHED_PIC;
    picture->time_base = AVRational {1, 90000};
    m_outputCover = picture->index;
}

Status TagCopier::writeCover(AVFormatContext* output)
{
    if (m_outputCover < 0) {
        return std::nullopt;
    }
    PacketPtr packet(av_packet_clone(&m_source->streams[m_sourceCover]->attached_pic));
    if (!packet) {
        return fail("write the output", errorText(AVERROR(ENOMEM)));
    }
    packet->stream_index = m_outputCover;
    packet->pts = packet->dts = 0;
    packet->duration = 0;
    packet->flags |= AV_PKT_FLAG_KEY;
    const int result = av_interleaved_write_frame(output, packet.get());
    return result < 0 ? fail("write the output", errorText(result)) : std::nullopt;
}

std::string TagCopier::note() const
{
    return m_coverLeftOut ? "cover left out: not a JPEG or PNG picture" : "";
}

}  // namespace kesto::decoder
