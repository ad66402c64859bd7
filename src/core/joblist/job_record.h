// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

namespace kesto::joblist {

// Status texts of a job's "Status" column.
inline QString statusReady()
{
    return QCoreApplication::translate("JobList", "ready");
}
inline QString statusStarted() { return QStringLiteral("0%"); }
inline QString statusDone() { return QStringLiteral("100%"); }
inline QString statusFailed() { return QStringLiteral(" -  -  -  "); }

// "0%" to "99%": the job's conversion runs.
inline bool isBeingConverted(const QString& status) { return status.endsWith(u'%') && status != statusDone(); }

// Everything a conversion needs. Texts with a maximum length are cut when stored, by characters.
class JobRecord {
public:
    static constexpr int kProfileNameLength = 100;
    static constexpr int kOutputExtensionLength = 20;
    static constexpr int kSampleRateLength = 10;
    static constexpr int kChannelsLength = 18;
    static constexpr int kEncoderLength = 10;
    static constexpr int kBitRateLength = 10;

    QString sourcePath;    // full path, never changed
    QString durationText;  // "hh:mm:ss" from the probe, or "--:--:--"
    QString exactDurationText;  // "hh:mm:ss.cc" from the probe, or empty when it printed none
    QString trimStart = QStringLiteral("00:00:00");
    QString trimLength;
    int volumePercent = 100;
    bool streamCopy = true;  // false: always re-encoded, even audio that could be copied as it is
    // A chapter's span to the microsecond, in seconds ("63.250000"), over the whole seconds of
    // trimStart and trimLength; empty for a span of whole seconds. An empty length with a start
    // runs to the source's end.
    QString exactStart;
    QString exactLength;
    QStringList outputTags;  // "title=Intro", "track=1/3": set on the output over the source's tags
    bool id3v23 = false;     // an MP3's tags as ID3v2.3
    // Normalised to this integrated loudness (LUFS) under the true-peak ceiling, instead of the volume.
    std::optional<double> loudness;
    double truePeak = -1.0;  // dBTP
    bool replayGain = false;  // copied audio gets ReplayGain tags

    const QString& profileName() const { return m_profileName; }
    const QString& outputExtension() const { return m_outputExtension; }
    const QString& sampleRateText() const { return m_sampleRateText; }
    const QString& channelsText() const { return m_channelsText; }
    const QString& encoder() const { return m_encoder; }
    const QString& bitRateText() const { return m_bitRateText; }
    const QString& outputPath() const { return m_outputPath; }

    void setProfileName(const QString& text) { m_profileName = text.left(kProfileNameLength); }
    void setOutputExtension(const QString& text) { m_outputExtension = text.left(kOutputExtensionLength); }
    void setSampleRateText(const QString& text) { m_sampleRateText = text.left(kSampleRateLength); }
    void setChannelsText(const QString& text) { m_channelsText = text.left(kChannelsLength); }
    void setEncoder(const QString& text) { m_encoder = text.left(kEncoderLength); }
    void setBitRateText(const QString& text) { m_bitRateText = text.left(kBitRateLength); }
    // Not cut: its length is bound by the file system's limits where it is made (output paths).
    void setOutputPath(const QString& text) { m_outputPath = text; }

private:
    QString m_profileName;
    QString m_outputExtension;
    QString m_sampleRateText;
    QString m_channelsText;
    QString m_encoder;
    QString m_bitRateText;
    QString m_outputPath;
};

// One row of the job list: the texts it shows and the record it owns.
struct Job {
    QString caption;       // "Source": the source's file name without folder
    QString fileSizeText;  // "File Size"
    QString durationText;  // "Duration"
    QString destination;   // "Destination": the output file name (or the text being typed)
    QString status;        // "Status"
    JobRecord record;
};

}  // namespace kesto::joblist
