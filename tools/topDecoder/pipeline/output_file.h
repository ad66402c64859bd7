// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <string>

#include <sys/types.h>

namespace kesto::decoder {

// The output is written under a temporary name in the output's folder and takes its real name only
// when it is complete, so a failed or interrupted conversion never leaves a file that looks finished.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Refuses an output that is the source itself, or that exists when overwriting was not asked for.
    // Opens nothing.
    static Status check(const std::string& output, const std::string& source, bool overwrite);

    // Takes `output` for an empty file the caller made to reserve the name: commit() then replaces that
    // file and no other, and an output that is never committed removes it while it is still that empty
    // file. Refuses an output that is missing, not a plain file, or not empty.
    Status adoptReservation(const std::string& output);

    // Creates the temporary file beside `output`.
    Status create(const std::string& output);
    const std::string& temporaryPath() const { return m_temporary; }

    // Gives the finished file its name.
    Status commit();

private:
    bool isReservation(const std::string& path) const;
    Status commitOverReservation();

    std::string m_output;
    std::string m_temporary;
    bool m_committed = false;
    bool m_reserved = false;
    dev_t m_reservationDevice = 0;
    ino_t m_reservationInode = 0;
};

}  // namespace kesto::decoder
