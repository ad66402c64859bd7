// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console.h"
#include "copy/stream_copier.h"
#include "loudness/loudness_gain.h"
#include "loudness/loudness_meter.h"
#include "loudness/loudness_trial.h"
#include "mp3/parallel_mp3_encoder.h"
#include "options.h"
#include "pipeline/audio_writer.h"
#include "pipeline/frame_queue.h"
#include "pipeline/output_file.h"
#include "pipeline/parallel_decoder.h"
#include "pipeline/sample_converter.h"
#include "pipeline/source_reader.h"
#include "pipeline/span_cutter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kesto::decoder {

// One conversion from start to end: source → decoder → span → resampler and volume → encoder → file.
// Decoding and encoding run on two threads joined by a short frame queue; encoding (LAME above all)
// is most of the work, and the rest then costs no wall time. MP3 on several encoders has threads of
// its own: the decoding thread hands them its frames directly.
class Converter {
public:
    Converter(const Options& options, Console& console, AVIOInterruptCB interrupt);

    // Prints the stream blocks, progress and the summary; the failure, if any, is left to the caller.
    Status run();

private:
    Status openSource();
    Status copyAudio(StreamCopier& copier);
    Status prepareOutput(const std::string& note);
    // The span's length in the encoder's samples, when the source or the command line tells it.
    std::optional<int64_t> expectedSamples() const;
    Status convertSpan();
    // Where decoded, encoder-sized frames go; a failure there ends the decoding.
    using FrameSink = std::function<Status(FramePtr)>;
    Status decodeSpan(const FrameSink& sink);
    // MP3 sources are decoded on several threads when several are asked for (parallel_decoder.h).
    void decodeOnSeveralThreads();
    Status readFrame(AVFrame* frame, bool& got);
    Status passFrames(const FrameSink& sink, bool last);
    Status encodeQueue(FrameQueue& queue);
    Status checkSpanComplete();
    Status finishOutput();

    // Loudness (converter_loudness.cpp): -measure, the first pass of -loudness and the check of its output.
    Status printMeasurement();
    Status prepareLoudness();
    Status checkOutputLoudness();
    // -replaygain on copied audio: measures the span and gives the copy the track gain and peak tags.
    Status tagReplayGain(StreamCopier& copier);
    // Decodes the span into `meter` (and the excerpt into `trial`, if any), converted as `format`'s
    // encoder takes it, counting the samples in `progress`. Runs on a Converter of its own. A stretch of
    // a span starts at the span's sample `first`, its first `runIn` samples decoded only to run the
    // meter in.
    Status measureSpan(const Options& format, LoudnessMeter& meter, std::atomic<int64_t>* progress = nullptr,
                       LoudnessTrial* trial = nullptr, int64_t first = 0, int64_t runIn = 0);
    struct Measured {
        LoudnessFigures figures;
        std::vector<float> blockPeaks;
    };
    // The span of `options` (`spanSamples` long at `rate`, when known) measured as measureSpan() does,
    // in stretches on every processor at once; `share` of the progress bar follows it.
    Status measureInParts(const Options& options, const Options& format, std::optional<int64_t> spanSamples,
                          int rate, double share, Measured& measured, LoudnessTrial* trial);

    const Options& m_options;
    AVIOInterruptCB m_interrupt;
    Console& m_console;
    SourceReader m_reader;
    SpanCutter m_cutter;
    SampleConverter m_samples;
    AudioWriter m_writer;
    OutputFile m_file;
    int64_t m_sourceDuration = 0;  // microseconds; 0 when the source does not tell
    std::unique_ptr<ParallelMp3Encoder> m_parallel;  // MP3 on several encoders at once
    std::unique_ptr<ParallelDecoder> m_decoding;     // the source decoded on several threads
    std::unique_ptr<LoudnessGain> m_gain;             // -loudness: applied to the converted frames
    LoudnessFigures m_sourceLoudness;
    double m_gainDb = 0;
    double m_encoderShift = 0;  // what the encoder changes the loudness by, from the trial encode
};

}  // namespace kesto::decoder
