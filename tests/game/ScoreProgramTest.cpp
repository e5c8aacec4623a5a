// The real program's options, run with no X display at all:
// fulcrix --score FILE prints the score and the time, or that the goal was not reached, or one
// line about a bad file; --digest adds the end state's digest; --link gives a link's fragment that
// --score takes in place of the file; --help prints the usage, and a wrong option is one line
// naming it. None opens a window, and none writes a file in the directory it runs in: no log.txt,
// no machine.txt.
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
    EXPECT_NE(help.out.find("--score SOURCE"), std::string::npos);
    EXPECT_NE(help.out.find("  R "), std::string::npos);
    EXPECT_NE(help.out.find("--link FILE"), std::string::npos);
    EXPECT_NE(help.out.find("--digest"), std::string::npos);
    const struct {
        const char* arguments;
        const char* err;
    } wrongs[] = {
        {"--nope", "fulcrix: unknown option --nope; see fulcrix --help\n"},
        {"-x y", "fulcrix: unknown option -x; see fulcrix --help\n"},
        {"--score", "fulcrix: --score takes one FILE, link or fragment, and --digest; see fulcrix "
                    "--help\n"},
        {"--score a --nope", "fulcrix: --score takes one FILE, link or fragment, and --digest; "
                             "see fulcrix --help\n"},
        {"--link", "fulcrix: --link takes one FILE; see fulcrix --help\n"},
        {"m.txt --nope", "fulcrix: m.txt: a FILE, link or fragment takes --digest after it and "
                         "nothing else; see fulcrix --help\n"},
        {"--help twice", "fulcrix: --help takes nothing after it; see fulcrix --help\n"},
    };
    for (const auto& wrong : wrongs) {
        const ProgramRun run = fulcrix(dir, wrong.arguments);
        EXPECT_EQ(run.status, 2) << wrong.arguments;
        EXPECT_EQ(run.out, "") << wrong.arguments;
        EXPECT_EQ(run.err, wrong.err);
    }
    expectOnly(dir, {});
}

// A link's fragment decoded as a browser decodes it, by python3's own base64 and zlib: "#1." and
// url-safe base64 without padding of a raw deflate stream, with nothing after the stream's end.
// What the stream holds, or the reason it is not such a fragment.
std::string decodedElsewhere(const std::string& fragment) {
    const std::string script =
        "import base64, re, sys, zlib\n"
        "f = sys.argv[1]\n"
        "m = re.fullmatch(r\"#1\\.([A-Za-z0-9_-]+)\", f)\n"
        "if not m: sys.exit(\"not #1. and url-safe base64 without padding\")\n"
        "body = m.group(1)\n"
        "d = zlib.decompressobj(-15)\n"
        "text = d.decompress(base64.urlsafe_b64decode(body + \"=\" * (-len(body) % 4)))\n"
        "if not d.eof or d.unused_data: sys.exit(\"not one whole raw deflate stream\")\n"
        "sys.stdout.write(text.decode())\n";
    const std::string command = "python3 -c '" + script + "' '" + fragment + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) {
        out += buffer;
    }
    return out;
}

// --digest, --link and --score of a link: the link's machine scores as the file does, to the
// same digest; a damaged, cut or foreign link is one line and status 2.
TEST(ScoreProgram, DigestsAndLinks) {
    TempDir dir;
    writeFile(dir.file("machine.txt"), kFallingIntoGoal);
    const ProgramRun file = fulcrix(dir, "--score machine.txt --digest");
    EXPECT_EQ(file.status, 0);
    ASSERT_EQ(file.out.rfind("Score: 125.641\nTime: 1.25\nDigest: ", 0), 0u) << file.out;
    EXPECT_EQ(file.out.size(), std::string("Score: 125.641\nTime: 1.25\nDigest: \n").size() + 16);

    const ProgramRun link = fulcrix(dir, "--link machine.txt");
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(link.err, "");
    ASSERT_EQ(link.out.rfind("#1.", 0), 0u) << link.out;
    ASSERT_EQ(std::count(link.out.begin(), link.out.end(), '\n'), 1);
    const std::string fragment = link.out.substr(0, link.out.size() - 1);
    // The file's machine, as the game writes it: with its comment lines.
    std::string decoded = decodedElsewhere(fragment), uncommented;
    for (std::size_t at = 0, end; at < decoded.size(); at = end + 1) {
        end = std::min(decoded.find('\n', at), decoded.size() - 1);
        if (decoded[at] != '#') {
            uncommented += decoded.substr(at, end + 1 - at);
        }
    }
    EXPECT_EQ(uncommented, kFallingIntoGoal) << decoded;
    for (const std::string& source :
         {"'" + fragment + "'", "'http://127.0.0.1:8080/index.html" + fragment + "'"}) {
        EXPECT_EQ(fulcrix(dir, "--score " + source + " --digest").out, file.out) << source;
    }
    // A file or a link alone is scored as --score scores it.
    for (const std::string& source : {std::string("machine.txt"), "'" + fragment + "'"}) {
        EXPECT_EQ(fulcrix(dir, source + " --digest").out, file.out) << source;
    }

    const struct {
        std::string source;
        std::string err;
    } bad[] = {
        {"'#2.abc'", "fulcrix: the link is of version \"2\", this game reads version 1\n"},
        {"'#1.a*b'", "fulcrix: the link is damaged: not base64url\n"},
        {"'#nothing'", "fulcrix: the link holds no machine\n"},
        // Half the payload, cut where base64url is whole.
        {"'" + fragment.substr(0, 3 + (fragment.size() - 3) / 8 * 4) + "'",
         "fulcrix: the link is damaged: it is cut short\n"},
    };
    for (const auto& c : bad) {
        const ProgramRun run = fulcrix(dir, "--score " + c.source);
        EXPECT_EQ(run.status, 2) << c.source;
        EXPECT_EQ(run.out, "") << c.source;
        EXPECT_EQ(run.err, c.err) << c.source;
    }
    expectOnly(dir, {"machine.txt"});
}

// --level LEVELFILE --score SOURCE runs the machine in that level, whatever level the machine
// names: a solution scores there as --score alone scores it in its own level, and a goal moved
// elsewhere is not reached. A bad level file is one line and status 2. No progress.txt, no
// machine.txt, no log.txt is written.
TEST(ScoreProgram, LevelFilesOfOnesOwn) {
    TempDir dir;
    const std::string levels = std::string(FULCRIX_SOURCE_DIR) + "/levels/";
    writeFile(dir.file("gap.txt"), readFile(levels + "02-mind-the-gap.txt"));
    writeFile(dir.file("gap-solution.txt"), readFile(levels + "solutions/02-mind-the-gap.txt"));
    writeFile(dir.file("falling.txt"), kFallingIntoGoal);
    const std::string ramp = readFile(levels + "01-up-the-ramp.txt");
    writeFile(dir.file("ramp.txt"), ramp);
    std::string moved = ramp;
    const std::string goal = "goal 40 3 58 3 58 30 40 30\n";
    moved.replace(moved.find(goal), goal.size(), "goal 20 3 38 3 38 30 20 30\n");
    writeFile(dir.file("moved.txt"), moved);
    std::string clockwise = ramp;
    const std::string floor = "ground 2 0 58 0 58 5 2 5\n";
    clockwise.replace(clockwise.find(floor), floor.size(), "ground 2 0 2 5 58 5 58 0\n");
    writeFile(dir.file("clockwise.txt"), clockwise);

    const ProgramRun solution = fulcrix(dir, "--score gap-solution.txt");
    ASSERT_EQ(solution.out.rfind("Score: ", 0), 0u) << solution.out << solution.err;
    const struct {
        const char* arguments;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"--level gap.txt --score gap-solution.txt", 0, solution.out, ""},
        {"--level ramp.txt --score falling.txt", 0, "Score: 125.641\nTime: 1.25\n", ""},
        {"--level moved.txt --score falling.txt", 1, "Goal not reached in 120 s\n", ""},
        {"--level clockwise.txt --score falling.txt", 2, "",
         "fulcrix: clockwise.txt:7: ground: the corners run clockwise: they must run "
         "counter-clockwise\n"},
        {"--level none.txt --score falling.txt", 2, "",
         "fulcrix: none.txt: cannot be opened: No such file or directory\n"},
        {"--level ramp.txt falling.txt", 2, "",
         "fulcrix: --level takes one LEVELFILE, then --score SOURCE or nothing; see fulcrix "
         "--help\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = fulcrix(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
    expectOnly(dir, {"clockwise.txt", "falling.txt", "gap-solution.txt", "gap.txt", "moved.txt",
                     "ramp.txt"});
}

} // namespace
