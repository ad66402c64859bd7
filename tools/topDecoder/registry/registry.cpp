// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder's own registry of FFmpeg components, for a topDecoder linked against the static
// archives. Its definitions take the place of the archives' allcodecs.o, parsers.o, allformats.o and
// protocols.o (an archive member is only linked to resolve a symbol nobody else defines), so the
// tool holds the audio codecs and parsers, the local demuxers and muxers and the file protocol, and
// loads some twenty shared libraries at start-up instead of the hundred and thirty that video codecs,
// hardware acceleration and network protocols would pull in. A probe is mostly start-up.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/hwcontext.h>
#include <libavutil/mem.h>
}

#include "registry_lists.inc"

#include <cerrno>
#include <cstdint>
#include <cstring>

// Each codec symbol is the libraries' private codec record, which begins with its public AVCodec.
// A protocol record begins with its name.
extern "C" {
struct URLProtocol {
    const char* name;
};
extern const URLProtocol ff_file_protocol;

#define X(symbol) extern const AVCodec symbol;
KESTO_AUDIO_CODECS
#undef X
#define X(symbol) extern const AVCodecParser symbol;
KESTO_AUDIO_PARSERS
#undef X
#define X(symbol) extern const AVInputFormat symbol;
KESTO_DEMUXERS
#undef X
#define X(symbol) extern const AVOutputFormat symbol;
KESTO_MUXERS
#undef X
}

namespace {

#define X(symbol) &symbol,
const AVCodec* const codecs[] = {KESTO_AUDIO_CODECS nullptr};
const AVCodecParser* const parsers[] = {KESTO_AUDIO_PARSERS nullptr};
const AVInputFormat* const demuxers[] = {KESTO_DEMUXERS nullptr};
const AVOutputFormat* const muxers[] = {KESTO_MUXERS nullptr};
#undef X

// The libraries' iteration protocol: the opaque pointer holds the index of the next entry.
template <typename Entry>
const Entry* nextEntry(const Entry* const* list, void** position)
{
    const auto index = reinterpret_cast<std::uintptr_t>(*position);
    const Entry* entry = list[index];
    if (entry) {
        *position = reinterpret_cast<void*>(index + 1);
    }
    return entry;
}

// The first codec that matches, passing over experimental ones unless nothing else matches.
template <typename Match>
const AVCodec* findCodec(Match matches)
{
    const AVCodec* experimental = nullptr;
    for (const AVCodec* const* codec = codecs; *codec; ++codec) {
        if (!matches(*codec)) {
            continue;
        }
        if (!((*codec)->capabilities & AV_CODEC_CAP_EXPERIMENTAL)) {
            return *codec;
        }
        if (!experimental) {
            experimental = *codec;
        }
    }
    return experimental;
}

bool hasName(const AVCodec* codec, const char* name)
{
    return name && std::strcmp(codec->name, name) == 0;
}

}  // namespace

extern "C" {

const AVCodec* av_codec_iterate(void** position)
{
    return nextEntry(codecs, position);
}

const AVCodec* avcodec_find_decoder(AVCodecID id)
{
    return findCodec([id](const AVCodec* codec) { return codec->id == id && av_codec_is_decoder(codec); });
}

const AVCodec* avcodec_find_encoder(AVCodecID id)
{
    return findCodec([id](const AVCodec* codec) { return codec->id == id && av_codec_is_encoder(codec); });
}

const AVCodec* avcodec_find_decoder_by_name(const char* name)
{
    return findCodec([name](const AVCodec* codec) { return hasName(codec, name) && av_codec_is_decoder(codec); });
}

const AVCodec* avcodec_find_encoder_by_name(const char* name)
{
    return findCodec([name](const AVCodec* codec) { return hasName(codec, name) && av_codec_is_encoder(codec); });
}

const AVCodecParser* av_parser_iterate(void** position)
{
    return nextEntry(parsers, position);
}

const AVInputFormat* av_demuxer_iterate(void** position)
{
    return nextEntry(demuxers, position);
}

const AVOutputFormat* av_muxer_iterate(void** position)
{
    return nextEntry(muxers, position);
}

// The protocols a URL may be opened with: the file protocol, unless the lists rule it out (an
// empty list rules nothing out). The caller frees the list.
const URLProtocol** ffurl_get_protocols(const char* whitelist, const char* blacklist)
{
    auto* list = static_cast<const URLProtocol**>(av_calloc(2, sizeof(URLProtocol*)));
    if (!list) {
        return nullptr;
    }
    const URLProtocol* file = &ff_file_protocol;
    const bool allowed = !whitelist || !*whitelist || av_match_name(file->name, whitelist);
    const bool barred = blacklist && *blacklist && av_match_name(file->name, blacklist);
    if (allowed && !barred) {
        list[0] = file;
    }
    return list;
}

// Only option listings walk the protocols' option classes; topDecoder sets no protocol option.
const AVClass* ff_urlcontext_child_class_iterate(void**)
{
    return nullptr;
}

// No TLS: there is no network protocol to use it.
int ff_gnutls_init()
{
    return 0;
}

void ff_gnutls_deinit()
{ }

// Asked of an opened H.264 decoder only, and there is none.
int avpriv_h264_has_num_reorder_frames(AVCodecContext*)
{
    return 0;
}

// Hardware frames: no codec here decodes video, so the decoders' hardware paths are never taken.
int av_hwdevice_ctx_create(AVBufferRef**, AVHWDeviceType, const char*, AVDictionary*, int)
{
    return AVERROR(ENOSYS);
}

AVHWFramesConstraints* av_hwdevice_get_hwframe_constraints(AVBufferRef*, const void*)
{
    return nullptr;
}

const char* av_hwdevice_get_type_name(AVHWDeviceType)
{
    return nullptr;
}

void* av_hwdevice_hwconfig_alloc(AVBufferRef*)
{
    return nullptr;
}

void av_hwframe_constraints_free(AVHWFramesConstraints** constraints)
{
    av_freep(constraints);
}

AVBufferRef* av_hwframe_ctx_alloc(AVBufferRef*)
{
    return nullptr;
}

int av_hwframe_ctx_init(AVBufferRef*)
{
    return AVERROR(ENOSYS);
}

int av_hwframe_get_buffer(AVBufferRef*, AVFrame*, int)
{
    return AVERROR(ENOSYS);
}

int av_hwframe_map(AVFrame*, const AVFrame*, int)
{
    return AVERROR(ENOSYS);
}

int av_hwframe_transfer_data(AVFrame*, const AVFrame*, int)
{
    return AVERROR(ENOSYS);
}

}  // extern "C"
