// SPDX-License-Identifier: GPL-3.0-or-later
#include "chapter_list.h"

#include "console.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace kesto::decoder {
namespace {

// Opens a media file and prints its title tag and chapters as plain lines. listChapters gathers
// the lines in one string, with tags passed through oneLine and times through secondsText, and
// prints it only at the end, so a failure returns before anything is printed. errorText turns
// FFmpeg's codes into the reasons for those failures.
std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A tag's text on one line: line breaks and other control characters become blanks.
std::string oneLine(const char* text)
{
    std::string line = text != nullptr ? text : "";
    for (char& c : line) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, pass
        // the < 0x20 test and become blanks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return line;
}

std::string secondsText(int64_t value, AVRational base)
{
    char text[64];
    // Whole microseconds keep the split below in integers: 1500 in a 1/1000 time base becomes
    // 1500000 and prints as 1.500000.
    const int64_t micro = av_rescale_q(value, base, AVRational{1, 1'000'000});
    std::snprintf(text, sizeof text, "%" PRId64 ".%06" PRId64, micro / 1'000'000, micro % 1'000'000);
    return text;
}

}  // namespace

Status listChapters(const std::string& source, Console& console, AVIOInterruptCB interrupt)
{
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        return fail("open the source", errorText(AVERROR(ENOMEM)));
    }
    context->interrupt_callback = interrupt;
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", "file", 0);
    // The file: prefix keeps a source name with a colon in it from being taken for another
    // protocol.
    int result = avformat_open_input(&context, ("file:" + source).c_str(), nullptr, &settings);
    av_dict_free(&settings);
    if (result < 0) {
        return fail("open the source", errorText(result));
    }
    // A failed avformat_open_input frees the context itself, so ownership is taken only after the
    // check; from here on each return closes the input.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> opened(context, [](AVFormatContext* c) {
        avformat_close_input(&c);
    });
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        return fail("read the source's streams", errorText(result));
    }
    const AVDictionaryEntry* title = av_dict_get(context->metadata, "title", nullptr, 0);
    std::string text = "Title: " + oneLine(title ? title->value : nullptr) + "\n";
    for (unsigned index = 0; index < context->nb_chapters; ++index) {
        const AVChapter* chapter = context->chapters[index];
        const AVDictionaryEntry* name = av_dict_get(chapter->metadata, "title", nullptr, 0);
        text += "Chapter: " + secondsText(chapter->start, chapter->time_base) + " "
            + secondsText(chapter->end, chapter->time_base) + " " + oneLine(name ? name->value : nullptr) + "\n";
    }
    console.printText(text);
    return std::nullopt;
}

}  // namespace kesto::decoder
