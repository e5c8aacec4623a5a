// The program for node (build/web/fulcrix-score.js) against the desktop program: for every bad
// machine file of the tests, every file that is not a plain file, every link of
// tests/support/links.tsv and --link of every machine file kept in the tree, both print the same
// bytes on standard output and standard error and end with the same status; and the desktop's
// line is the one the tables give. The program for node is the one FULCRIX_NODE_SCORER names
// (script/test: the web build's, once it is made); without it the test is skipped.
//
// An argument longer than one command-line argument may be (the longest links) reaches the
// desktop's options in this process (runCommandLine, what main runs) and node's through a file.
#include "game/CommandLine.h"
#include "support/BadMachineFiles.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kNative = FULCRIX_RUN_DIR "/fulcrix";
// The program for node to test, from FULCRIX_NODE_SCORER (script/test names it once the web build
// is made, so that no earlier build is tested); "" without it.
std::string nodeScorer() {
    const char* path = std::getenv("FULCRIX_NODE_SCORER");
    return path != nullptr ? path : "";
}
// Longer arguments go to the desktop's options in this process (Linux takes at most 128 KiB).
constexpr std::size_t kLongestArgument = 100000;
// Runs fulcrix-score.js with the arguments of the file named after it, one per NUL-ended piece.
const char* const kNodeWithArguments =
    "const fs = require('fs');"
    "const args = fs.readFileSync(process.argv[1], 'latin1').split('\\0').slice(0, -1);"
    "process.argv = [process.argv[0], process.argv[2]].concat(args);"
    "require(process.argv[1]);";

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
    bool operator==(const ProgramRun& o) const {
        return status == o.status && out == o.out && err == o.err;
    }
};
void PrintTo(const ProgramRun& run, std::ostream* os) {
    *os << "status " << run.status << ", out \"" << run.out.substr(0, 300) << "\", err \""
        << run.err.substr(0, 300) << "\"";
}

// program with argv, in directory, its output kept in files there.
ProgramRun spawnIn(const TempDir& dir, const std::vector<std::string>& argv) {
    const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(out);
    run.err = readFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

ProgramRun native(const TempDir& dir, const std::vector<std::string>& arguments) {
    std::size_t length = 0;
    for (const std::string& a : arguments) {
        length = std::max(length, a.size());
    }
    if (length <= kLongestArgument) {
        std::vector<std::string> argv{kNative};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return spawnIn(dir, argv);
    }
    std::vector<const char*> argv{"fulcrix"};
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out, err;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    ProgramRun run;
    run.status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    fs::current_path(before);
    run.out = out.str();
    run.err = err.str();
    return run;
}

ProgramRun node(const TempDir& dir, const std::vector<std::string>& arguments) {
    std::string pieces;
    for (const std::string& a : arguments) {
        pieces += a + '\0';
    }
    const std::string file = dir.file("arguments.bin");
    writeFile(file, pieces);
    ProgramRun run = spawnIn(dir, {"node", "-e", kNodeWithArguments, file, nodeScorer()});
    fs::remove(file);
    return run;
}

class NodeScorer : public ::testing::Test {
protected:
    void SetUp() override {
        if (nodeScorer().empty() || !fs::exists(nodeScorer())) {
            GTEST_SKIP() << "FULCRIX_NODE_SCORER names no fulcrix-score.js (script/web build)";
        }
    }
    // Both programs with the arguments: the same bytes and status, which it gives.
    ProgramRun both(const std::vector<std::string>& arguments) {
        const ProgramRun desktop = native(dir, arguments);
        EXPECT_EQ(node(dir, arguments), desktop);
        return desktop;
    }
    TempDir dir;
};

TEST_F(NodeScorer, RefusesEveryBadFileAsTheDesktopDoes) {
    for (const BadMachineFile& c : badMachineFiles()) {
        SCOPED_TRACE(c.kind);

        const std::string path = dir.file("machine.txt");
        fs::remove(path);
        if (c.content != "<missing>") {
            writeFile(path, c.content);
        }
        const ProgramRun run = both({"--score", "machine.txt"});
        EXPECT_EQ(run.err, "fulcrix: machine.txt" + c.line + c.what + "\n");
        EXPECT_EQ(run.status, 2);
    }
    for (const UnplainFile& c : unplainFiles()) {
        SCOPED_TRACE(c.kind);
        const std::string path = dir.file("machine.txt");
        fs::remove(path);
        c.make(path);
        const ProgramRun run = both({"--score", "machine.txt"});
        EXPECT_EQ(run.err, "fulcrix: machine.txt: " + c.what + "\n");
        EXPECT_EQ(run.status, 2);
        fs::remove(path);
    }
}

// One row of tests/support/links.tsv.
struct LinkCase {
    std::string kind, link, programs, page;
};

std::vector<LinkCase> linkTable() {
    std::ifstream in(FULCRIX_SOURCE_DIR "/tests/support/links.tsv");
    std::vector<LinkCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> columns;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) {
            columns.push_back(field);
        }
        EXPECT_EQ(columns.size(), 4u) << line.substr(0, 80);
        columns.resize(4);
        // {C*N}: N copies of C.
        std::string& link = columns[1];
        const std::size_t open = link.find('{');
        if (open != std::string::npos) {
            const std::size_t close = link.find('}', open);
            const std::string repeat = link.substr(open + 1, close - open - 1);
            link = link.substr(0, open) + std::string(std::stoul(repeat.substr(2)), repeat[0]) +
                   link.substr(close + 1);
        }
        cases.push_back({columns[0], columns[1], columns[2], columns[3]});
    }
    return cases;
}

TEST_F(NodeScorer, ReadsEveryLinkOfTheTableAsTheDesktopDoes) {
    const std::vector<LinkCase> cases = linkTable();
    ASSERT_GE(cases.size(), 10u);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const ProgramRun run = both({"--score", c.link});
        const std::string& printed = run.status == 2 ? run.err : run.out;
        EXPECT_EQ(printed.substr(0, printed.find('\n')), c.programs);
    }
}

TEST_F(NodeScorer, LinksEveryKeptMachineAsTheDesktopDoes) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(FULCRIX_SOURCE_DIR "/levels/solutions")) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path().string());
        }
    }
    writeFile(dir.file("good.txt"), goodMachineFile());
    files.push_back(dir.file("good.txt"));
    ASSERT_GE(files.size(), 9u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ProgramRun run = both({"--link", file});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("#1.", 0), 0u);
    }
}

} // namespace
