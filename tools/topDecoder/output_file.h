// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <string>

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

    // Creates the temporary file beside `output`.
    Status create(const std::string& output);
    const std::string& temporaryPath() const { return m_temporary; }

    // Gives the finished file its name.
    Status commit();

private:
    std::string m_output;
    std::string m_temporary;
    bool m_committed = false;
};

}  // namespace kesto::decoder
