// The whole program against broken input: config.cfg, the four images and the font broken in the
// ways a player or a broken install breaks them, keys typed into a box that does not take them,
// and the window closed in the middle of a drag. Each case starts the real program in a folder
// of its own under the test's Xvfb, answers every box the way the player in the case does, plays
// a little once the game runs, and compares what happened with the table "What happens with broken
// files" in doc/troubleshooting.md: the boxes in order (each with the log's last line while it
// showed), the window's size, the exit status and the log's last line. No case may crash or hang.
#include "MapWatch.h"
#include "render/RunFiles.h"
#include "support/LogFile.h"
#include "support/TestProcess.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Seconds; only a broken run waits this long.
constexpr double kTimeout = 60.0;
// Seconds between two looks for a box, a window or the end of the program.
constexpr double kPollSeconds = 0.05;

const char* const kProgram = FULCRIX_RUN_DIR "/fulcrix";
const char* const kAssertCaption = "Assertion failed";
const char* const kErrorCaption = "SDLError";
const char* const kGameCaption = "Fulcrix";

// The display of with-xvfb, which SDL gives a side of 0.
constexpr int kDesktopWidth = 1280;
constexpr int kDesktopHeight = 1024;
// The window of the run files' config.cfg, when a case leaves it alone.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The level is made last in init, so no box can follow this line; the game state's destructor
// writes the last line of every normal end.
const char* const kInitDone = "Creating Ground";
const char* const kNormalEnd = "Deleting physicssystem";

// The world shown over the whole window, in world units each way.
constexpr float kWorldSize = 60;

// The clear colour of every frame, (0.5, 0.5, 1.0).
constexpr unsigned long kSky = 0x8080ff;
// An element whose image did not load: its shape in the drawing colour, opaque white.
constexpr unsigned long kWhite = 0xffffff;

// A box as the player met it: its caption, and the log's last line while it was up.
struct Box {
    std::string caption;
    std::string shownAfter;
    bool operator==(const Box& other) const {
        return caption == other.caption && shownAfter == other.shownAfter;
    }
};
void PrintTo(const Box& box, std::ostream* os) {
    *os << "\"" << box.caption << "\" after \"" << box.shownAfter << "\"";
}

const Box kSettingsBox{kAssertCaption, "Reading config.cfg."};
const Box kFontBox{kAssertCaption, "Loading Font"};
const Box kScreenBox{kErrorCaption, "Initializing main surface"};

// What the player does once the game's init is done.
enum class Play {
    None,               // nothing: the program ended before
    Quit,               // Escape
    Build,              // two beams, a spring, an engine; run it; Escape
    CloseDrawingBeam,   // close the window with the left button held on empty space
    CloseDraggingBeam,  // close it while the left button drags a beam of a running machine
    CloseDrawingSpring, // close it while the right button draws a spring from a beam
};

// Breaks the run files in the case's folder.
using Setup = std::function<void(const TempDir&)>;

Setup config(const std::string& text) {
    return [text](const TempDir& dir) { writeFile(dir.file("config.cfg"), text); };
}
Setup removed(const std::string& name) {
    return [name](const TempDir& dir) { std::remove(dir.file(name).c_str()); };
}
Setup emptied(const std::string& name) {
    return [name](const TempDir& dir) { writeFile(dir.file(name), ""); };
}
Setup cutInHalf(const std::string& name) {
    return [name](const TempDir& dir) {
        const std::string whole = readFile(dir.file(name));
        writeFile(dir.file(name), whole.substr(0, whole.size() / 2));
    };
}
Setup replaced(const std::string& name, const std::string& content) {
    return [name, content](const TempDir& dir) { writeFile(dir.file(name), content); };
}
Setup readOnly(const std::string& name) {
    return [name](const TempDir& dir) { chmod(dir.file(name).c_str(), 0444); };
}

// Four kilobytes of noise, the same in every run.
std::string garbage() {
    std::string bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

std::string sizeConfig(const std::string& width, const std::string& height,
                       const std::string& fullscreen = "0") {
    return "ScreenWidth: " + width + "\nScreenHeight: " + height + "\nFullscreen: " + fullscreen +
           "\n";
}

struct Case {
    std::string name;
    Setup setup;
    std::vector<unsigned long> answer; // the keys typed into every box, in order
    std::vector<Box> boxes;
    int width, height; // of the game's window once init is done
    Play play;
    std::string status;
    std::string lastLog;
    bool otherUser = false; // run as a user who does not own the files (root can write anything)
    // A world point that shows plain white once the machine of Play::Build stands; x < 0: none.
    float whiteX = -1, whiteY = -1;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const std::string kExit0 = "exit 0";
const std::string kAbort = "signal " + std::to_string(SIGABRT);

// Window pixels of world points, and their colours on the screen.
class View {
public:
    View(XDriver& x, XWindow window) : mX(x), mWindow(window), mBox(x.box(window)) {}

    int column(float x) const { return static_cast<int>(x * mBox.width / kWorldSize); }
    int row(float y) const { return static_cast<int>(mBox.height - y * mBox.height / kWorldSize); }
    void moveTo(float x, float y) { mX.moveTo(mBox.x + column(x), mBox.y + row(y)); }
    unsigned long colour(float x, float y) { return mX.pixel(mWindow, column(x), row(y)); }

    // Polls until the colour at (x, y) is not before, for at most ten seconds.
    bool waitChange(float x, float y, unsigned long before) {
        for (int i = 0; i < 200; ++i) {
            if (colour(x, y) != before) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool waitColour(float x, float y, unsigned long wanted) {
        for (int i = 0; i < 600 && colour(x, y) != wanted; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return colour(x, y) == wanted;
    }

private:
    XDriver& mX;
    XWindow mWindow;
    WindowBox mBox;
};

// The sanitizer build's run-time options name its suppressions files inside the checkout, which
// another user cannot read when the checkout lies in a folder that only its owner may enter (what
// mktemp -d makes): the sanitizer then ends the program. For a run as another user, each options
// variable gets a copy of the file it names in the run's folder. Returns the variables' new
// values, to be set in the child; nothing for a build without sanitizers.
std::vector<std::pair<std::string, std::string>> suppressionsCopiedInto(const TempDir& dir) {
    const std::string key = "suppressions=";
    std::vector<std::pair<std::string, std::string>> options;
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr) {
            continue;
        }
        std::string text = value;
        std::size_t at = text.find(key);
        while (at != std::string::npos && at != 0 && text[at - 1] != ':') {
            at = text.find(key, at + 1);
        }
        if (at == std::string::npos) {
            continue;
        }
        const std::size_t from = at + key.size();
        const std::size_t to = std::min(text.find(':', from), text.size());
        const std::string copy = dir.file(std::string(variable) + ".supp");
        fs::copy_file(text.substr(from, to - from), copy, fs::copy_options::overwrite_existing);
        text.replace(from, to - from, copy);
        options.emplace_back(variable, text);
    }
    return options;
}

class BadInput : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok() && watch.ok()) << "needs an X display with XTest"; }
    void TearDown() override { releaseHeld(); }

    void start(bool otherUser) {
        uid_t uid = 0;
        gid_t gid = 0;
        std::string program = kProgram;
        std::vector<std::pair<std::string, std::string>> sanitizerOptions;
        const bool drop = otherUser && geteuid() == 0;
        if (drop) {
            const passwd* nobody = getpwnam("nobody");
            ASSERT_NE(nobody, nullptr) << "no user nobody";
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            // The build tree may lie where that user cannot go: the program, which needs no file
            // of the build tree, runs from a copy.
            program = dir.file("fulcrix");
            fs::copy_file(kProgram, program);
            sanitizerOptions = suppressionsCopiedInto(dir);
            // The player owns the folder and the files, and writes log.txt there.
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                ASSERT_EQ(chown(entry.path().c_str(), uid, gid), 0);
            }
            ASSERT_EQ(chown(dir.path().c_str(), uid, gid), 0);
        }
        const std::string folder = dir.path();
        child.reset(new Child([=] {
            if (drop && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
                _exit(126);
            }
            for (const auto& [variable, value] : sanitizerOptions) {
                setenv(variable.c_str(), value.c_str(), 1);
            }
            execIn(folder, program);
        }));
    }

    // Answers every box with the keys, the pointer resting on the game's window (where the keys
    // would go if the box let them), until the program ends or its init is done.
    std::vector<Box> answerBoxes(const std::vector<unsigned long>& keys, bool& ended, int& status) {
        std::vector<Box> seen;
        const std::string log = dir.file("log.txt");
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kTimeout);
        while (std::chrono::steady_clock::now() < deadline) {
            if (child->wait(0, status)) {
                ended = true;
                return seen;
            }
            const std::vector<std::string> messages = logMessages(log);
            if (std::find(messages.begin(), messages.end(), kInitDone) != messages.end()) {
                return seen;
            }
            const MapWatch::Mapped mapped = watch.next(kPollSeconds);
            if (mapped.title != kAssertCaption && mapped.title != kErrorCaption) {
                continue;
            }
            seen.push_back({mapped.title, lastLogMessage(log)});
            if (const XWindow game = x.find(kGameCaption)) {
                pointInto(game);
            }
            EXPECT_TRUE(x.waitFocus(mapped.window, kTimeout)) << "the box took no keyboard focus";
            for (const unsigned long key : keys) {
                x.key(key);
            }
        }
        ADD_FAILURE() << "the program neither ended nor got through its init";
        return seen;
    }

    // The middle of the part of the window that lies on the screen.
    void pointInto(XWindow window) {
        const WindowBox at = x.box(window);
        x.moveTo(at.x + std::min(at.width, kDesktopWidth) / 2,
                 at.y + std::min(at.height, kDesktopHeight) / 2);
    }

    void hold(unsigned button) {
        x.press(button);
        held.push_back(button);
    }
    void releaseHeld() {
        for (const unsigned button : held) {
            x.release(button);
        }
        held.clear();
    }

    void drawBeam(View& view, float x0, float y0, float x1, float y1) {
        view.moveTo(x0, y0);
        x.press(1);
        view.moveTo((x0 + x1) / 2, (y0 + y1) / 2);
        view.moveTo(x1, y1);
        x.release(1);
    }

    void play(const Case& c, XWindow window) {
        const Play what = c.play;
        View view(x, window);
        if (what == Play::Quit) {
            pointInto(window);
            x.key(XK_Escape);
            return;
        }
        // The sky above the level shows once init is done and frames are drawn.
        ASSERT_TRUE(view.waitColour(30, 33, kSky)) << "no frame shows the sky";

        const unsigned long zone = view.colour(10, 20);
        if (what == Play::CloseDrawingBeam) {
            view.moveTo(6, 20);
            hold(1);
            view.moveTo(9, 20);
            view.moveTo(12, 20);
            x.closeWindow(window);
            return;
        }
        // A beam across the build zone, 12 units long; (10, 20) lies on it.
        drawBeam(view, 4, 20, 16, 20);
        ASSERT_TRUE(view.waitChange(10, 20, zone)) << "no beam drawn";
        const unsigned long beam = view.colour(10, 20);

        switch (what) {
        case Play::CloseDraggingBeam:
            view.moveTo(10, 20);
            hold(1);
            x.key(XK_space); // the pull acts while the machine runs
            view.moveTo(12, 25);
            x.closeWindow(window);
            return;
        case Play::CloseDrawingSpring:
            view.moveTo(10, 20);
            hold(3);
            view.moveTo(10, 14);
            x.closeWindow(window);
            return;
        default:
            break;
        }

        // A second beam under the first, a spring between them, an engine on the first.
        drawBeam(view, 4, 12, 16, 12);
        const unsigned long betweenBeams = view.colour(12, 16);
        view.moveTo(12, 20);
        x.press(3);
        view.moveTo(12, 16);
        view.moveTo(12, 12);
        x.release(3);
        EXPECT_TRUE(view.waitChange(12, 16, betweenBeams)) << "no spring drawn";
        view.moveTo(6, 20);
        x.key(XK_b);
        if (c.whiteX >= 0) {
            EXPECT_TRUE(view.waitColour(c.whiteX, c.whiteY, kWhite))
                << "the element of the broken image is not plain white";
        }

        // Space: the machine falls away; Escape ends the game.
        x.key(XK_space);
        EXPECT_TRUE(view.waitChange(10, 20, beam)) << "the machine did not move";
        x.key(XK_Escape);
    }

    TempDir dir;
    XDriver x;
    MapWatch watch;
    std::unique_ptr<Child> child;
    std::vector<unsigned> held; // pointer buttons still down
};

TEST_P(BadInput, EndsAsTheTableSays) {
    const Case& c = GetParam();
    prepareRunFiles(dir, kWidth, kHeight);
    c.setup(dir);
    start(c.otherUser);
    ASSERT_TRUE(child);

    int status = 0;
    bool ended = false;
    EXPECT_EQ(answerBoxes(c.answer, ended, status), c.boxes);
    if (!ended) {
        const XWindow window = x.waitFor(kGameCaption, kTimeout);
        ASSERT_NE(window, 0u) << "the game's window did not appear";
        const WindowBox at = x.box(window);
        EXPECT_EQ(at.width, c.width);
        EXPECT_EQ(at.height, c.height);
        EXPECT_NE(c.play, Play::None) << "the program runs where it should have ended";
        play(c, window);
        ASSERT_TRUE(child->wait(kTimeout, status)) << "the program did not end";
        releaseHeld();
    } else {
        EXPECT_EQ(c.play, Play::None) << "the program ended before the game ran";
    }
    EXPECT_EQ(describeStatus(status), c.status);
    EXPECT_EQ(lastLogMessage(dir.file("log.txt")), c.lastLog);
}

using Keys = std::vector<unsigned long>;
const Keys kRetry{XK_r};
const Keys kIgnore{XK_i};
const Keys kNoKeys{};
const std::vector<Box> kNoBoxes{};

struct Size {
    int width, height;
};
constexpr Size kConfigured{kWidth, kHeight};
constexpr Size kDesktop{kDesktopWidth, kDesktopHeight};

// After its boxes the game runs in a window of the size, the player plays, and the game ends
// normally.
Case runs(const std::string& name, const Setup& setup, const Keys& answer,
          const std::vector<Box>& boxes, Size size, Play play) {
    return {name, setup, answer, boxes, size.width, size.height, play, kExit0, kNormalEnd};
}

// The program ends by abort at its last box; the log ends with the line shown before it.
Case aborts(const std::string& name, const Setup& setup, const Keys& answer,
            const std::vector<Box>& boxes) {
    return {name, setup, answer, boxes, 0, 0, Play::None, kAbort, boxes.back().shownAfter};
}

std::vector<Case> settingsCases() {
    Case readOnlyCase = runs("config read-only, Ignore", readOnly("config.cfg"), kIgnore,
                             {kSettingsBox, kSettingsBox}, kDesktop, Play::Quit);
    readOnlyCase.otherUser = true;
    return {
        // Retry: the open check, then each of the three names that are absent.
        runs("config missing, Retry to every box", removed("config.cfg"), kRetry,
             std::vector<Box>(4, kSettingsBox), kDesktop, Play::Quit),
        // Ignore: the open check, then the first absent name silences the lookup's check.
        readOnlyCase,
        runs("config empty, Retry to every box", emptied("config.cfg"), kRetry,
             std::vector<Box>(3, kSettingsBox), kDesktop, Play::Build),
        runs("config binary garbage, Ignore", replaced("config.cfg", garbage()), kIgnore,
             {kSettingsBox}, kDesktop, Play::Quit),
        runs("ScreenWidth missing", config("ScreenHeight: 300\nFullscreen: 0\n"), kRetry,
             {kSettingsBox}, {kDesktopWidth, kHeight}, Play::Build),
        // A value that does not convert counts as 0, without a box.
        runs("values that do not convert",
             config("ScreenWidth: wide\nScreenHeight:\nFullscreen: on\n"), kNoKeys, kNoBoxes,
             kDesktop, Play::Build),
        runs("size 0 by 0", config(sizeConfig("0", "0")), kNoKeys, kNoBoxes, kDesktop, Play::Quit),
        aborts("height -300, Escape at the error box", config(sizeConfig("400", "-300")),
               {XK_Escape}, {kScreenBox}),
        aborts("width 2147483647", config(sizeConfig("2147483647", "300")), {XK_Return},
               {kScreenBox}),
        aborts("height 2147483647", config(sizeConfig("400", "2147483647")), {XK_Return},
               {kScreenBox}),
        // Beyond the largest side that both SDL 1.2 libraries open: the classic one keeps a
        // row's bytes in 16 bits, sdl12-compat takes no side beyond 16384, X no side beyond 65535.
        aborts("width 16384", config(sizeConfig("16384", "300")), {XK_Return}, {kScreenBox}),
        aborts("width 65536", config(sizeConfig("65536", "300")), {XK_Return}, {kScreenBox}),
        aborts("height 16384", config(sizeConfig("400", "16384")), {XK_Return}, {kScreenBox}),
        aborts("height 65535", config(sizeConfig("400", "65535")), {XK_Return}, {kScreenBox}),
        // The tallest window both open reaches far below the screen; the game runs and Escape
        // ends it.
        runs("height 16383", config(sizeConfig("400", "16383")), kNoKeys, kNoBoxes, {kWidth, 16383},
             Play::Quit),
        aborts("width -2147483648", config(sizeConfig("-2147483648", "300")), {XK_Return},
               {kScreenBox}),
        // Out of range: each counts as 0, so a desktop-sized window.
        runs("every value 99999999999",
             config(sizeConfig("99999999999", "99999999999", "99999999999")), kNoKeys, kNoBoxes,
             kDesktop, Play::Quit),
        // Full screen where the display cannot change its mode: the game's window is centred on
        // a black screen that takes the keyboard.
        runs("Fullscreen -2147483648", config(sizeConfig("400", "300", "-2147483648")), kNoKeys,
             kNoBoxes, kConfigured, Play::Quit),
    };
}

// Each image missing, empty and cut short: no box, the game plays on, and the elements of that
// image are drawn plain white: a beam's middle, a spring's middle, an engine beside its axle (the
// pointer's arrow starts at the axle), the floor.
std::vector<Case> imageCases() {
    const struct {
        const char* name;
        float x, y;
    } images[] = {{"beam.png", 10, 20},
                  {"spring.png", 12, 16},
                  {"spinner.png", 6.5f, 20.7f},
                  {"ground.png", 50, 1}};
    std::vector<Case> cases;
    for (const auto& image : images) {
        const struct {
            const char* how;
            Setup setup;
        } breaks[] = {{"missing", removed(image.name)},
                      {"empty", emptied(image.name)},
                      {"cut in half", cutInHalf(image.name)}};
        for (const auto& broken : breaks) {
            Case c = runs(std::string(image.name) + " " + broken.how, broken.setup, kNoKeys,
                          kNoBoxes, kConfigured, Play::Build);
            c.whiteX = image.x;
            c.whiteY = image.y;
            cases.push_back(c);
        }
    }
    return cases;
}

// Both font checks report; after Retry or Ignore the game runs without text. The box keeps the
// keyboard while it is up, so an Escape typed at it neither answers it nor reaches the game.
std::vector<Case> fontCases() {
    const std::vector<Box> both{kFontBox, kFontBox};
    return {
        runs("font missing, Ignore", removed("font.ttf"), kIgnore, both, kConfigured, Play::Build),
        runs("font empty, Retry", emptied("font.ttf"), kRetry, both, kConfigured, Play::Build),
        aborts("font not a font, Abort", replaced("font.ttf", "not a font\n"), {XK_a}, {kFontBox}),
        runs("font cut in half, Escape then Ignore", cutInHalf("font.ttf"), {XK_Escape, XK_i}, both,
             kConfigured, Play::Build),
    };
}

// Closing the window is a quit like Escape, whatever the pointer's buttons are doing.
std::vector<Case> closeCases() {
    const Setup unchanged = [](const TempDir&) {};
    std::vector<Case> cases;
    for (const auto& [name, play] :
         {std::pair{"closed while drawing a beam", Play::CloseDrawingBeam},
          std::pair{"closed while dragging a beam", Play::CloseDraggingBeam},
          std::pair{"closed while drawing a spring", Play::CloseDrawingSpring}}) {
        cases.push_back(runs(name, unchanged, kNoKeys, kNoBoxes, kConfigured, play));
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Settings, BadInput, testing::ValuesIn(settingsCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Images, BadInput, testing::ValuesIn(imageCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Font, BadInput, testing::ValuesIn(fontCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Window, BadInput, testing::ValuesIn(closeCases()), caseName);

} // namespace
