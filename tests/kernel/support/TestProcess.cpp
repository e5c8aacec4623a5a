/*
 * Implements the kernel-test helpers: a temporary directory made with mkdtemp and removed
 * recursively, whole-file and line-by-line file access, and a forked Child. Child keeps the pid
 * until wait sees the process end or reaped() is called. Either one sets mPid to -1, after which
 * the destructor neither kills nor waits. A Child whose fork failed also holds -1, so it is inert.
 */
#include "TestProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX suffix in place, so pattern must be a writable buffer. If no
    // directory can be made, no test can go on, so the process aborts.
    std::string pattern = (std::filesystem::temp_directory_path() / "fulcrix-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Adding owner rights first lets remove_all enter directories a test made unreadable. Errors
    // are swallowed, so the destructor never throws.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(mPath, ignored);
}

void writeFile(const std::string& path, const std::string& content) {
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

Child::Child(const std::function<void()>& body) : mPid(fork()) {
    if (mPid == 0) {
        body();
        // _exit ends the forked copy without running the parent's atexit handlers or flushing
        // stdio buffers it inherited.
        _exit(0);
    }
}

Child::~Child() {
    if (mPid > 0) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

bool Child::wait(double timeoutSeconds, int& status) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (mPid > 0) {
        // With WNOHANG, waitpid returns 0 while the child still runs. A negative result, for
        // example when the child was already reaped elsewhere, gives false at once.
        const pid_t done = waitpid(mPid, &status, WNOHANG);
        if (done == mPid) {
            mPid = -1;
            return true;
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached only when the Child held no live pid on entry.
    return false;
}

void execIn(const std::string& directory, const std::string& program) {
    if (chdir(directory.c_str()) == 0) {
        // execl returns only on failure. Then, or when chdir fails, the child ends with status
        // 127.
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    // Neither exited nor killed by a signal, for example stopped: the raw waitpid value is shown.
    return "status " + std::to_string(status);
}
