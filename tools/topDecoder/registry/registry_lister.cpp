// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time helper: prints the media type of every codec and parser of the shared FFmpeg libraries,
// in registration order, so make_registry.sh can pair them with the static archives' symbol names.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>

int main()
{
    void* position = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&position)) {
        std::printf("codec %s %d %d\n", codec->name, static_cast<int>(codec->type), av_codec_is_encoder(codec) ? 1 : 0);
    }
    position = nullptr;
    while (const AVCodecParser* parser = av_parser_iterate(&position)) {
        std::printf("parser %d\n", static_cast<int>(avcodec_get_type(static_cast<AVCodecID>(parser->codec_ids[0]))));
    }
    return 0;
}
