/*
 * A self-drawn Xlib dialog. showX11MessageBox opens the display, swaps in an error handler that
 * ignores errors, and runs an X11Box inside its own scope so that the destructor frees the GC,
 * window and font before the display is closed. X11Box works out every size in layout, which must
 * run before createWindow because the window takes its fixed size from mWidth and mHeight. run
 * then handles events until a key, a click or a close gives the answer. mFocus and mArmed, changed
 * by keys and mouse presses, decide how draw and drawButton paint each button.
 */
#include "kernel/platform/X11MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

namespace {

// Layout, in pixels.
const int sMargin = 16;
// Layout sizes in pixels. The icon is a square sIconSize on a side, and the buttons grow past
// sButtonMinWidth only when a label and its padding need more room.
const int sIconSize = 32;
const int sLineGap = 2;
const int sButtonMinWidth = 80;
const int sButtonPaddingX = 12;
const int sButtonPaddingY = 6;
const int sButtonGap = 10;
const int sFocusInset = 3;
const int sIconStroke = 4;

// Fonts tried in order; "fixed" is built into every X server.
const char* const sFontNames[] = {"-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1", "fixed"};

// label, result and accelerator are set when the button is added; x, y, width and height stay 0
// until layout fills them.
struct Button {
    const char* label;
    MessageBoxResult result;
    KeySym accelerator; // lower case; NoSymbol for none
    int x, y, width, height;
};

// Cuts the text at each newline. "a\nb" gives {"a","b"}, "a\n" gives {"a",""}, and an empty text
// gives one empty line. On the last piece end is npos, so substr takes the rest of the text.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// Xlib's default error handler ends the process; a box must not die of a refused focus request.
int ignoreXError(Display*, XErrorEvent*) {
    // Returning 0 discards the error, so requests such as the focus request in run can fail
    // without ending the process.
    return 0;
}

// One dialog on an open display. The constructor fills in the buttons, lays them out and maps the
// window; run blocks until the box is answered; the destructor releases the X resources.
class X11Box {
public:
    X11Box(Display* display, const std::string& caption, const std::string& text,
           MessageBoxButtons buttons, MessageBoxIcon icon);
    ~X11Box();
    X11Box(const X11Box&) = delete;
    X11Box& operator=(const X11Box&) = delete;

    MessageBoxResult run();

private:
    void layout();
    void createWindow(const std::string& caption);
    unsigned long colour(const char* name, unsigned long fallback);
    void draw();
    void drawButton(int index);
    int buttonAt(int x, int y) const;
    // Sets answer and returns true when the key answers the box.
    bool handleKey(XKeyEvent& event, MessageBoxResult& answer);
    // Only the one-button OK box can be dismissed with Escape or the window manager's close. The
    // Abort, Retry and Ignore box has to be answered with a button.
    bool closable() const { return mButtons.size() == 1; }

    Display* mDisplay;
    int mScreen;
    XFontStruct* mFont;
    Window mWindow = 0;
    GC mGc = nullptr;
    Atom mDeleteWindow = None;
    std::vector<std::string> mLines;
    std::vector<Button> mButtons;
    bool mShowIcon;
    int mWidth = 0;
    int mHeight = 0;
    // The index into mButtons that Return and space answer with; drawn as a dotted frame.
    int mFocus = 0;
    int mArmed = -1; // the button under a held mouse press
    unsigned long mBackground = 0, mForeground = 0, mShadow = 0, mIconColour = 0;
};

X11Box::X11Box(Display* display, const std::string& caption, const std::string& text,
               MessageBoxButtons buttons, MessageBoxIcon icon)
    : mDisplay(display), mScreen(DefaultScreen(display)), mFont(nullptr), mLines(splitLines(text)),
      mShowIcon(icon == MessageBoxIcon::Error) {
    // mFont stays null when no font loads. Every measurement then falls back to 6 pixels a
    // character and 13 a line, and XSetFont is skipped.
    for (const char* name : sFontNames) {
        if ((mFont = XLoadQueryFont(mDisplay, name))) {
            break;
        }
    }
    if (buttons == MessageBoxButtons::Ok) {
        mButtons.push_back({"OK", MessageBoxResult::Ok, NoSymbol, 0, 0, 0, 0});
    } else {
        mButtons.push_back({"Abort", MessageBoxResult::Abort, XK_a, 0, 0, 0, 0});
        mButtons.push_back({"Retry", MessageBoxResult::Retry, XK_r, 0, 0, 0, 0});
        mButtons.push_back({"Ignore", MessageBoxResult::Ignore, XK_i, 0, 0, 0, 0});
    }
    // Button 0 is also the one that Escape and the close answer with, and drawButton gives it the
    // double border.
    mFocus = 0; // the default button comes first
    layout();
    createWindow(caption);
}

// The GC, window and font belong to mDisplay, so they are freed here before showX11MessageBox
// closes it. XSync makes the server handle these requests before that.
X11Box::~X11Box() {
    if (mGc) {
        XFreeGC(mDisplay, mGc);
    }
    if (mWindow) {
        XDestroyWindow(mDisplay, mWindow);
    }
    if (mFont) {
        XFreeFont(mDisplay, mFont);
    }
    XSync(mDisplay, False);
}

void X11Box::layout() {
    // Without a font, 13 is the same line height that draw falls back to, so the layout and the
    // drawing agree.
    const int lineHeight = mFont ? mFont->ascent + mFont->descent : 13;
    auto textWidth = [this](const std::string& s) {
        return mFont ? XTextWidth(mFont, s.c_str(), static_cast<int>(s.size()))
                     : 6 * static_cast<int>(s.size());
    };

    // The text block, with the icon to its left.
    int textBlockWidth = 0;
    for (const std::string& line : mLines) {
        textBlockWidth = std::max(textBlockWidth, textWidth(line));
    }
    // Each line, the last one included, takes its height plus sLineGap. Two lines of a font with
    // ascent 10 and descent 3 give 2 * (13 + 2) = 30.
    const int textBlockHeight = static_cast<int>(mLines.size()) * (lineHeight + sLineGap);
    const int iconWidth = mShowIcon ? sIconSize + sMargin : 0;
    const int contentHeight = std::max(textBlockHeight, mShowIcon ? sIconSize : 0);

    // The button row, all buttons as wide as the widest.
    int buttonWidth = sButtonMinWidth;
    for (const Button& button : mButtons) {
        buttonWidth = std::max(buttonWidth, textWidth(button.label) + 2 * sButtonPaddingX);
    }
    const int buttonHeight = lineHeight + 2 * sButtonPaddingY;
    const int buttonCount = static_cast<int>(mButtons.size());
    // Three 80-pixel buttons give 3 * 80 + 2 * 10 = 260.
    const int rowWidth = buttonCount * buttonWidth + (buttonCount - 1) * sButtonGap;

    // With a 200-pixel text block and no icon, the width is 2 * 16 + max(200, 260) = 292.
    mWidth = 2 * sMargin + std::max(iconWidth + textBlockWidth, rowWidth);
    // Three margins: above the text, between the text and the buttons, and below the buttons.
    mHeight = 3 * sMargin + contentHeight + buttonHeight;

    // The row is centred. In the 292-pixel example it starts at (292 - 260) / 2 = 16.
    const int rowX = (mWidth - rowWidth) / 2;
    const int rowY = 2 * sMargin + contentHeight;
    for (int i = 0; i < buttonCount; ++i) {
        Button& button = mButtons[i];
        button.x = rowX + i * (buttonWidth + sButtonGap);
        button.y = rowY;
        button.width = buttonWidth;
        button.height = buttonHeight;
    }
}

// XAllocNamedColor returns zero on failure. On success, screen holds the nearest colour the
// colormap could give, and its pixel is used.
unsigned long X11Box::colour(const char* name, unsigned long fallback) {
    XColor exact, screen;
    if (XAllocNamedColor(mDisplay, DefaultColormap(mDisplay, mScreen), name, &screen, &exact)) {
        return screen.pixel;
    }
    return fallback;
}

void X11Box::createWindow(const std::string& caption) {
    const Window root = RootWindow(mDisplay, mScreen);
    mForeground = BlackPixel(mDisplay, mScreen);
    mBackground = colour("gray85", WhitePixel(mDisplay, mScreen));
    mShadow = colour("gray55", mForeground);
    mIconColour = colour("red3", mForeground);

    // The box is centred on the screen. When it is larger than the screen, it is pinned to 0
    // instead of a negative position.
    const int x = std::max(0, (DisplayWidth(mDisplay, mScreen) - mWidth) / 2);
    const int y = std::max(0, (DisplayHeight(mDisplay, mScreen) - mHeight) / 2);
    mWindow =
        XCreateSimpleWindow(mDisplay, root, x, y, mWidth, mHeight, 1, mForeground, mBackground);

    // Title: WM_NAME and, for current window managers, _NET_WM_NAME in UTF-8.
    XStoreName(mDisplay, mWindow, caption.c_str());
    XChangeProperty(mDisplay, mWindow, XInternAtom(mDisplay, "_NET_WM_NAME", False),
                    XInternAtom(mDisplay, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.data()),
                    static_cast<int>(caption.size()));

    // A fixed-size dialog that takes keyboard input, placed where we put it.
    XSizeHints* size = XAllocSizeHints();
    // Minimum and maximum set equal to the size ask the window manager for a box that cannot be
    // resized, which the layout needs because it is worked out once.
    size->flags = PPosition | PSize | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->width = size->min_width = size->max_width = mWidth;
    size->height = size->min_height = size->max_height = mHeight;
    XSetWMNormalHints(mDisplay, mWindow, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(mDisplay, mWindow, hints);
    XFree(hints);
    XClassHint* classHint = XAllocClassHint();
    classHint->res_name = const_cast<char*>("fulcrix");
    classHint->res_class = const_cast<char*>("Fulcrix");
    XSetClassHint(mDisplay, mWindow, classHint);
    XFree(classHint);
    Atom dialog = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(mDisplay, mWindow, XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    // With this protocol, the window manager's close arrives as a ClientMessage that run checks,
    // instead of the window being destroyed.
    mDeleteWindow = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(mDisplay, mWindow, &mDeleteWindow, 1);

    // StructureNotifyMask brings the MapNotify that run waits for before taking the focus.
    XSelectInput(mDisplay, mWindow,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                     StructureNotifyMask);
    mGc = XCreateGC(mDisplay, mWindow, 0, nullptr);
    if (mFont) {
        XSetFont(mDisplay, mGc, mFont->fid);
    }
    XMapRaised(mDisplay, mWindow);
}

void X11Box::draw() {
    XSetForeground(mDisplay, mGc, mBackground);
    XFillRectangle(mDisplay, mWindow, mGc, 0, 0, mWidth, mHeight);

    // The error icon: a red disc with a white cross.
    int textX = sMargin;
    if (mShowIcon) {
        XSetForeground(mDisplay, mGc, mIconColour);
        // X arc angles count in 64ths of a degree, so 360 * 64 is a full disc.
        XFillArc(mDisplay, mWindow, mGc, sMargin, sMargin, sIconSize, sIconSize, 0, 360 * 64);
        XSetForeground(mDisplay, mGc, WhitePixel(mDisplay, mScreen));
        XSetLineAttributes(mDisplay, mGc, sIconStroke, LineSolid, CapRound, JoinRound);
        // The cross runs between points a quarter of the icon in from each side: with a margin of
        // 16 and an icon of 32, from 24 to 40.
        const int a = sMargin + sIconSize / 4;
        const int b = sMargin + sIconSize - sIconSize / 4;
        XDrawLine(mDisplay, mWindow, mGc, a, a, b, b);
        XDrawLine(mDisplay, mWindow, mGc, a, b, b, a);
        // The line width goes back to 0 so the button borders and text after it are drawn thin.
        XSetLineAttributes(mDisplay, mGc, 0, LineSolid, CapButt, JoinMiter);
        textX += sIconSize + sMargin;
    }

    // The text, line by line.
    XSetForeground(mDisplay, mGc, mForeground);
    const int ascent = mFont ? mFont->ascent : 10;
    const int lineHeight = mFont ? mFont->ascent + mFont->descent : 13;
    // XDrawString places text by its baseline, so the first line sits ascent below the top margin.
    int baseline = sMargin + ascent;
    for (const std::string& line : mLines) {
        XDrawString(mDisplay, mWindow, mGc, textX, baseline, line.c_str(),
                    static_cast<int>(line.size()));
        baseline += lineHeight + sLineGap;
    }

    for (int i = 0; i < static_cast<int>(mButtons.size()); ++i) {
        drawButton(i);
    }
    // Nothing here waits for the server, so the flush sends the drawing now.
    XFlush(mDisplay);
}

void X11Box::drawButton(int index) {
    const Button& button = mButtons[index];
    // Only the button under a held mouse press is filled with the shadow colour.
    const bool pressed = index == mArmed;

    XSetForeground(mDisplay, mGc, pressed ? mShadow : mBackground);
    XFillRectangle(mDisplay, mWindow, mGc, button.x, button.y, button.width, button.height);
    XSetForeground(mDisplay, mGc, mForeground);
    // The default button carries a second border.
    XDrawRectangle(mDisplay, mWindow, mGc, button.x, button.y, button.width - 1, button.height - 1);
    if (index == 0) {
        XDrawRectangle(mDisplay, mWindow, mGc, button.x + 1, button.y + 1, button.width - 3,
                       button.height - 3);
    }

    // The label, centred, with its accelerator letter underlined.
    const int length = static_cast<int>(std::char_traits<char>::length(button.label));
    const int labelWidth = mFont ? XTextWidth(mFont, button.label, length) : 6 * length;
    const int ascent = mFont ? mFont->ascent : 10;
    const int descent = mFont ? mFont->descent : 3;
    const int labelX = button.x + (button.width - labelWidth) / 2;
    // Centres the glyphs vertically. A 25-pixel button with ascent 10 and descent 3 puts the
    // baseline (25 + 10 - 3) / 2 = 16 below its top.
    const int baseline = button.y + (button.height + ascent - descent) / 2;
    XDrawString(mDisplay, mWindow, mGc, labelX, baseline, button.label, length);
    if (button.accelerator != NoSymbol) {
        // The underline covers only the label's first character. The accelerators a, r and i are
        // the first letters of Abort, Retry and Ignore.
        const int letterWidth = mFont ? XTextWidth(mFont, button.label, 1) : 6;
        XDrawLine(mDisplay, mWindow, mGc, labelX, baseline + 1, labelX + letterWidth - 1,
                  baseline + 1);
    }

    // The focus: a dotted frame inside the button.
    if (index == mFocus) {
        // A dashed line for the focus frame, then solid lines again for the next button.
        XSetLineAttributes(mDisplay, mGc, 0, LineOnOffDash, CapButt, JoinMiter);
        XDrawRectangle(mDisplay, mWindow, mGc, button.x + sFocusInset, button.y + sFocusInset,
                       button.width - 1 - 2 * sFocusInset, button.height - 1 - 2 * sFocusInset);
        XSetLineAttributes(mDisplay, mGc, 0, LineSolid, CapButt, JoinMiter);
    }
}

int X11Box::buttonAt(int x, int y) const {
    for (int i = 0; i < static_cast<int>(mButtons.size()); ++i) {
        const Button& b = mButtons[i];
        // The bounds are half-open, so x == b.x + b.width is already outside the button.
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) {
            return i;
        }
    }
    // -1 means no button. run stores it in mArmed to mean nothing is armed.
    return -1;
}

bool X11Box::handleKey(XKeyEvent& event, MessageBoxResult& answer) {
    KeySym key = NoSymbol;
    char ignored[8];
    // Only the keysym is used. XLookupString takes Shift into account, so a shifted letter comes
    // back as an upper-case keysym.
    XLookupString(&event, ignored, sizeof ignored, &key, nullptr);
    const bool shift = (event.state & ShiftMask) != 0;
    const int count = static_cast<int>(mButtons.size());

    switch (key) {
    case XK_Tab:
    case XK_Right:
    case XK_Down:
    case XK_KP_Right:
    case XK_KP_Down:
        // Adding count - 1 is one step back without going negative. With 3 buttons and the focus
        // on 0, Shift+Tab gives (0 + 2) % 3 = 2; without Shift the focus goes forward and wraps
        // from 2 to 0.
        mFocus = (mFocus + (key == XK_Tab && shift ? count - 1 : 1)) % count;
        draw();
        return false;
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Up:
    case XK_KP_Left:
    case XK_KP_Up:
        mFocus = (mFocus + count - 1) % count;
        draw();
        return false;
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
        // Return, Enter and space answer with whichever button has the focus, which is button 0
        // until it is moved.
        answer = mButtons[mFocus].result;
        return true;
    case XK_Escape:
        if (closable()) {
            answer = mButtons[0].result;
            return true;
        }
        return false;
    default:
        break;
    }
    // Upper-case letter keysyms are contiguous, like the lower-case ones, so shifting by the
    // difference between the two ranges makes Shift+A match the same accelerator as a.
    const KeySym lower = (key >= XK_A && key <= XK_Z) ? key - XK_A + XK_a : key;
    for (const Button& button : mButtons) {
        if (button.accelerator != NoSymbol && button.accelerator == lower) {
            answer = button.result;
            return true;
        }
    }
    return false;
}

MessageBoxResult X11Box::run() {
    for (;;) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        MessageBoxResult answer;
        switch (event.type) {
        case MapNotify:
            // Modal: the box takes the keyboard as soon as it can be seen.
            XSetInputFocus(mDisplay, mWindow, RevertToPointerRoot, CurrentTime);
            break;
        case Expose:
            // A count above zero means more exposures are still to come. Only the last one
            // redraws, and draw repaints the whole box anyway.
            if (event.xexpose.count == 0) {
                draw();
            }
            break;
        case KeyPress:
            if (handleKey(event.xkey, answer)) {
                return answer;
            }
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                // A press only arms a button and moves the focus to it; it does not answer. A
                // press outside every button sets mArmed to -1, which disarms.
                mArmed = buttonAt(event.xbutton.x, event.xbutton.y);
                if (mArmed >= 0) {
                    mFocus = mArmed;
                }
                draw();
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && mArmed >= 0) {
                const int released = buttonAt(event.xbutton.x, event.xbutton.y);
                const int armed = mArmed;
                mArmed = -1;
                // The answer comes only when the release is over the same button as the press.
                // Sliding off before letting go disarms the button and redraws it.
                if (released == armed) {
                    return mButtons[armed].result;
                }
                draw();
            }
            break;
        case ClientMessage:
            // l[0] carries the protocol atom of a window-manager message. The close is ignored
            // unless the box can be closed.
            if (static_cast<Atom>(event.xclient.data.l[0]) == mDeleteWindow && closable()) {
                return mButtons[0].result;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

std::optional<MessageBoxResult> showX11MessageBox(const std::string& caption,
                                                  const std::string& text,
                                                  MessageBoxButtons buttons, MessageBoxIcon icon) {
    // A null name makes Xlib use the DISPLAY environment variable. With no display, nullopt lets
    // the caller fall back to the console box.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return std::nullopt;
    }
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    MessageBoxResult answer;
    {
        // The scope ends the box, and with it its window, GC and font, before XCloseDisplay.
        X11Box box(display, caption, text, buttons, icon);
        answer = box.run();
    }
    XCloseDisplay(display);
    // The previous handler goes back only after the display is closed, so errors from the box's
    // clean-up are still ignored.
    XSetErrorHandler(previous);
    return answer;
}
