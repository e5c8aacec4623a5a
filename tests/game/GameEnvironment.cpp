// Runs every game test in a fresh temporary working directory with message boxes answered
// automatically.
#include "GameFixture.h"

#include "kernel/MessageBox.h"
#include "support/TestProcess.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Registered globally below, so SetUp runs once before all tests and TearDown once after them,
// shared by the whole process.
class GameEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The starting directory is kept so that TearDown can return to it before the temporary
        // directory object is released.
        mHome = std::filesystem::current_path();
        mDir = std::make_unique<TempDir>();
        std::filesystem::current_path(mDir->path());
        // Any message box fails the test that is running and is answered with Ignore.
        setMessageBoxHandler(
            [](const std::string& caption, const std::string& text, MessageBoxButtons) {
                ADD_FAILURE() << "message box " << caption << ": " << text;
                return MessageBoxResult::Ignore;
            });
    }
    void TearDown() override {
        std::filesystem::current_path(mHome);
        mDir.reset();
    }

private:
    std::filesystem::path mHome;
    std::unique_ptr<TempDir> mDir;
};

std::vector<std::string> logLines() {
    std::ifstream log("log.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

int countLogLines(const std::string& text) {
    int count = 0;
    for (const std::string& line : logLines()) {
        // Only the text after the first "] " is compared, and it must match whole; lines without
        // that marker are skipped.
        const std::size_t end = line.find("] ");
        count += end != std::string::npos && line.substr(end + 2) == text;
    }
    return count;
}

std::string lastLogLines(int count) {
    const std::vector<std::string> lines = logLines();
    std::string messages;
    // The start index drops to 0 when the log holds fewer lines than asked; with 5 lines and count
    // 3 it starts at 2.
    for (std::size_t i = lines.size() > std::size_t(count) ? lines.size() - count : 0;
         i < lines.size(); ++i) {
        messages += lines[i].substr(lines[i].find("] ") + 2) + "\n";
    }
    return messages;
}

// The static initialiser registers the environment before the tests run.
static ::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new GameEnvironment);
