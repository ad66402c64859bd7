// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness normalising: a first pass measures the span as the encoder will get it, the conversion
// applies one gain with the limiter, and the file written is decoded and measured before it is kept.
#include "converter.h"

#include <cmath>
#include <cstdio>

namespace kesto::decoder {
namespace {

// The first pass decodes without encoding: this much of the progress bar.
constexpr double kFirstPassShare = 0.2;

// What the written file may miss the target by, and pass the ceiling by.
constexpr double kLoudnessTolerance = 0.5;
// The check adds this to the ceiling: with a ceiling of -1 dBTP, a file measuring -0.8 is kept and
// one measuring -0.6 fails.
constexpr double kPeakTolerance = 0.3;

// The span decoded into 32-bit float at `channels` and `rate` (0: the source's), for the meter.
Options meterFormat(const Options& options, int channels, int rate)
{
    // Starts from a copy so that source, start and length stay those of the caller. Bit rate and
    // quality were chosen for the real encoder and are cleared for the PCM one.
    Options format = options;
    format.output = "measure.wav";
    format.encoder = "pcm_f32le";
    format.channels = channels;
    format.sampleRate = rate;
    format.bitRate = 0;
    format.quality.reset();
    return format;
}

// Two decimals with the sign spelled out: 3.5 gives "+3.50". An infinite value comes out as a
// word, not a number.
std::string signedText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", value);
    return text;
}

}  // namespace

// Runs the span through decoder and converter into `meter`. `format` decides which frames the
// meter sees, `share` scales the progress shown (0 prints none), and `trial`, if given, is handed
// each frame as well.
Status Converter::measureSpan(const Options& format, LoudnessMeter& meter, double share, LoudnessTrial* trial)
{
    // A reader whose decoder is already open is used as it is. The new converters made for the
    // first pass and for the final check open their source here.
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
    // The encoder is opened for the sample format, layout and rate it settles on; the frames below
    // go to the meter and the trial, not to the encoder.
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
    const double rate = converted->sample_rate;
    int64_t samples = 0;
    auto measured = decodeSpan([&](FramePtr frame) -> Status {
        samples += frame->nb_samples;
        // Progress is in scaled seconds: with a share of 0.2, 10 s measured show as 2 s.
        if (share > 0) {
            m_console.printProgress(0, share * static_cast<double>(samples) / rate, false);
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
    return checkSpanComplete();
}

Status Converter::printMeasurement()
{
    if (auto failure = openSource()) {
        return failure;
    }
    LoudnessMeter meter;
    if (auto failure = measureSpan(meterFormat(m_options, 0, 0), meter, 0)) {
        return failure;
    }
    m_console.printNote("Loudness: " + figuresText(meter.figures()));
    return std::nullopt;
}

// Needs the output encoder open and a loudness target set. The figures, gain and shift stored here
// are read again by checkOutputLoudness().
Status Converter::prepareLoudness()
{
    const AVCodecContext* encoder = m_writer.encoder();
    const auto expected = expectedSamples();
    const double share = expected ? kFirstPassShare : 0;
    LoudnessMeter meter;
    LoudnessTrial trial(expected, encoder->sample_rate);
    {
        // The same encoder settings, so that the first pass sees the very frames the second one gets.
        Converter first(m_options, m_console, m_interrupt);
        // The meter and the trial are declared outside this block, so they keep their results
        // after `first` and its decoder are gone.
        if (auto failure = first.measureSpan(m_options, meter, share, &trial)) {
            return failure;
        }
    }
    m_sourceLoudness = meter.figures();
    // Without this test, a span with no finite loudness would lead to an infinite gain.
    if (!std::isfinite(m_sourceLoudness.integrated)) {
        return fail("normalise the loudness", "the span is silent");
    }
    // A target of -16 with a source at -20.5 gives +4.5 dB.
    m_gainDb = *m_options.loudness - m_sourceLoudness.integrated;
    if (auto failure = trial.measureShift(encoder, m_gainDb, m_encoderShift)) {
        return failure;
    }
    // The trial tells how far encoding moves the loudness at that gain. If the encoder loses 0.3
    // (a shift of -0.3), 4.5 dB becomes 4.8 dB. The limiter below has to be built from this
    // corrected gain.
    m_gainDb -= m_encoderShift;
    m_gain = std::make_unique<LoudnessGain>(m_gainDb, m_options.truePeak, meter.blockPeaks(), encoder->sample_rate);
    if (expected) {
        const double seconds = static_cast<double>(*expected) / encoder->sample_rate;
        m_console.setProgressSpan(share * seconds, 1 - share);
    }
    return std::nullopt;
}

Status Converter::checkOutputLoudness()
{
    Options written = meterFormat(m_options, 0, 0);
    written.source = m_file.temporaryPath();
    // The written file holds just the span, so the source's start and length must not cut it a
    // second time.
    written.start = 0;
    written.length.reset();
    LoudnessMeter meter;
    {
        Converter check(written, m_console, m_interrupt);
        if (auto failure = check.measureSpan(written, meter, 0)) {
            return failure;
        }
    }
    const LoudnessFigures output = meter.figures();
    // The seconds are positive here, so substr(1) takes off the plus sign: "+1.25" becomes "1.25".
    const std::string limiter = m_gain->limitedSeconds() > 0
                                    ? "limiter down to " + signedText(m_gain->deepestDb()) + " dB over " +
                                          signedText(m_gain->limitedSeconds()).substr(1) + " s"
                                    : "limiter idle";
    // The shift is subtracted from 0.0 instead of negated so that a shift of zero prints as +0.00,
    // not -0.00.
    m_console.printNote("Loudness: source " + figuresText(m_sourceLoudness) + "; gain " + signedText(m_gainDb) +
                        " dB (" + signedText(0.0 - m_encoderShift) + " dB for the encoder), " + limiter + "; output " +
                        figuresText(output));
    const double target = *m_options.loudness;
    // Written as a negated "within", so that a NaN measurement fails as well. The message spells
    // out 0.5 and has to change together with kLoudnessTolerance.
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
