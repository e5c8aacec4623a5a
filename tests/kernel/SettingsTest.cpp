// The settings store against small config files: what each line does, and what is reported.
#include "kernel/Settings.h"
#include "kernel/MessageBox.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects the third line of each report ("<expression> -- "<description>"") and answers Retry,
// which keeps every check active for the next case.
class Reports {
public:
    Reports() {
        // The handler lives only as long as this object, so a Reports must be created before the
        // Settings whose reports it collects and outlive its lookups.
        setMessageBoxHandler(
            [this](const std::string& caption, const std::string& text, MessageBoxButtons buttons) {
                EXPECT_EQ(caption, "Assertion failed");
                EXPECT_EQ(buttons, MessageBoxButtons::AbortRetryIgnore);
                mTexts.push_back(text);
                // For "Error, Assertion failed:\n\nf.is_open() -- ...\nIn file: ..." start lands
                // just after the empty line, and the substring runs to the next line feed, giving
                // the check line alone.
                const std::size_t start = text.find("\n\n") + 2;
                mChecks.push_back(text.substr(start, text.find('\n', start) - start));
                return MessageBoxResult::Retry;
            });
    }
    ~Reports() { setMessageBoxHandler(nullptr); }

    std::vector<std::string> mChecks;
    std::vector<std::string> mTexts;
};

// The exact check line the store reports when its file cannot be opened.
const std::string sOpenCheck = "f.is_open() -- \"Couldn't open settingsfile\"";
std::string missing(const std::string& name) {
    // The check line a lookup reports for an absent name, with that name inside the quotes.
    return "i != mSettings.end() -- \"Didn't find value for settings: " + name + "\"";
}

struct LineCase {
    const char* what;
    std::string file;
    std::string key;
    std::int32_t value;
    std::vector<std::string> checks; // reported by the lookup of key
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class SettingsLines : public testing::TestWithParam<LineCase> {};

TEST_P(SettingsLines, GiveTheValueAndTheReports) {
    const LineCase& c = GetParam();
    TempDir dir;
    writeFile(dir.file("config.cfg"), c.file);
    Reports reports;
    const Settings settings(dir.file("config.cfg"));
    // Reports from the lookup come after this point, so any report seen here came from the
    // constructor's reading.
    EXPECT_TRUE(reports.mChecks.empty()) << "reading the file reported nothing";
    // An absent name gives 0 alongside its report.
    EXPECT_EQ(settings.getValue(c.key), c.value);
    EXPECT_EQ(reports.mChecks, c.checks);
}

const std::vector<std::string> sNone;
const std::string sW = "ScreenWidth";

// Spaces are removed but tabs kept, so a tab before the colon joins the name; values out of range,
// hexadecimal and non-numeric text give 0; a leading zero is read as decimal; the first of two
// lines for a name wins; an empty name is stored, but storing it is reported.
INSTANTIATE_TEST_SUITE_P(
    Kernel, SettingsLines,
    testing::Values(
        LineCase{"a whole file",
                 "// screen settings\nScreenWidth: 1024\nScreenHeight: 768\n"
                 "Fullscreen: 0\n",
                 "ScreenHeight", 768, sNone},
        LineCase{"every space removed", "Screen Width : 1 024\n", sW, 1024, sNone},
        LineCase{"names are case-sensitive", "screenwidth:1024\n", sW, 0, {missing(sW)}},
        LineCase{"the first of two counts", "ScreenWidth:800\nScreenWidth:1024\n", sW, 800, sNone},
        LineCase{"text after the number", "ScreenWidth:1024 // width\n", sW, 1024, sNone},
        LineCase{"indented comment", "  // ScreenWidth:1024\n", sW, 0, {missing(sW)}},
        LineCase{"negative", "Fullscreen:-1\n", "Fullscreen", -1, sNone},
        LineCase{"further colons", "ScreenWidth:1024:768\n", sW, 1024, sNone},
        LineCase{"tab before the colon", "ScreenWidth\t:1024\n", sW, 0, {missing(sW)}},
        LineCase{"tab is part of the name", "ScreenWidth\t:1024\n", "ScreenWidth\t", 1024, sNone},
        LineCase{"tab after the colon", "ScreenWidth:\t1024\n", sW, 1024, sNone},
        LineCase{"no final line feed", "A:1\nScreenWidth:5", sW, 5, sNone},
        LineCase{"CR LF lines", "ScreenWidth:640\r\nScreenHeight:480\r\n", "ScreenHeight", 480,
                 sNone},
        LineCase{"no digits", "ScreenWidth:abc\n", sW, 0, sNone},
        LineCase{"empty value", "ScreenWidth:\n", sW, 0, sNone},
        LineCase{"no colon, garbage", "#$%^&*\n\x01\x7f\xff\nScreenWidth\n", sW, 0, {missing(sW)}},
        LineCase{"largest", "ScreenWidth:2147483647\n", sW, 2147483647, sNone},
        LineCase{"smallest", "ScreenWidth:-2147483648\n", sW, -2147483647 - 1, sNone},
        LineCase{"just too large", "ScreenWidth:2147483648\n", sW, 0, sNone},
        LineCase{"huge", "ScreenWidth:99999999999999999999999\n", sW, 0, sNone},
        LineCase{"hexadecimal is not read", "ScreenWidth:0x20\n", sW, 0, sNone},
        LineCase{"no octal", "ScreenWidth:010\n", sW, 10, sNone},
        LineCase{"no grouping", "ScreenWidth:1,024\n", sW, 1, sNone},
        LineCase{"plus sign", "ScreenWidth:+7\n", sW, 7, sNone},
        LineCase{"empty name is stored",
                 ":5\n",
                 "",
                 5,
                 {"name != \"\" -- \"Trying to setting with empty settingsname.\""}},
        LineCase{"empty name, absent",
                 "A:1\n",
                 "",
                 0,
                 {"name != \"\" -- \"Trying to setting with empty settingsname.\"", missing("")}},
        LineCase{"empty file", "", sW, 0, {missing(sW)}}),
    [](const testing::TestParamInfo<LineCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            // Same naming rule as the message box cases: anything but a letter or digit becomes
            // '_'.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A file that cannot be opened for reading and writing: one report, then an empty store.
TEST(Settings, UnopenableFileReportsOnceAndLeavesTheStoreEmpty) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("directory.cfg"));
    // A missing file and a directory fail alike: the open report while reading, then the
    // missing-name report on lookup.
    for (const char* name : {"absent.cfg", "directory.cfg"}) {
        Reports reports;
        const Settings settings(dir.file(name));
        EXPECT_EQ(settings.getValue(sW), 0) << name;
        EXPECT_EQ(reports.mChecks, (std::vector<std::string>{sOpenCheck, missing(sW)})) << name;
    }
}

// A read-only file counts as unopenable. Root may write anywhere, so the check runs as nobody.
TEST(Settings, ReadOnlyFileIsReportedAsUnopenable) {
    TempDir dir;
    writeFile(dir.file("config.cfg"), "ScreenWidth:1024\n");
    // The directory stays searchable by others and the file is readable by all but writable by
    // none, so only the write access the store asks for is refused.
    chmod(dir.path().c_str(), 0755);
    chmod(dir.file("config.cfg").c_str(), 0444);
    Child child([&] {
        // The identity is changed only when running as root; exit 2 marks a failed change, 1 a
        // wrong result and 0 a right one.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        Reports reports;
        const Settings settings(dir.file("config.cfg"));
        const bool right =
            reports.mChecks == std::vector<std::string>{sOpenCheck} && settings.getValue(sW) == 0;
        _exit(right ? 0 : 1);
    });
    int status = 0;
    ASSERT_TRUE(child.wait(20, status));
    EXPECT_EQ(describeStatus(status), "exit 0");
}

// The whole report of a check in the store: caption, four lines, the store's own file and line.
TEST(Settings, ReportNamesTheCheckItsFileAndLine) {
    Reports reports;
    // The directory does not exist, so opening fails and exactly one report is made.
    const Settings settings("no-such-directory/config.cfg");
    ASSERT_EQ(reports.mTexts.size(), 1u);
    // The regex escapes the dots and parentheses of the check text and accepts any line number.
    EXPECT_TRUE(std::regex_match(reports.mTexts[0],
                                 std::regex("Error, Assertion failed:\n\n"
                                            "f\\.is_open\\(\\) -- \"Couldn't open settingsfile\"\n"
                                            "In file: kernel/Settings\\.cpp, At line: [0-9]+")))
        << reports.mTexts[0];
}

} // namespace
