// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kesto::decoder {
namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int makeTemporary(std::string& pattern, int suffixLength)
{
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    const int descriptor = mkstemps(text.data(), suffixLength);
    if (descriptor >= 0) {
        pattern.assign(text.data());
    }
    return descriptor;
}

}  // namespace

OutputFile::~OutputFile()
{
    if (m_committed) {
        return;
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
    }
    // An unfinished conversion gives the reserved name back, so that a stop or a failure leaves
    // nothing behind even when the caller is gone; a file that is no longer the reservation stays.
    if (m_reserved && isReservation(m_output)) {
        unlink(m_output.c_str());
    }
}

Status OutputFile::check(const std::string& output, const std::string& source, bool overwrite)
{
    struct stat outputStatus{};
    if (stat(output.c_str(), &outputStatus) != 0) {
        return std::nullopt;
    }
    struct stat sourceStatus{};
    if (stat(source.c_str(), &sourceStatus) == 0 && sourceStatus.st_dev == outputStatus.st_dev &&
        sourceStatus.st_ino == outputStatus.st_ino) {
        return fail("write the output", "the output file is the source file");
    }
    if (S_ISDIR(outputStatus.st_mode)) {
        return fail("write the output", "the output name is a folder");
    }
    if (!overwrite) {
        return fail("write the output", "the output file exists and overwriting was not asked for (-y)");
    }
    return std::nullopt;
}

Status OutputFile::adoptReservation(const std::string& output)
{
    struct stat status{};
    if (lstat(output.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
        return fail("write the output", "the reserved output file is missing or not empty");
    }
    m_output = output;
    m_reserved = true;
    m_reservationDevice = status.st_dev;
    m_reservationInode = status.st_ino;
    return std::nullopt;
}

bool OutputFile::isReservation(const std::string& path) const
{
    struct stat status{};
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0 &&
           status.st_dev == m_reservationDevice && status.st_ino == m_reservationInode;
}

Status OutputFile::commitOverReservation()
{
    // Swapping the two names is atomic: whatever stood at the output's name is then at the temporary
    // name, where it can be looked at. It is removed only when it is still the empty reservation;
    // anything else (a file another program put there meanwhile) is swapped back, never lost.
    if (renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_output.c_str(), RENAME_EXCHANGE) == 0) {
        if (isReservation(m_temporary)) {
            unlink(m_temporary.c_str());
            m_committed = true;
            return std::nullopt;
        }
        if (renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_output.c_str(), RENAME_EXCHANGE) != 0) {
            // The other file stays under the temporary name rather than being removed with it.
            m_committed = true;
        }
        return fail("write the output", "the reserved output name was taken by another file");
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return fail("write the output", std::strerror(errno));
    }
    // A file system that cannot swap names: look, then replace.
    if (!isReservation(m_output)) {
        return fail("write the output", "the reserved output name was taken by another file");
    }
    if (std::rename(m_temporary.c_str(), m_output.c_str()) != 0) {
        return fail("write the output", std::strerror(errno));
    }
    m_committed = true;
    return std::nullopt;
}

Status OutputFile::create(const std::string& output)
{
    m_output = output;
    const std::string folder = folderOf(output);
    std::string pattern = folder + "/" + nameOf(output) + ".XXXXXX.part";
    int descriptor = makeTemporary(pattern, 5);
    if (descriptor < 0 && errno == ENAMETOOLONG) {
        pattern = folder + "/.topDecoder-XXXXXX.part";
        descriptor = makeTemporary(pattern, 5);
    }
    if (descriptor < 0) {
        return fail("create the output file", std::strerror(errno));
    }
    m_temporary = pattern;
    // mkstemps makes the file private; the finished file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);
    return std::nullopt;
}

Status OutputFile::commit()
{
    if (m_reserved) {
        return commitOverReservation();
    }
    if (std::rename(m_temporary.c_str(), m_output.c_str()) != 0) {
        return fail("write the output", std::strerror(errno));
    }
    m_committed = true;
    return std::nullopt;
}

}  // namespace kesto::decoder
