// The real program's options, run with no X display at all:
// fulcrix --score FILE prints the score and the time, or that the goal was not reached, or one
// line about a bad file; --help and a wrong option print the usage. None opens a window, and none
// writes a file in the directory it runs in: no log.txt, no machine.txt.
#include "support/MachineFiles.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The program with arguments, in directory, with DISPLAY unset.
ProgramRun fulcrix(const TempDir& directory, const std::string& arguments) {
    const std::string errPath = directory.file("stderr.out");
    const std::string command = "cd '" + directory.path() + "' && env -u DISPLAY " +
                                FULCRIX_RUN_DIR "/fulcrix " + arguments + " 2>'" + errPath + "'";
    ProgramRun run;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) {
        run.out += buffer;
    }
    const int status = pclose(pipe.release());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(errPath);
    std::filesystem::remove(errPath);
    return run;
}

// Nothing in the directory but what the test put there.
void expectOnly(const TempDir& directory, const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
}

TEST(ScoreProgram, ScoresAFileWithoutADisplayAndWritesNoFile) {
    TempDir dir;
    writeFile(dir.file("machine.txt"), kFallingIntoGoal);
    const ProgramRun run = fulcrix(dir, "--score machine.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Score: 125.641\nTime: 1.25\n");
    EXPECT_EQ(run.err, "");
    expectOnly(dir, {"machine.txt"});
    EXPECT_EQ(readFile(dir.file("machine.txt")), kFallingIntoGoal);
}

TEST(ScoreProgram, AMachineThatNeverArrives) {
    TempDir dir;
    writeFile(dir.file("m.txt"), "Fulcrix machine 1\nweight 7\ncost 0\nbeams 1\nsprings 0\n"
                                 "engines 0\nbeam 0 7 8.5 6 0 0 0 0 -3.5 -1 -3.5 1 3.5 1 3.5 -1\n"
                                 "end\n");
    const ProgramRun run = fulcrix(dir, "--score m.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Goal not reached in 120 s\n");
    EXPECT_EQ(run.err, "");
    expectOnly(dir, {"m.txt"});
}

TEST(ScoreProgram, ABadFileIsOneLineOnStandardErrorAndStatus2) {
    TempDir dir;
    writeFile(dir.file("bad.txt"), "Fulcrix machine 1\nweight 14\ncost 156\nbeams 99999\n");
    const ProgramRun run = fulcrix(dir, "--score bad.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "fulcrix: bad.txt:4: 99999 beams: a machine file holds at most 10000\n");
    const ProgramRun missing = fulcrix(dir, "--score nothing.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "fulcrix: nothing.txt: cannot be opened: No such file or directory\n");
    expectOnly(dir, {"bad.txt"});
}

TEST(ScoreProgram, HelpAndWrongOptions) {
    TempDir dir;
    const ProgramRun help = fulcrix(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("--score FILE"), std::string::npos);
    EXPECT_NE(help.out.find("  R "), std::string::npos);
    for (const char* arguments : {"--nope", "--score", "-x y", "--help twice"}) {
        const ProgramRun wrong = fulcrix(dir, arguments);
        EXPECT_EQ(wrong.status, 2) << arguments;
        EXPECT_EQ(wrong.out, "") << arguments;
        EXPECT_NE(wrong.err.find(help.out), std::string::npos) << arguments;
    }
    expectOnly(dir, {});
}

} // namespace
