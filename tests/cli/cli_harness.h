// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real kesto-convert from the program folder, with a home of its own under a temporary
// root, on media made by Debian's ffmpeg program; reads the results back with the FFmpeg libraries.
#pragma once

#include "app/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kesto::test {

// Gives command-line tests a private folder tree, a way to run the converter in it, and
// measurements of the audio that comes out. CliSandbox builds the tree and points the child's
// environment at it; run() goes through start() and gathers exit state and output into a
// CliResult. SharedMediaTest pairs one sandbox of source media per suite with a fresh sandbox per
// test. measureAudio() decodes a file to its end, using sampleAt() to bring the handled sample
// formats to one scale, so lengths and levels come from decoded samples rather than from header
// fields.
inline QCoreApplication& cliTestApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv throughout its life, so both have
    // to be static like the object itself.
    static int argc = 1;
    static char name[] = "kesto-cli-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

inline QString programFolder()
{
    return QStringLiteral(KESTO_PROGRAM_DIR);
}

inline QString cliProgram()
{
    return programFolder() + QStringLiteral("/kesto-convert");
}

// exitCode has a meaning only while crashed is false. A run killed for taking too long is reported
// as crashed as well.
struct CliResult {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// A temporary root with a home and XDG folders for the program, and a folder for the test's media.
class CliSandbox {
public:
    CliSandbox()
    {
        for (const char* folder : {"home/anna", "xdg/config", "xdg/data", "xdg/cache", "xdg/run", "media"})
            QDir().mkpath(path(QLatin1String(folder)));
        // Owner-only access is what the XDG rules demand of the runtime folder; Qt checks for it
        // and warns otherwise, which would add text to the program's error output.
        QFile::setPermissions(path(QStringLiteral("xdg/run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                    | QFileDevice::ExeOwner);
    }

    QString path(const QString& relative) const { return m_root.path() + u'/' + relative; }
    QString home() const { return path(QStringLiteral("home/anna")); }
    QString media(const QString& name) const { return path(QStringLiteral("media/") + name); }
    // Where the program puts its outputs when no --dest is given.
    QString defaultDestination() const { return home() + QStringLiteral("/KESTO"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("xdg/config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("xdg/data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("xdg/cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("xdg/run")));
        // The texts the tests read are the English ones, whatever the language of the machine.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // LANGUAGE is a separate list of preferred languages that can outrank LC_ALL in message
        // lookup, so setting LC_ALL is not enough.
        environment.remove(QStringLiteral("LANGUAGE"));
        return environment;
    }

    // The workspace as the program lays it out for this home.
    app::WorkspacePaths workspace() const
    {
        app::WorkspaceInputs inputs;
        inputs.programFolder = programFolder();
        inputs.homeFolder = home();
        inputs.userName = QStringLiteral("anna");
        inputs.documentsLevel = QStringLiteral("Documents");
        return app::prepareWorkspace(inputs, [](const QString&) {});
    }

    // kesto-convert started with arguments, not yet waited for.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const
    {
        cliTestApplication();
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(path(QStringLiteral("media")));
        process->start(cliProgram(), arguments);
        process->waitForStarted();
        return process;
    }

    CliResult run(const QStringList& arguments) const
    {
        std::unique_ptr<QProcess> process = start(arguments);
        // Closing standard input gives a program that reads it an end of file instead of an
        // endless wait.
        process->closeWriteChannel();
        CliResult result;
        // The limit is ten minutes. After kill() a second wait is needed, because the exit state
        // is settled only when the process has really ended.
        if (!process->waitForFinished(600000)) {
            process->kill();
            process->waitForFinished();
        }
        result.crashed = process->exitStatus() != QProcess::NormalExit;
        result.exitCode = process->exitCode();
        result.out = QString::fromUtf8(process->readAllStandardOutput());
        result.err = QString::fromUtf8(process->readAllStandardError());
        return result;
    }

    // A media file made with the ffmpeg program; arguments follow its "-y" and end with the output.
    void makeMedia(const QString& name, const QStringList& arguments) const
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                           QStringLiteral("error"), QStringLiteral("-y")}
                                                   + arguments + QStringList{media(name)});
        // A failed ASSERT leaves only this function, which has to return void for that; the
        // calling setup or test runs on with the failure recorded. The limit is five minutes.
        ASSERT_TRUE(ffmpeg.waitForFinished(300000)) << name.toStdString();
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    }

    static void writeFile(const QString& file, const QByteArray& data)
    {
        // WriteOnly empties an existing file, and without the Text flag line ends stay as given.
        // The file is closed when out goes out of scope, so a program started afterwards reads it
        // whole.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(data);
    }

    static QByteArray readFile(const QString& file)
    {
        // A file that cannot be opened looks like an empty one, so comparing against expected
        // bytes fails without a separate check.
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    // The folder and its contents are deleted with this object, so a sandbox has to outlive the
    // processes started in it.
    QTemporaryDir m_root;
};

// A suite whose media are made once (in its SetUpTestSuite, into s_media) for all its tests, each
// test running in a sandbox of its own.
template <typename Suite>
class SharedMediaTest : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    static QString media(const QString& name) { return s_media->media(name); }

    CliSandbox m_box;
    // As a member of a template this pointer exists once per Suite, so suites do not share or
    // delete each other's media. It has to be set before media() is called.
    static inline CliSandbox* s_media = nullptr;
};

// What an audio file holds: its first audio stream's settings and the level of its decoded samples.
struct AudioFacts {
    // True once at least one frame was decoded. The header fields below can be filled while this
    // is still false, for instance when the decoder does not open.
    bool readable = false;
    std::string codec;
    int channels = 0;
    int sampleRate = 0;
    int64_t bitRate = 0;
    int64_t frames = 0;
    double sumOfSquares = 0;
    // Counts the samples of all channels, while frames counts moments in time: one second of 44100
    // Hz stereo gives 44100 frames and 88200 samples.
    int64_t sampleCount = 0;

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
    // Root mean square level in dB below full scale; -200 for silence.
    double rmsDb() const
    {
        if (sampleCount == 0 || sumOfSquares <= 0)
            return -200.0;
        // Ten times the logarithm of the mean square equals twenty times that of its root. A
        // full-scale sine has a mean square of 0.5 and gives about -3.01 dB.
        return 10.0 * std::log10(sumOfSquares / double(sampleCount));
    }
};

inline double sampleAt(const AVFrame& frame, int channel, int index)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame.ch_layout.nb_channels;
    const uint8_t* data = frame.extended_data[planar ? channel : 0];
    // Planar formats keep an array per channel; packed ones interleave all channels in the first
    // array. In packed stereo, sample 3 of channel 1 lies at 3 * 2 + 1 = 7.
    const int at = planar ? index : index * channels + channel;
    // Mapping to the packed name lets one case serve both layouts. A format without a case reads
    // as silence.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(data)[at];
    case AV_SAMPLE_FMT_DBL: return reinterpret_cast<const double*>(data)[at];
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[at] / 32768.0;
    case AV_SAMPLE_FMT_S32: return reinterpret_cast<const int32_t*>(data)[at] / 2147483648.0;
    // Unsigned bytes have their zero line at 128: 0 gives -1.0, 128 gives 0.0 and 255 about 0.99.
    case AV_SAMPLE_FMT_U8: return (data[at] - 128) / 128.0;
    default: return 0.0;
    }
}

// Each early return hands back what was learnt so far, with readable still false and seconds() at
// 0, so a broken file fails a length check instead of stopping the test program.
inline AudioFacts measureAudio(const QString& path)
{
    AudioFacts facts;
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return facts;
    // The owner is made only after a successful open, since a failed avformat_open_input() frees
    // the context itself.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> input(
        opened, [](AVFormatContext* context) { avformat_close_input(&context); });
    if (avformat_find_stream_info(opened, nullptr) < 0)
        return facts;
    const int stream = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return facts;
    const AVCodecParameters* parameters = opened->streams[stream]->codecpar;
    facts.codec = avcodec_get_name(parameters->codec_id);
    facts.channels = parameters->ch_layout.nb_channels;
    facts.sampleRate = parameters->sample_rate;
    facts.bitRate = parameters->bit_rate;

    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* context) { avcodec_free_context(&context); });
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0)
        return facts;
    decoder->pkt_timebase = opened->streams[stream]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return facts;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    // One packet can yield several frames or none, so this reads until the decoder wants more
    // input or has ended. Emptying it after each packet leaves room for the next.
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            facts.frames += frame->nb_samples;
            for (int channel = 0; channel < frame->ch_layout.nb_channels; ++channel) {
                for (int index = 0; index < frame->nb_samples; ++index) {
                    const double sample = sampleAt(*frame, channel, index);
                    facts.sumOfSquares += sample * sample;
                }
            }
            facts.sampleCount += int64_t(frame->nb_samples) * frame->ch_layout.nb_channels;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(opened, packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoder.get(), packet.get());
            receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input is over, so it hands out frames it still
    // holds back. Without this the end of a file could be missing from the measured length.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    facts.readable = facts.frames > 0;
    return facts;
}

}  // namespace kesto::test
