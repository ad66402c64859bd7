// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/profile_selection.h"

#include "app/time_text.h"
#include "profiles/output_paths.h"
#include "profiles/profile_store.h"

#include <algorithm>

#include <QCoreApplication>

namespace kesto::profiles {

namespace {

// The number of "128 kbps": the characters before the blank that precedes the first "kbps".
int kbpsNumber(const QString& text)
{
    // For "128 kbps" the mark is found at 4, so left(3) gives "128". When "kbps" is absent (-1) or
    // stands at 0, the length is held at 0, digits is empty and the function ends in the throw.
    const qsizetype kbps = text.indexOf(QStringLiteral("kbps"));
    const QString digits = text.left(std::max<qsizetype>(kbps - 1, 0));
    qsizetype at = 0;
    while (at < digits.size() && digits.at(at) == u' ')
        ++at;
    qsizetype first = at;
    if (first < digits.size() && (digits.at(first) == u'-' || digits.at(first) == u'+'))
        ++first;
    // An empty text or a lone sign leaves first at the end, so ok starts false. The loop then lets
    // only 0 to 9 through, because toInt() alone would also accept blanks after the number: two
    // blanks before "kbps" give "128 ", which is refused.
    bool ok = first < digits.size();
    for (qsizetype i = first; ok && i < digits.size(); ++i)
        ok = digits.at(i) >= u'0' && digits.at(i) <= u'9';
    // The conversion starts at the sign, so "-5" keeps its value. A number too large for int
    // clears ok and is refused like a malformed one.
    const int number = ok ? digits.mid(at).toInt(&ok) : 0;
    if (!ok)
        throw app::ConversionError(
            QCoreApplication::translate("ProfileSelection", "'%1' is not a valid integer value").arg(digits));
    return number;
}

}  // namespace

QString qualityLevelName(QualityLevel level)
{
    switch (level) {
    case QualityHigh: return QStringLiteral("High");
    case QualityNormal: return QStringLiteral("Normal");
    case QualityLow: return QStringLiteral("Low");
    }
    return {};
}

QString qualityKeyFor(int qualityPosition)
{
    if (qualityPosition == QualityHigh)
        return QStringLiteral("ABRH");
    if (qualityPosition == QualityNormal)
        return QStringLiteral("ABRN");
    return QStringLiteral("ABRL");
}

int applyProfile(int position, const QString& name, int qualityPosition, QString& destinationText,
                 joblist::JobList& jobs, const QStringList& profiles, const app::WorkspacePaths& paths)
{
    int converting = -1;
    const std::vector<int> targets = jobs.targetJobsToChange(converting);
    if (targets.empty())
        return converting;
    for (int row : targets) {
        joblist::JobRecord& record = jobs.record(row);
        record.setProfileName(name);
        // Has to come before the output name is built: outputNameFor() and uniqueOutputPath()
        // below read the extension back from the record.
        record.setOutputExtension(outputExtensionOf(name));
        const QString store = profileStoreFor(paths, position);
        record.setSampleRateText(readProfileValue(store, name, QStringLiteral("ASR")));
        record.setChannelsText(readProfileValue(store, name, QStringLiteral("AC")));
        record.setEncoder(readProfileValue(store, name, QStringLiteral("AudioCodec")));
        record.setBitRateText(readProfileValue(store, name, qualityKeyFor(qualityPosition)));
        record.streamCopy = profileAllowsCopy(store, name);
        record.loudness = profileLoudness(store, name);

        // May replace destinationText, so it runs before the path is composed; the rows after this
        // one and the caller then work with the replaced folder.
        ensureDestinationFolder(destinationText, paths);
        const QString outputName = outputNameFor(jobs.job(row).caption, record.outputExtension());
        const QString path = uniqueOutputPath(composeOutputPath(destinationText, outputName), record.outputExtension());
        if (path.isEmpty())
            continue;  // no name fits there: the job keeps the output it had
        jobs.setOutputPath(row, path);
    }
    // Finds its store by looking name up in profiles, not from position, and asks the job list for
    // the targets again. Its result is not needed, as converting was already set above.
    applyQuality(qualityPosition, name, jobs, profiles, paths);
    return converting;
}

int applyQuality(int qualityPosition, const QString& profileName, joblist::JobList& jobs,
                 const QStringList& profiles, const app::WorkspacePaths& paths)
{
    int converting = -1;
    const std::vector<int> targets = jobs.targetJobsToChange(converting);
    if (targets.empty())
        return converting;
    // A name that is not in the list gives position -1, which selects the main settings file just
    // as position 0 does.
    const QString store = profileStoreFor(paths, profilePosition(profiles, profileName));
    const QString bitRate = readProfileValue(store, profileName, qualityKeyFor(qualityPosition));
    for (int row : targets)
        jobs.record(row).setBitRateText(bitRate);
    return converting;
}

QualityLevel qualityLevelFor(const QString& bitRateText, const QString& profileName, const QStringList& profiles,
                             const app::WorkspacePaths& paths)
{
    const QString store = profileStoreFor(paths, profilePosition(profiles, profileName));
    // With an ABRN of "128 kbps", "192 kbps" shows as High, "96 kbps" as Low and "128 kbps" as
    // Normal. The default stands in for a missing key only, so an ABRN that is present but empty
    // makes kbpsNumber() throw.
    const int reference = kbpsNumber(readProfileValue(store, profileName, QStringLiteral("ABRN")));
    const int bitRate = kbpsNumber(bitRateText);
    if (bitRate > reference)
        return QualityHigh;
    return bitRate < reference ? QualityLow : QualityNormal;
}

}  // namespace kesto::profiles
