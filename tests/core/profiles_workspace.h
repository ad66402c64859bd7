// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program folder with the shipped config.ini and a user data directory under a temporary root.
struct ProfilesWorkspace {
    // Deletes the folder with all its contents when the workspace is destroyed, so the paths are
    // of use only while it lives.
    QTemporaryDir root;
    kesto::app::WorkspacePaths paths;

    ProfilesWorkspace()
    {
        const QString base = root.path();
        paths.programFolder = base + QStringLiteral("/program");
        paths.userDataDirectory = base + QStringLiteral("/home/anna/Documents/KESTO/KESTO FLV to MP3 Converter");
        paths.profileDirectory = paths.userDataDirectory + QStringLiteral("/profile");
        paths.mainSettingsFile = paths.programFolder + QStringLiteral("/Config/config.ini");
        paths.userProfileListFile = paths.profileDirectory + QStringLiteral("/userprofile.ini");
        paths.destinationHistoryFile = paths.profileDirectory + QStringLiteral("/destination.ini");
        paths.temporaryWavFile = paths.userDataDirectory + QStringLiteral("/inadd.wav");
        // This folder is only named here, not created.
        paths.defaultDestination = base + QStringLiteral("/home/anna/KESTO");
        QDir().mkpath(paths.programFolder + QStringLiteral("/Config"));
        QDir().mkpath(paths.profileDirectory);
        // QFile::copy does not create folders, so Config has to be made first.
        QFile::copy(QStringLiteral(KESTO_SOURCE_DIR "/resources/Config/config.ini"), paths.mainSettingsFile);
    }

    QString path(const QString& relative) const { return root.path() + u'/' + relative; }

    // Replaces the old content and writes the bytes as given, without changing line endings. A
    // failed open ends only this helper; the calling test goes on.
    static void writeFile(const QString& file, const QByteArray& data)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(data);
    }

    // A file that cannot be opened gives the same empty result as an empty file.
    static QByteArray readFile(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};
