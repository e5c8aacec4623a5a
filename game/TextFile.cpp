#include "game/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// All of text to fd, through short writes and interruptions.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool readTextFile(const std::string& path, std::size_t maxBytes, const char* kind,
                  std::string& text, std::string& what) {
    what.clear();
    text.clear();
    // Non-blocking: opening a FIFO would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        what = systemError("cannot be opened", errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        what = systemError("cannot be read", errno);
    } else if (S_ISDIR(info.st_mode)) {
        what = "is a directory, not a file";
    } else if (!S_ISREG(info.st_mode)) {
        what = "is not a plain file";
    } else if (info.st_size > static_cast<off_t>(maxBytes)) {
        what = "larger than the " + std::to_string(maxBytes) + " bytes " + kind + " may have";
    } else {
        // At most one byte past the limit, whatever the file grows to meanwhile.
        text.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t done = 0;
        while (done < maxBytes + 1) {
            if (done == text.size()) {
                text.resize(std::min(text.size() * 2, maxBytes + 1));
            }
            const ssize_t got = read(fd, &text[done], text.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                what = systemError("cannot be read", errno);
                break;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        text.resize(done);
    }
    close(fd);
    return what.empty();
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& reason) {
    // A new file beside the old one, so that the rename replaces it in one step.
    std::string name = path + ".XXXXXX";
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) {
        reason = systemError("cannot create a new file beside it", errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    bool written = writeAll(fd, text);
    int failure = written ? 0 : errno;
    if (written && fsync(fd) != 0) {
        written = false;
        failure = errno;
    }
    if (close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        unlink(name.c_str());
        reason = systemError("cannot write it", failure);
        return false;
    }
    if (rename(name.c_str(), path.c_str()) != 0) {
        failure = errno;
        unlink(name.c_str());
        reason = systemError("cannot replace it", failure);
        return false;
    }
    return true;
}
