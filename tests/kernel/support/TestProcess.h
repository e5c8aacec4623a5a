// Helpers for kernel tests that need files or child processes.
//
// TempDir makes a fresh directory and removes it with its contents. Child runs a function (or a
// program) in a forked process; every wait is bounded, and a child still running at its deadline
// is killed, so a hanging child fails its test instead of hanging it.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);

class Child {
public:
    // Forks; the child runs body and then ends with _exit(0).
    explicit Child(const std::function<void()>& body);
    // Kills and reaps the child if it is still running.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return mPid; }
    // Waits at most timeoutSeconds. True when the child ended; status is waitpid's.
    bool wait(double timeoutSeconds, int& status);
    // Tells the Child that its caller reaped the process itself (a tracer's waitpid).
    void reaped() { mPid = -1; }

private:
    pid_t mPid;
};

// Runs program with no arguments in directory (in the child; for Child bodies).
[[noreturn]] void execIn(const std::string& directory, const std::string& program);

// "exit 3", "signal 6", or "still running": a status as text, for test messages.
std::string describeStatus(int status);
