/*
 * Replaces and reads whole files with POSIX calls. Failures come back as a false or empty result,
 * with a text in the error string if the caller passed one. Reads and writes are both repeated
 * when a signal interrupts them.
 */
#include "platform/saves/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// Reads errno, so it has to be called before another system call can change it.
std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// One write may take fewer bytes than asked: if 4 of 10 are taken, the next call offers the other
// 6. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = Reason("cannot create", temporary);
        return false;
    }
    // The contents must be on disk before the rename, or a crash could leave the new name pointing
    // at incomplete data.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok && error) *error = Reason("cannot write", temporary);
    // Closing can still report a write error. The descriptor is closed on failure too, but then
    // the first error message is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = Reason("cannot write", temporary);
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error) *error = Reason("cannot replace", path);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk only with the folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part; its folder is the current one.
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> ReadFileCapped(const std::string& path, size_t maxBytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Reason("cannot open", path);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error) *error = "not a regular file: " + path;
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error) *error = Reason("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Tested before appending, so the result never exceeds the cap, while a file of exactly
        // maxBytes passes. Counting the bytes read also covers a file that grows meanwhile.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace platform
