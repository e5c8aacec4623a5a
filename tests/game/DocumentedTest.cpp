// What the documents promise of the program, held to the built program: the man page
// (packaging/fulcrix.6) and the README's key tables name exactly the keys that --help lists, the
// man page exactly its options; and every fulcrix or node command in the README's examples runs
// as written, in a scratch directory holding a machine.txt, and succeeds.
#include "support/MachineFiles.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

// command in bash, in directory, with the built program first on the PATH.
ShellRun shell(const TempDir& directory, const std::string& command) {
    const std::string errPath = directory.file(".stderr");
    const std::string line =
        "cd '" + directory.path() + "' && PATH='" FULCRIX_RUN_DIR "':\"$PATH\" " + "bash -c '" +
        std::regex_replace(command, std::regex("'"), "'\\''") + "' 2>'" + errPath + "'";
    ShellRun run;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) {
        run.out += buffer;
    }
    const int status = pclose(pipe.release());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(errPath);
    fs::remove(errPath);
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The keys of --help: the first column of the lines after "Keys while playing", split at ", ".
std::set<std::string> helpKeys(const std::string& help) {
    std::set<std::string> keys;
    bool inKeys = false;
    for (const std::string& line : linesOf(help)) {
        if (line.rfind("Keys while playing", 0) == 0) {
            inKeys = true;
        } else if (inKeys && line.rfind("  ", 0) == 0 && line[2] != ' ') {
            std::string column = line.substr(2, line.find("  ", 2) - 2);
            for (std::size_t comma; (comma = column.find(", ")) != std::string::npos;) {
                keys.insert(column.substr(0, comma));
                column.erase(0, comma + 2);
            }
            keys.insert(column);
        }
    }
    return keys;
}

// Whether key is named in cell as a word of its own, case aside ("B" is not in "Beam drag").
bool names(const std::string& cell, const std::string& key) {
    auto lower = [](std::string s) {
        for (char& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return s;
    };
    const std::string text = lower(cell), word = lower(key);
    auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+';
    };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !isWordChar(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool after = end == text.size() || !isWordChar(text[end]);
        if (before && after && (key.size() > 1 ? true : cell.find(key) != std::string::npos)) {
            return true;
        }
    }
    return false;
}

// Each cell names at least one key of --help, and every key is named by some cell.
void expectSameKeys(const std::vector<std::string>& cells, const std::set<std::string>& keys,
                    const std::string& where) {
    std::set<std::string> named;
    for (const std::string& cell : cells) {
        bool any = false;
        for (const std::string& key : keys) {
            if (names(cell, key)) {
                named.insert(key);
                any = true;
            }
        }
        EXPECT_TRUE(any) << where << " names a key that --help does not list: " << cell;
    }
    for (const std::string& key : keys) {
        EXPECT_EQ(named.count(key), 1u) << where << " does not name " << key;
    }
}

TEST(Documented, TheManPageAndTheReadmeNameTheKeysAndOptionsOfHelp) {
    TempDir dir;
    const ShellRun help = shell(dir, "fulcrix --help");
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> keys = helpKeys(help.out);
    ASSERT_GE(keys.size(), 10u);

    // The README's key tables: those whose second column is "what it does".
    std::vector<std::string> readmeCells;
    bool inTable = false;
    for (const std::string& line : linesOf(readFile(FULCRIX_SOURCE_DIR "/README.md"))) {
        if (line.rfind("|", 0) != 0) {
            inTable = false;
        } else if (line.find("| what it does |") != std::string::npos) {
            inTable = true;
        } else if (inTable && line.rfind("|---", 0) != 0) {
            readmeCells.push_back(trimmed(line.substr(1, line.find('|', 1) - 1)));
        }
    }
    expectSameKeys(readmeCells, keys, "the README");

    // The man page's controls: the tags (the .B line after .TP) of its CONTROLS section.
    const std::vector<std::string> man =
        linesOf(readFile(FULCRIX_SOURCE_DIR "/packaging/fulcrix.6"));
    std::vector<std::string> manCells;
    std::string section, previous;
    std::set<std::string> manOptions;
    const std::regex manOption(R"(\\-\\-([a-z]+))");
    for (const std::string& line : man) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
        } else if (section == "CONTROLS" && previous == ".TP" && line.rfind(".B ", 0) == 0) {
            manCells.push_back(line.substr(3));
        }
        previous = line;
        if (section == "SYNOPSIS" || section == "OPTIONS") {
            for (std::sregex_iterator m(line.begin(), line.end(), manOption), end; m != end; ++m) {
                manOptions.insert("--" + (*m)[1].str());
            }
        }
    }
    expectSameKeys(manCells, keys, "the man page");

    // The options of --help's usage, before its first blank line.
    std::set<std::string> helpOptions;
    const std::string usage = help.out.substr(0, help.out.find("\n\n"));
    const std::regex option("--([a-z]+)");
    for (std::sregex_iterator m(usage.begin(), usage.end(), option), end; m != end; ++m) {
        helpOptions.insert("--" + (*m)[1].str());
    }
    EXPECT_GE(helpOptions.size(), 5u);
    EXPECT_EQ(manOptions, helpOptions);
}

// The README's commands of fulcrix and of node, in its indented examples, run as written: "#1.…"
// stands for the fragment that the example's --link printed. node's run where FULCRIX_NODE_SCORER
// names the web build's program.
TEST(Documented, EveryCommandOfTheReadmeRuns) {
    TempDir dir;
    writeFile(dir.file("machine.txt"), kFallingIntoGoal);
    // The web build's program for node, as FULCRIX_NODE_SCORER names it (script/test, once the web
    // build is made), is placed where the README's command finds it.
    const char* named = std::getenv("FULCRIX_NODE_SCORER");
    const std::string scorer = named != nullptr ? named : "";
    const bool web = !scorer.empty() && fs::exists(scorer);
    if (web) {
        fs::create_directories(dir.file("build/web"));
        fs::create_symlink(scorer, dir.file("build/web/fulcrix-score.js"));
    }
    std::string fragment;
    int ran = 0;
    for (const std::string& line : linesOf(readFile(FULCRIX_SOURCE_DIR "/README.md"))) {
        if (line.rfind("    fulcrix ", 0) != 0 && line.rfind("    node ", 0) != 0) {
            continue;
        }
        std::string command = trimmed(line.substr(0, line.find("  #")));
        if (command.rfind("node ", 0) == 0 && !web) {
            continue;
        }
        const std::size_t placeholder = command.find("#1.…");
        if (placeholder != std::string::npos) {
            ASSERT_FALSE(fragment.empty()) << "no --link before " << command;
            command.replace(placeholder, std::string("#1.…").size(), fragment);
        }
        SCOPED_TRACE(command);
        const ShellRun run = shell(dir, command);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        if (command.find("--link") != std::string::npos) {
            fragment = run.out.substr(0, run.out.find('\n'));
        } else {
            EXPECT_EQ(run.out.rfind("Score: 125.641\nTime: 1.25\n", 0), 0u) << run.out;
        }
        ++ran;
    }
    EXPECT_GE(ran, web ? 4 : 3);
}

} // namespace
