// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/converter.h"

#include "processor_count.h"

#include <algorithm>
#include <cstdio>

namespace kesto::decoder {
namespace {

// A source whose data stops more than this before the asked span does is reported, not converted
// short: audio often ends a few frames before the length its container states, hence the slack.
constexpr int64_t kShortSourceTolerance = 1'000'000;

// Enough to keep the encoder busy while the decoder waits for the disk; about a second of MP3 frames.
constexpr size_t kQueuedFrames = 48;

std::string secondsText(int64_t microseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(microseconds) / 1e6);
    return text;
}

// Whole seconds as the program's trim dialog takes an end time: "hh:mm:ss".
std::string timeOfDayText(int64_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

Converter::Converter(const Options& options, Console& console, AVIOInterruptCB interrupt)
    : m_options(options)
    , m_interrupt(interrupt)
    , m_console(console)
    , m_reader(interrupt)
    , m_cutter(options.start, options.length)
{
}

Status Converter::run()
{
    if (m_options.measure) {
        return printMeasurement();
    }
    if (auto failure = OutputFile::check(m_options.output, m_options.source, m_options.overwrite || m_options.reserved)) {
        return failure;
    }
    if (m_options.reserved) {
        if (auto failure = m_file.adoptReservation(m_options.output)) {
            return failure;
        }
    }
    if (auto failure = openSource()) {
        return failure;
    }
    StreamCopier copier(m_options, m_console, m_reader, m_cutter, m_file, m_interrupt);
    bool copying = false;
    if (auto failure = copier.decide(copying)) {
        return failure;
    }
    if (copying) {
        return copyAudio(copier);
    }
    if (auto failure = prepareOutput("audio re-encoded: " + copier.reason())) {
        return failure;
    }
    if (m_options.loudness) {
        if (auto failure = prepareLoudness()) {
            return failure;
        }
    }
    if (auto failure = convertSpan()) {
        return failure;
    }
    if (auto failure = checkSpanComplete()) {
        return failure;
    }
    return finishOutput();
}

Status Converter::openSource()
{
    if (auto failure = m_reader.open(m_options.source)) {
        return failure;
    }
    int64_t duration = 0;
    if (auto failure = m_reader.measureDuration(duration)) {
        return failure;
    }
    m_sourceDuration = duration;
    m_console.printInput(m_reader.context(), duration);
    if (!m_reader.hasAudio()) {
        return fail("find an audio stream", "the source holds no audio");
    }
    return m_reader.openDecoder();
}

Status Converter::copyAudio(StreamCopier& copier)
{
    if (m_options.replayGain) {
        if (auto failure = tagReplayGain(copier)) {
            return failure;
        }
    }
    if (auto failure = copier.copySpan()) {
        return failure;
    }
    if (auto failure = checkSpanComplete()) {
        return failure;
    }
    return copier.finish();
}

Status Converter::prepareOutput(const std::string& note)
{
    if (auto failure = m_writer.openEncoder(m_options, m_reader.decoder())) {
        return failure;
    }
    if (auto failure = m_samples.configure(m_writer.encoder(), m_options.volume)) {
        return failure;
    }
    if (auto failure = m_file.create(m_options.output)) {
        return failure;
    }
    if (auto failure = m_writer.openOutput(m_file.temporaryPath(), m_reader.context())) {
        return failure;
    }
    m_console.printOutput(m_writer.context(), m_writer.encoder());
    m_console.printNote(note);
    if (const std::string cover = m_writer.coverNote(); !cover.empty()) {
        m_console.printNote(cover);
    }
    // More encoders than processors would only take turns on them: the pieces asked for are cut as
    // asked, so the file is the same on any machine, and shared out among one encoder a processor.
    const int processors = usableProcessors();
    const int threads = m_options.threads > 0 ? m_options.threads : processors;
    const int encoders = std::min(threads, processors);
    if (threads > 1 && ParallelMp3Encoder::suits(m_writer.encoder())) {
        m_parallel = std::make_unique<ParallelMp3Encoder>(m_writer, threads, encoders, expectedSamples(), m_interrupt, [this] {
            m_console.printProgress(m_writer.fileBytes(), m_writer.secondsWritten(), false);
        });
    }
    return std::nullopt;
}

std::optional<int64_t> Converter::expectedSamples() const
{
    int64_t length = m_sourceDuration > m_options.start ? m_sourceDuration - m_options.start : 0;
    if (m_options.length && (length == 0 || *m_options.length < length)) {
        length = *m_options.length;
    }
    if (length <= 0) {
        return std::nullopt;
    }
    return av_rescale(length, m_writer.encoder()->sample_rate, AV_TIME_BASE);
}

Status Converter::convertSpan()
{
    decodeOnSeveralThreads();
    if (m_parallel) {
        return decodeSpan([this](FramePtr frame) { return m_parallel->push(std::move(frame)); });
    }
    FrameQueue queue(kQueuedFrames);
    Status decoded;
    std::thread decoding([&] {
        decoded = decodeSpan([&queue](FramePtr frame) -> Status {
            if (!queue.push(std::move(frame))) {
                return fail("encode the audio", "the encoder stopped");
            }
            return std::nullopt;
        });
        if (decoded) {
            queue.abandon();
        } else {
            queue.close();
        }
    });
    Status encoded = encodeQueue(queue);
    if (encoded) {
        queue.abandon();
    }
    decoding.join();
    // When encoding failed, decoding only stopped because of it.
    return encoded ? encoded : decoded;
}

Status Converter::decodeSpan(const FrameSink& sink)
{
    m_reader.seek(m_options.start);
    m_cutter.readFromSourceStart(m_reader.readsFromStart());
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return fail("decode the audio", errorText(AVERROR(ENOMEM)));
    }
    while (!m_cutter.finished()) {
        bool got = false;
        if (auto failure = readFrame(frame.get(), got)) {
            return failure;
        }
        if (!got) {
            break;
        }
        const auto piece = m_cutter.place(frame->sample_rate, frame->nb_samples, m_reader.framePosition(frame.get()),
                                          m_options.start);
        if (auto failure = m_samples.push(frame.get(), piece.offset, piece.count)) {
            return failure;
        }
        av_frame_unref(frame.get());
        if (auto failure = passFrames(sink, false)) {
            return failure;
        }
    }
    if (auto failure = m_samples.drain()) {
        return failure;
    }
    return passFrames(sink, true);
}

// From about eight encoders on, one decoding thread would set the pace: three decode for them (with two,
// and pieces a step longer, fifteen encoders kept 10 to 11 processors busy and took 10 % more time;
// four were no faster than three). Up to eight encoders the one decoder keeps up: on seven processors
// two more threads took 5 % more time.
// The loudness passes decode on converters of their own, on the one decoder.
void Converter::decodeOnSeveralThreads()
{
    const int processors = usableProcessors();
    const int threads = std::min(m_options.threads > 0 ? m_options.threads : processors, processors);
    if (threads > 8 && ParallelDecoder::suits(m_reader, threads)) {
        m_decoding = std::make_unique<ParallelDecoder>(m_reader, 3, m_interrupt);
    }
}

Status Converter::readFrame(AVFrame* frame, bool& got)
{
    return m_decoding ? m_decoding->readFrame(frame, got) : m_reader.readFrame(frame, got);
}

Status Converter::passFrames(const FrameSink& sink, bool last)
{
    while (true) {
        FramePtr frame;
        if (auto failure = m_writer.cutFrame(m_samples.queue(), last, frame)) {
            return failure;
        }
        if (!frame) {
            return std::nullopt;
        }
        if (m_gain) {
            m_gain->apply(frame.get());
        }
        if (auto failure = sink(std::move(frame))) {
            return failure;
        }
    }
}

Status Converter::encodeQueue(FrameQueue& queue)
{
    while (FramePtr frame = queue.pop()) {
        if (auto failure = m_writer.encode(frame.get())) {
            return failure;
        }
        m_console.printProgress(m_writer.fileBytes(), m_writer.secondsWritten(), false);
    }
    return std::nullopt;
}

Status Converter::checkSpanComplete()
{
    if (!m_cutter.keptAny()) {
        // Nothing of the span came out: never a finished file, whatever the stamps say.
        if (m_reader.decodedFrames() == 0 && m_reader.lastDecodeError() < 0) {
            return fail("decode the audio", errorText(m_reader.lastDecodeError()));
        }
        if (m_reader.readError() < 0) {
            return fail("read the source", errorText(m_reader.readError()));
        }
        // A seek past the audio's end decodes nothing: the header's length tells where it ends then.
        const int64_t audioEnd = m_cutter.placedAny() ? m_cutter.audioEnd() : m_sourceDuration;
        if (audioEnd <= m_cutter.spanStart()) {
            return fail("convert from the start point", "the audio ends at " + secondsText(audioEnd) + ", before it");
        }
        return fail("convert the span", "it holds no samples");
    }
    if (m_cutter.finished()) {
        return std::nullopt;
    }
    // The audio ran out before the span's end. Without a length the span runs to the source's end as
    // its header states it; with neither, to wherever the audio ends.
    std::optional<int64_t> spanEnd = m_cutter.spanEnd();
    if (!spanEnd && m_sourceDuration > m_cutter.spanStart()) {
        spanEnd = m_sourceDuration;
    }
    if (!spanEnd) {
        return m_reader.readError() < 0 ? fail("read the source", errorText(m_reader.readError())) : std::nullopt;
    }
    // Counted from the samples decoded, not from where the stamps put the audio's end.
    const int64_t keptEnd = m_cutter.keptEnd();
    if (*spanEnd - keptEnd <= kShortSourceTolerance) {
        return std::nullopt;
    }
    if (m_reader.readError() < 0) {
        return fail("read the source", errorText(m_reader.readError()));
    }
    // Audio that stops while the other streams go on is a property of the source, not a short file.
    const int64_t dataEnd = m_reader.dataEnd(keptEnd, *spanEnd);
    if (*spanEnd - dataEnd > kShortSourceTolerance) {
        std::string reason = "the source's data ends at " + secondsText(dataEnd) + ", before the span's end at " +
                             secondsText(*spanEnd);
        // The last whole second before the data ends: a span that ends there is converted in full.
        const int64_t lastSecond = dataEnd / 1'000'000;
        if (lastSecond * 1'000'000 > m_options.start) {
            reason += "; to convert what is there, trim the span to end at " + timeOfDayText(lastSecond);
        }
        return fail("convert the whole span", reason);
    }
    return std::nullopt;
}

Status Converter::finishOutput()
{
    if (m_parallel) {
        if (auto failure = m_parallel->finish()) {
            return failure;
        }
        if (const int without = m_parallel->piecesWithoutReservoir()) {
            m_console.printNote("[mp3] " + std::to_string(without) + " of " + std::to_string(m_parallel->pieces()) +
                                " pieces encoded without the bit reservoir");
        }
    }
    if (auto failure = m_writer.finish(!m_parallel)) {
        return failure;
    }
    if (m_options.loudness) {
        if (auto failure = checkOutputLoudness()) {
            return failure;
        }
    }
    if (auto failure = m_file.commit()) {
        return failure;
    }
    m_console.printProgress(m_writer.fileBytes(), m_writer.secondsWritten(), true);
    m_console.printSummary(m_writer.audioBytes(), m_writer.fileBytes());
    return std::nullopt;
}

}  // namespace kesto::decoder
