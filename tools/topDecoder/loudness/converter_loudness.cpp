// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness normalising: a first pass measures the span as the encoder will get it, the conversion
// applies one gain with the limiter, and the file written is decoded and measured before it is kept.
#include "pipeline/converter.h"
#include "processor_count.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kesto::decoder {
namespace {

// The first pass decodes without encoding: this much of the progress bar.
constexpr double kFirstPassShare = 0.2;

// Spans are measured in stretches of at least this long, one per processor.
constexpr int64_t kShortestPartSeconds = 20;
// Each stretch but the first starts decoding this much earlier, to run the meter's filters in: by then
// what the audio before it left in them is below anything a double can hold beside the new audio.
constexpr int64_t kRunInDivisor = 4;  // a quarter of a second
constexpr auto kProgressWait = std::chrono::milliseconds(100);

constexpr double kReplayGainReference = -18.0;  // LUFS

// What the written file may miss the target by, and pass the ceiling by.
constexpr double kLoudnessTolerance = 0.5;
constexpr double kPeakTolerance = 0.3;

// The span decoded into 32-bit float at `channels` and `rate` (0: the source's), for the meter.
Options meterFormat(const Options& options, int channels, int rate)
{
    Options format = options;
    format.output = "measure.wav";
    format.encoder = "pcm_f32le";
    format.channels = channels;
    format.sampleRate = rate;
    format.bitRate = 0;
    format.quality.reset();
    return format;
}

// Never more threads than the processors the tool may use, nor than -threads asks.
int measuringThreads(const Options& options)
{
    return options.threads > 0 ? std::min(options.threads, usableProcessors()) : usableProcessors();
}

std::string signedText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", value);
    return text;
}

}  // namespace

Status Converter::measureSpan(const Options& format, LoudnessMeter& meter, std::atomic<int64_t>* progress,
                              LoudnessTrial* trial, int64_t first, int64_t runIn)
{
    if (!m_reader.decoder()) {
        if (auto failure = m_reader.open(m_options.source)) {
            return failure;
        }
        if (!m_reader.hasAudio()) {
            return fail("find an audio stream", "the source holds no audio");
        }
        if (auto failure = m_reader.openDecoder()) {
            return failure;
        }
    }
    if (auto failure = m_writer.openEncoder(format, m_reader.decoder())) {
        return failure;
    }
    const AVCodecContext* converted = m_writer.encoder();
    if (auto failure = m_samples.configure(converted, 100)) {
        return failure;
    }
    if (auto failure = meter.open(converted->ch_layout, converted->sample_rate)) {
        return failure;
    }
    meter.startAt(first, runIn);
    if (trial) {
        trial->skip(runIn);
    }
    int64_t runInLeft = runIn;
    auto measured = decodeSpan([&](FramePtr frame) -> Status {
        const int64_t ranIn = std::min<int64_t>(runInLeft, frame->nb_samples);
        runInLeft -= ranIn;
        if (progress) {
            *progress += frame->nb_samples - ranIn;
        }
        if (trial) {
            if (auto failure = trial->keep(frame.get())) {
                return failure;
            }
        }
        return meter.add(frame.get());
    });
    if (measured) {
        return measured;
    }
    if (auto failure = meter.finish()) {
        return failure;
    }
    return checkSpanComplete();
}

Status Converter::measureInParts(const Options& options, const Options& format, std::optional<int64_t> spanSamples,
                                 int rate, double share, Measured& measured, LoudnessTrial* trial)
{
    constexpr int64_t kBlock = LoudnessMeter::kPeakBlock;
    int64_t parts = 1;
    if (spanSamples) {
        parts = std::clamp<int64_t>(*spanSamples / (kShortestPartSeconds * rate), 1, measuringThreads(options));
    }
    // Each stretch but the last a whole number of peak blocks long, so that their blocks make one row.
    const int64_t partSamples = spanSamples ? (*spanSamples / parts + kBlock - 1) / kBlock * kBlock : 0;
    if (spanSamples) {
        parts = std::max<int64_t>(1, (*spanSamples + partSamples - 1) / partSamples);
    }
    struct Part {
        Options options;
        int64_t first = 0;
        int64_t runIn = 0;
        LoudnessMeter meter;
        std::unique_ptr<LoudnessTrial> trial;
        Status status;
    };
    std::vector<std::unique_ptr<Part>> list;
    for (int64_t index = 0; index < parts; ++index) {
        auto part = std::make_unique<Part>();
        part->options = options;
        part->first = index * partSamples;
        part->runIn = std::min(part->first, rate / kRunInDivisor);
        part->options.start = options.start + av_rescale(part->first - part->runIn, AV_TIME_BASE, rate);
        if (index + 1 < parts) {
            part->options.length = options.start + av_rescale((index + 1) * partSamples, AV_TIME_BASE, rate) -
                                   part->options.start;
        } else if (options.length) {
            part->options.length = options.start + *options.length - part->options.start;
        }
        if (trial) {
            // The first pass of a normalising: the limiter needs the true peaks the gain can take near the ceiling.
            part->trial = std::make_unique<LoudnessTrial>(spanSamples, rate, static_cast<int>(parts));
            part->meter.aimAt(*options.loudness, options.truePeak);
        }
        list.push_back(std::move(part));
    }

    std::atomic<int64_t> progress{0};
    std::mutex mutex;
    std::condition_variable changed;
    size_t finished = 0;
    std::vector<std::thread> threads;
    for (auto& part : list) {
        threads.emplace_back([&, raw = part.get()] {
            Converter converter(raw->options, m_console, m_interrupt);
            raw->status =
                converter.measureSpan(format, raw->meter, &progress, raw->trial.get(), raw->first, raw->runIn);
            const std::lock_guard lock(mutex);
            ++finished;
            changed.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (finished < list.size()) {
            changed.wait_for(lock, kProgressWait);
            if (share > 0) {
                m_console.printProgress(0, share * static_cast<double>(progress.load()) / rate, false);
            }
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }

    std::vector<LoudnessMeter*> meters;
    for (int64_t index = 0; index < parts; ++index) {
        Part& part = *list[static_cast<size_t>(index)];
        if (part.status) {
            return part.status;
        }
        meters.push_back(&part.meter);
        const auto& peaks = part.meter.blockPeaks();
        const size_t first = static_cast<size_t>(index * partSamples / kBlock);
        if (measured.blockPeaks.size() < first + peaks.size()) {
            measured.blockPeaks.resize(first + peaks.size(), 0.0f);
        }
        for (size_t block = 0; block < peaks.size(); ++block) {
            measured.blockPeaks[first + block] = std::max(measured.blockPeaks[first + block], peaks[block]);
        }
        if (trial) {
            trial->append(*part.trial);
        }
    }
    measured.figures = LoudnessMeter::combined(meters);
    return std::nullopt;
}

Status Converter::printMeasurement()
{
    if (auto failure = openSource()) {
        return failure;
    }
    LoudnessMeter meter;
    if (auto failure = measureSpan(meterFormat(m_options, 0, 0), meter)) {
        return failure;
    }
    m_console.printNote("Loudness: " + figuresText(meter.figures()));
    return std::nullopt;
}

Status Converter::prepareLoudness()
{
    const AVCodecContext* encoder = m_writer.encoder();
    const auto expected = expectedSamples();
    const double share = expected ? kFirstPassShare : 0;
    // The same encoder settings, so that the first pass sees the very frames the second one gets.
    Measured measured;
    LoudnessTrial trial(expected, encoder->sample_rate);
    if (auto failure = measureInParts(m_options, m_options, expected, encoder->sample_rate, share, measured, &trial)) {
        return failure;
    }
    m_sourceLoudness = measured.figures;
    if (!std::isfinite(m_sourceLoudness.integrated)) {
        return fail("normalise the loudness", "the span is silent");
    }
    m_gainDb = *m_options.loudness - m_sourceLoudness.integrated;
    if (auto failure = trial.measureShift(encoder, m_gainDb, m_encoderShift, measuringThreads(m_options))) {
        return failure;
    }
    m_gainDb -= m_encoderShift;
    m_gain = std::make_unique<LoudnessGain>(m_gainDb, m_options.truePeak, std::move(measured.blockPeaks),
                                            encoder->sample_rate);
    if (expected) {
        const double seconds = static_cast<double>(*expected) / encoder->sample_rate;
        m_console.setProgressSpan(share * seconds, 1 - share);
    }
    return std::nullopt;
}

Status Converter::tagReplayGain(StreamCopier& copier)
{
    const int rate = m_reader.decoder()->sample_rate;
    std::optional<int64_t> span;
    int64_t length = m_sourceDuration > m_options.start ? m_sourceDuration - m_options.start : 0;
    if (m_options.length && (length == 0 || *m_options.length < length)) {
        length = *m_options.length;
    }
    if (length > 0 && rate > 0) {
        span = av_rescale(length, rate, AV_TIME_BASE);
    }
    Measured measured;
    const Options format = meterFormat(m_options, 0, 0);
    if (auto failure = measureInParts(m_options, format, span, rate > 0 ? rate : 44100, 0, measured, nullptr)) {
        return failure;
    }
    if (!std::isfinite(measured.figures.integrated)) {
        m_console.printNote("ReplayGain: the span is silent, no tags written");
        return std::nullopt;
    }
    // ReplayGain 2.0: the gain to the -18 LUFS reference, and the true peak as a linear value.
    char gain[32];
    char peak[32];
    std::snprintf(gain, sizeof gain, "%.2f dB", kReplayGainReference - measured.figures.integrated);
    std::snprintf(peak, sizeof peak, "%.6f", std::pow(10.0, measured.figures.truePeak / 20.0));
    copier.addTag("REPLAYGAIN_TRACK_GAIN", gain);
    copier.addTag("REPLAYGAIN_TRACK_PEAK", peak);
    m_console.printNote("ReplayGain: " + figuresText(measured.figures) + "; track gain " + gain + ", peak " + peak);
    return std::nullopt;
}

Status Converter::checkOutputLoudness()
{
    Options written = meterFormat(m_options, 0, 0);
    written.source = m_file.temporaryPath();
    written.start = 0;
    written.length.reset();
    Measured measured;
    if (auto failure = measureInParts(written, written, expectedSamples(), m_writer.encoder()->sample_rate, 0, measured,
                                      nullptr)) {
        return failure;
    }
    const LoudnessFigures output = measured.figures;
    const std::string limiter = m_gain->limitedSeconds() > 0
                                    ? "limiter down to " + signedText(m_gain->deepestDb()) + " dB over " +
                                          signedText(m_gain->limitedSeconds()).substr(1) + " s"
                                    : "limiter idle";
    m_console.printNote("Loudness: source " + figuresText(m_sourceLoudness) + "; gain " + signedText(m_gainDb) +
                        " dB (" + signedText(0.0 - m_encoderShift) + " dB for the encoder), " + limiter + "; output " +
                        figuresText(output));
    const double target = *m_options.loudness;
    if (!(std::fabs(output.integrated - target) <= kLoudnessTolerance)) {
        return fail("normalise the loudness", "the file written measures " + figuresText(output) + ", not within " +
                                                  "0.5 LU of the target " + signedText(target) + " LUFS");
    }
    if (!(output.truePeak <= m_options.truePeak + kPeakTolerance)) {
        return fail("normalise the loudness", "the file written measures " + figuresText(output) +
                                                  ", over the ceiling " + signedText(m_options.truePeak) + " dBTP");
    }
    return std::nullopt;
}

}  // namespace kesto::decoder
