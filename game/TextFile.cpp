#include "game/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The words of the errors a file's opening, reading or writing meets, as the desktop's C library
// (glibc) says them: the WebAssembly build's (musl) words some differently ("Symbolic link loop"),
// and a file's refusal must read the same on both.
} // namespace

const char* systemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "No such file or directory";
    case EACCES:
        return "Permission denied";
    case EPERM:
        return "Operation not permitted";
    case ELOOP:
        return "Too many levels of symbolic links";
    case ENOTDIR:
        return "Not a directory";
    case EISDIR:
        return "Is a directory";
    case ENAMETOOLONG:
        return "File name too long";
    case ENXIO:
        return "No such device or address";
    case ENODEV:
        return "No such device";
    case EIO:
        return "Input/output error";
    case EMFILE:
        return "Too many open files";
    case ENFILE:
        return "Too many open files in system";
    case ENOMEM:
        return "Cannot allocate memory";
    case EROFS:
        return "Read-only file system";
    case ENOSPC:
        return "No space left on device";
    case EDQUOT:
        return "Disk quota exceeded";
    case EFBIG:
        return "File too large";
    case EBUSY:
        return "Device or resource busy";
    case EINVAL:
        return "Invalid argument";
    default:
        return std::strerror(error);
    }
}

namespace {

std::string systemError(const std::string& what, int error) {
    return what + ": " + systemErrorText(error);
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
                  std::string& text, std::string& what, int& error) {
    what.clear();
    text.clear();
    error = 0;
    auto systemFailure = [&](const char* doing) {
        error = errno;
        what = systemError(doing, error);
    };
    // What the path names, before it is opened: node's file system, under the WebAssembly build,
    // drops O_NONBLOCK, so only this keeps it from waiting for a FIFO's writer.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        systemFailure("cannot be opened");
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        what = "is a directory, not a file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        what = "is not a plain file";
        return false;
    }
    // Non-blocking, for a FIFO put in the file's place since: opening it would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        systemFailure("cannot be opened");
        return false;
    }
    if (fstat(fd, &info) != 0) {
        systemFailure("cannot be read");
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
                systemFailure("cannot be read");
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
