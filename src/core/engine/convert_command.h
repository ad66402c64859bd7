// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/tool_command.h"

#include <QString>

#include <optional>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

// The empty file that holds a job's output name while its conversion runs, so that no other run
// (another kesto-convert, another instance of the program) can choose the same name meanwhile.
// The converter replaces it with the finished file (its "-reserved" option).
class OutputReservation {
public:
    OutputReservation() = default;
    OutputReservation(const OutputReservation&) = delete;
    OutputReservation& operator=(const OutputReservation&) = delete;
    ~OutputReservation() = default;  // a finished file must outlive its reservation's owner

    // Creates path empty, only when no file of that name exists. False when the name is taken
    // (errno EEXIST) or cannot be created.
    bool take(const QString& path);
    bool isHeld() const { return !m_path.isEmpty(); }
    // Removes the file when it is still the empty reservation (the conversion did not finish).
    void release();
    // The conversion finished: the file at the path is the output now.
    void forget() { m_path.clear(); }

private:
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// The converter's command for the job at row, built from its record just before it starts. An
// output path of an existing file is first renamed with "-1" (stored in the job and shown in its
// "Destination" column) until it is free, so no file is ever overwritten. Nothing when no free name
// fits into the file system's limits.
std::optional<ToolCommand> buildConvertCommand(joblist::JobList& jobs, int row);

// The same, with the free name taken at once by reservation (created exclusively, so that two runs
// can never both find it free); the command then tells the converter to replace only that file.
// When the folder cannot take the reservation (missing, read-only), the command is built without
// one and the converter reports the error. threads above 0 sets the converter's MP3 encoders
// (-threads); 0 leaves its default, one per processor.
std::optional<ToolCommand> buildConvertCommand(joblist::JobList& jobs, int row, OutputReservation& reservation,
                                               int threads = 0);

// path with "-1" put before the last extension in its file name: in front of the last occurrence
// of extension there, else before the file name's last ".", else at its end. A name that grows too
// long loses characters in front of its "-1" marks; path itself when no name fits.
QString withRenameMark(const QString& path, const QString& extension);

}  // namespace kesto::engine
