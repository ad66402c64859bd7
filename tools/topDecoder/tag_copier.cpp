// SPDX-License-Identifier: GPL-3.0-or-later
#include "tag_copier.h"

#include "av_handles.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kesto::decoder {
namespace {

// The output's key (the libraries' common name, which each muxer turns into its own tag) and the
// names sources use for it. Looked up without regard to letter case.
struct UserTag {
    // Passed to the output's dictionary as it stands; each row below fills at most one output tag.
    const char* key;
    // Tried from left to right, so the order is a preference: a source holding both "date" and
    // "year" gives its "date".
    std::initializer_list<const char*> names;
};

// Only keys listed here reach the output's tags, so carrying another one means adding a row.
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

// Walks the text one character at a time, taking the length from the lead byte and gathering the
// code point from the rest. Empty text passes, and one bad sequence fails the whole text.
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
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        if (index + static_cast<size_t>(length) > text.size()) {
            return false;
        }
        for (int next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[index + static_cast<size_t>(next)]);
            if ((byte & 0xc0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: 0xc3 0xa9 starts as 0x03 and becomes 0xe9.
            point = (point << 6) | (byte & 0x3f);
        }
        // The least code point that needs this many bytes. A smaller one is an overlong form, such
        // as 0xc0 0x80 for zero, and is refused along with surrogates and anything above 0x10ffff.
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
            // Latin-1 byte values equal their code points, so two bytes are enough for the upper
            // half: 0xe9 becomes 0xc3 0xa9.
            result += static_cast<char>(0xc0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return result;
}

// An empty value counts as missing, so the next name gets its turn. The text returned still
// belongs to the dictionary; null means that no name had a value.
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

// Compares the muxer's whole name, so a format not listed here gets no picture stream.
bool keepsPictures(const AVOutputFormat* format)
{
    for (const char* name : {"mp3", "ipod", "mp4", "mov", "flac"}) {
        if (std::string_view(format->name) == name) {
            return true;
        }
    }
    return false;
}

// Takes the first attached picture that has data and is JPEG or PNG, passing over pictures in
// other codecs. Returns -1 when there is none.
int coverStream(const AVFormatContext* source)
{
    for (unsigned index = 0; index < source->nb_streams; ++index) {
        const AVStream* stream = source->streams[index];
        const AVCodecID codec = stream->codecpar->codec_id;
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->attached_pic.size > 0
            && (codec == AV_CODEC_ID_MJPEG || codec == AV_CODEC_ID_PNG)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// A picture's size from its own header when the demuxer left it out (it is never decoded here).
void fillPictureSize(AVCodecParameters* parameters, const AVPacket& picture)
{
    const uint8_t* data = picture.data;
    const size_t size = static_cast<size_t>(picture.size);
    if (parameters->width > 0 && parameters->height > 0) {
        return;
    }
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so the width is at
    // 16 and the height at 20, both big-endian. 24 bytes must be present to read them.
    if (parameters->codec_id == AV_CODEC_ID_PNG && size >= 24) {
        parameters->width = static_cast<int>(AV_RB32(data + 16));
        parameters->height = static_cast<int>(AV_RB32(data + 20));
    } else if (parameters->codec_id == AV_CODEC_ID_MJPEG) {
        // The first start-of-frame segment holds the height and the width.
        size_t at = 2;
        // Starts after the two-byte start-of-image marker. The bound keeps the furthest read, the
        // width's second byte at offset 8 of a segment, inside the data.
        while (at + 9 < size && data[at] == 0xff) {
            const int marker = data[at + 1];
            const size_t length = AV_RB16(data + at + 2);
            // 0xc4, 0xc8 and 0xcc lie in the same range but are not frame headers, so their bytes
            // must not be read as a size.
            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
                parameters->height = AV_RB16(data + at + 5);
                parameters->width = AV_RB16(data + at + 7);
                break;
            }
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 is followed by one at 20.
            at += 2 + length;
        }
    }
    // Also catches a PNG size too large for an int, which has turned negative.
    if (parameters->width <= 0 || parameters->height <= 0) {
        parameters->width = parameters->height = 1;  // muxers want a size; the picture's own header tells the truth
    }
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

void TagCopier::prepare(const AVFormatContext* source, AVFormatContext* output)
{
    // Kept for writeCover(), so the source must stay open until the cover is written.
    m_source = source;
    // Otherwise the muxer adds its own name as an encoder tag.
    output->flags |= AVFMT_FLAG_BITEXACT;
    const AVStream* audio = firstAudio(source);
    for (const UserTag& tag : kUserTags) {
        const char* value = findTag(source->metadata, tag);
        // The container's tags win. The audio stream's fill the gaps tag by tag, since some
        // formats, Ogg among them, keep the tags on the stream.
        if (!value && audio) {
            value = findTag(audio->metadata, tag);
        }
        if (value) {
            // The dictionary copies the text, so the temporary string may go at the end of the
            // statement.
            av_dict_set(&output->metadata, tag.key, asUtf8(value).c_str(), 0);
        }
    }
    m_sourceCover = keepsPictures(output->oformat) ? coverStream(source) : -1;
    if (m_sourceCover < 0) {
        return;
    }
    AVStream* picture = avformat_new_stream(output, nullptr);
    if (!picture || avcodec_parameters_copy(picture->codecpar, source->streams[m_sourceCover]->codecpar) < 0) {
        m_sourceCover = -1;  // the sound matters more than the picture
        return;
    }
    // The tag belongs to the source's container; zero lets the output's muxer choose its own.
    picture->codecpar->codec_tag = 0;
    // The picture's kind (ID3 and FLAC keep one): the source's, else the front cover.
    const AVDictionaryEntry* kind = av_dict_get(source->streams[m_sourceCover]->metadata, "comment", nullptr, 0);
    av_dict_set(&picture->metadata, "comment", kind && kind->value && *kind->value ? kind->value : "Cover (front)", 0);
    fillPictureSize(picture->codecpar, source->streams[m_sourceCover]->attached_pic);
    picture->disposition = AV_DISPOSITION_ATTACHED_PIC;
    picture->time_base = AVRational {1, 90000};
    // Set last, so writeCover() does nothing after any of the early returns above.
    m_outputCover = picture->index;
}

Status TagCopier::writeCover(AVFormatContext* output)
{
    if (m_outputCover < 0) {
        return std::nullopt;
    }
    // A new reference to the same picture data: the fields changed below are the clone's, and the
    // source's packet stays as it was.
    PacketPtr packet(av_packet_clone(&m_source->streams[m_sourceCover]->attached_pic));
    if (!packet) {
        return fail("write the output", errorText(AVERROR(ENOMEM)));
    }
    // The clone still carries the source's stream number, which could name another stream in the
    // output.
    packet->stream_index = m_outputCover;
    packet->pts = packet->dts = 0;
    packet->duration = 0;
    packet->flags |= AV_PKT_FLAG_KEY;
    // The muxer takes over the packet's data reference even on failure; the emptied packet itself
    // remains ours to free.
    const int result = av_interleaved_write_frame(output, packet.get());
    return result < 0 ? fail("write the output", errorText(result)) : std::nullopt;
}

}  // namespace kesto::decoder
