// Keys and mouse clicks: posted window messages by default, which need neither the
// foreground nor a pointer; --input goes through SendInput like a real device.
#include "Driver.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Turns key names and click positions into input for one window. CmdKeys parses all its tokens
// into KeyChord values before anything goes out, then either posts each chord to the window as
// messages or makes its top-level window the foreground one and injects the events. CmdClickXY
// either posts to the deepest child under the point or moves the real pointer and clicks there.
// KeyData and KeyInput describe the same key for the two routes and share IsExtended.
struct KeyName {
    const char* name;
    UINT vk;
};

// The names are upper case because ParseKeyName compares after Upper. Letters, digits, F1 to F24
// and NUMPAD0 to NUMPAD9 are worked out in code and need no entry.
const KeyName kKeys[] = {
    {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"TAB", VK_TAB}, {"SPACE", VK_SPACE}, {"BACK", VK_BACK}, {"BACKSPACE", VK_BACK},
    {"DELETE", VK_DELETE}, {"DEL", VK_DELETE}, {"INSERT", VK_INSERT}, {"HOME", VK_HOME},
    {"END", VK_END}, {"PRIOR", VK_PRIOR}, {"PAGEUP", VK_PRIOR}, {"NEXT", VK_NEXT},
    {"PAGEDOWN", VK_NEXT}, {"LEFT", VK_LEFT}, {"UP", VK_UP}, {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN}, {"PAUSE", VK_PAUSE}, {"SNAPSHOT", VK_SNAPSHOT}, {"APPS", VK_APPS},
    {"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL}, {"MENU", VK_MENU},
    {"ALT", VK_MENU}, {"ADD", VK_ADD}, {"SUBTRACT", VK_SUBTRACT}, {"MULTIPLY", VK_MULTIPLY},
    {"DIVIDE", VK_DIVIDE}, {"DECIMAL", VK_DECIMAL},
};

std::string Upper(std::string s)
{
    // toupper is undefined for negative values, so a char above 0x7F has to pass through unsigned
    // char first.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Tries the forms in order: single character, function key, numpad digit, table name, hexadecimal
// code. vk is written only on success.
bool ParseKeyName(std::string name, UINT& vk)
{
    name = Upper(name);
    // The prefix is optional, so VK_F1 and F1 mean the same. On a string shorter than three
    // characters compare looks at what is there and does not throw. "VK_" alone becomes empty and
    // is refused.
    if (name.compare(0, 3, "VK_") == 0)
        name.erase(0, 3);
    if (name.empty())
        return false;
    if (name.size() == 1) {
        const char c = name[0];
        // For letters and digits the virtual-key code equals the ASCII code: "s" was raised to "S"
        // and gives 0x53.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            vk = static_cast<UINT>(c);
            return true;
        }
        // Punctuation: whatever key the current layout puts it on.
        const SHORT k = VkKeyScanW(static_cast<WCHAR>(static_cast<unsigned char>(c)));
        if (k == -1)
            return false;
        // Only the key is kept. The shift state in the high byte is dropped, so a chord has to
        // name SHIFT itself.
        vk = LOBYTE(k);
        return true;
    }
    long n = 0;
    // "F" alone was already taken as a letter. The codes are contiguous, so F4 gives VK_F1 + 3;
    // F25 is out of range and falls through to the other forms.
    if (name[0] == 'F' && ParseLong(name.substr(1), n) && n >= 1 && n <= 24) {
        vk = static_cast<UINT>(VK_F1 + n - 1);
        return true;
    }
    if (name.compare(0, 6, "NUMPAD") == 0 && name.size() == 7 && name[6] >= '0' && name[6] <= '9') {
        vk = static_cast<UINT>(VK_NUMPAD0 + (name[6] - '0'));
        return true;
    }
    for (const KeyName& k : kKeys) {
        if (name == k.name) {
            vk = k.vk;
            return true;
        }
    }
    // Upper has turned "0x" into "0X", so the lower-case prefix is put back for ParseLong. "0x70"
    // gives 112, the code of F1. Zero and values above 255 are no virtual keys.
    if (name.compare(0, 2, "0X") == 0 && ParseLong("0x" + name.substr(2), n) && n > 0 && n < 256) {
        vk = static_cast<UINT>(n);
        return true;
    }
    return false;
}

// One key with its modifiers, as "CTRL+SHIFT+S".
struct KeyChord {
    bool shift = false, ctrl = false, alt = false;
    UINT vk = 0;
};

// Each part before the last must be a modifier and sets a flag; the last part is the key itself.
// "CTRL" alone is therefore a plain press of that key with no flag set, and "A+B" is refused. On
// failure out may already hold some flags.
bool ParseChord(const std::string& text, KeyChord& out)
{
    size_t start = 0;
    for (;;) {
        // Searching from start + 1 lets a part begin with a plus. In "CTRL++" the first plus is at
        // 4, start becomes 5, the search from 6 finds nothing and "+" remains as the key. "CTRL+"
        // leaves an empty part, which ParseKeyName refuses.
        const size_t plus = text.find('+', start + 1); // "+" alone or "CTRL++" names the plus key
        const std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        UINT vk = 0;
        if (!ParseKeyName(part, vk))
            return false;
        if (plus == std::string::npos) {
            out.vk = vk;
            return true;
        }
        if (vk == VK_SHIFT)
            out.shift = true;
        else if (vk == VK_CONTROL)
            out.ctrl = true;
        else if (vk == VK_MENU)
            out.alt = true;
        else
            return false;
        start = plus + 1;
    }
}

// These keys share scan codes with others, mostly on the numeric pad, and only the extended flag
// tells them apart.
bool IsExtended(UINT vk)
{
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_DIVIDE: case VK_APPS:
        return true;
    default:
        return false;
    }
}

// The key data a keyboard driver would put in lParam.
LPARAM KeyData(UINT vk, bool up, bool alt)
{
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF;
    // Bit 0 is a repeat count of one and bits 16 to 23 hold the scan code. Bit 24 marks an
    // extended key, bit 29 says ALT is down, and bits 30 and 31 together mean a key that was down
    // is being released. RETURN with scan code 0x1C gives 0x001C0001 going down and 0xC01C0001
    // coming up.
    DWORD d = 1 | (scan << 16);
    if (IsExtended(vk))
        d |= 1u << 24;
    if (alt)
        d |= 1u << 29;
    if (up)
        d |= 3u << 30;
    return static_cast<LPARAM>(d);
}

// altHeld goes into the key data even when CTRL makes the message an ordinary one.
bool PostKey(HWND hwnd, UINT vk, bool up, bool altHeld, bool ctrlHeld)
{
    // With ALT (and without CTRL, which makes it AltGr) keys come as system keys, so
    // DefWindowProc turns ALT+F4 into SC_CLOSE. F10 is a system key of its own.
    const bool sys = (altHeld && !ctrlHeld) || (vk == VK_F10 && !ctrlHeld);
    const UINT msg = sys ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    if (PostMessageW(hwnd, msg, vk, KeyData(vk, up, altHeld)))
        return true;
    Fail("posting a key to %s failed (%s)", HandleText(hwnd).c_str(), LastErrorText(GetLastError()).c_str());
    return false;
}

// Modifiers go down as CTRL, SHIFT, ALT and come up in the reverse order. Each step hangs on ok,
// so nothing more is posted after the first failure.
bool PostChord(HWND hwnd, const KeyChord& c)
{
    bool ok = true;
    if (c.ctrl)
        ok = ok && PostKey(hwnd, VK_CONTROL, false, false, false);
    if (c.shift)
        ok = ok && PostKey(hwnd, VK_SHIFT, false, false, c.ctrl);
    // ALT counts as held for its own key-down. ALT+F4 thus posts WM_SYSKEYDOWN for ALT and for F4,
    // WM_SYSKEYUP for F4 and finally WM_KEYUP for ALT.
    if (c.alt)
        ok = ok && PostKey(hwnd, VK_MENU, false, true, c.ctrl);
    ok = ok && PostKey(hwnd, c.vk, false, c.alt, c.ctrl);
    ok = ok && PostKey(hwnd, c.vk, true, c.alt, c.ctrl);
    // ALT released after another key is a plain key-up; a system one would open the menu.
    if (c.alt)
        ok = ok && PostMessageW(hwnd, WM_KEYUP, VK_MENU, KeyData(VK_MENU, true, false));
    if (c.shift)
        ok = ok && PostKey(hwnd, VK_SHIFT, true, false, c.ctrl);
    if (c.ctrl)
        ok = ok && PostKey(hwnd, VK_CONTROL, true, false, false);
    return ok;
}

INPUT KeyInput(UINT vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(vk);
    // Without KEYEVENTF_SCANCODE the virtual key decides which key is pressed; the scan code goes
    // along for programs that read it from the message.
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

bool SendInputs(std::vector<INPUT>& v)
{
    if (v.empty())
        return true;
    // One call for the whole vector keeps other input from getting between the events. A smaller
    // count than asked for means some were not inserted.
    const UINT n = SendInput(static_cast<UINT>(v.size()), v.data(), sizeof(INPUT));
    if (n == v.size())
        return true;
    Fail("SendInput took %u of %u events (%s)", n, static_cast<unsigned>(v.size()),
         LastErrorText(GetLastError()).c_str());
    return false;
}

// Real input goes to the foreground window; bring the target's top level there.
bool MakeForeground(HWND hwnd)
{
    // Only a top-level window can be the foreground one, while hwnd may be a child.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top)
        top = hwnd;
    // Forty rounds of 50 ms give the window manager about two seconds.
    for (int i = 0; i < 40; ++i) {
        if (GetForegroundWindow() == top)
            return true;
        SetForegroundWindow(top); // its result is no proof under Wine; check again
        Sleep(50);
    }
    Fail("cannot make %s the foreground window", HandleText(top).c_str());
    return false;
}

// Removes the first match wherever it stands, so the caller can count what is left as positional
// arguments. A second copy of the flag stays in the list.
bool HasFlag(std::vector<std::string>& args, const char* flag)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == flag) {
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

} // namespace

int CmdKeys(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    const bool input = HasFlag(args, "--input");
    HWND hwnd = nullptr;
    if (args.size() < 2 || !ParseHandle(args[0], hwnd))
        return Fail("usage: keys HWND KEYS [--input]");
    if (!IsWindow(hwnd))
        return Fail("no window %s", HandleText(hwnd).c_str());

    // Every argument after the handle may hold several space-separated keys.
    std::vector<KeyChord> chords;
    for (size_t i = 1; i < args.size(); ++i) {
        size_t p = 0;
        const std::string& s = args[i];
        // Tokens are cut at single spaces, so a double space yields an empty one, which is
        // skipped. Since the whole list is parsed first, an unknown key at the end means that no
        // key goes out at all.
        while (p < s.size()) {
            const size_t sp = s.find(' ', p);
            const std::string tok = s.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
            p = sp == std::string::npos ? s.size() : sp + 1;
            if (tok.empty())
                continue;
            KeyChord c;
            if (!ParseChord(tok, c))
                return Fail("unknown key '%s'", tok.c_str());
            chords.push_back(c);
        }
    }

    if (!input) {
        // Posted keys leave the receiver's key state alone: an accelerator with a
        // modifier will not match them, plain keys and ALT+F4 do.
        for (const KeyChord& c : chords)
            if (!PostChord(hwnd, c))
                return 1;
        return 0;
    }
    if (!MakeForeground(hwnd))
        return 1;
    for (const KeyChord& c : chords) {
        // Each chord is one batch. CTRL+S becomes CTRL down, S down, S up, CTRL up.
        std::vector<INPUT> v;
        if (c.ctrl)
            v.push_back(KeyInput(VK_CONTROL, false));
        if (c.shift)
            v.push_back(KeyInput(VK_SHIFT, false));
        if (c.alt)
            v.push_back(KeyInput(VK_MENU, false));
        v.push_back(KeyInput(c.vk, false));
        v.push_back(KeyInput(c.vk, true));
        if (c.alt)
            v.push_back(KeyInput(VK_MENU, true));
        if (c.shift)
            v.push_back(KeyInput(VK_SHIFT, true));
        if (c.ctrl)
            v.push_back(KeyInput(VK_CONTROL, true));
        if (!SendInputs(v))
            return 1;
    }
    return 0;
}

int CmdClickXY(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    const bool input = HasFlag(args, "--input");
    const bool right = HasFlag(args, "right");
    HWND hwnd = nullptr;
    long x = 0, y = 0;
    // Both flags are already removed, so exactly three arguments must remain.
    if (args.size() != 3 || !ParseHandle(args[0], hwnd) || !ParseLong(args[1], x) || !ParseLong(args[2], y))
        return Fail("usage: clickxy HWND X Y [right] [--input]");
    if (!IsWindow(hwnd))
        return Fail("no window %s", HandleText(hwnd).c_str());
    POINT pt = {x, y};

    if (input) {
        if (!MakeForeground(hwnd))
            return 1;
        POINT screen = pt;
        if (!ClientToScreen(hwnd, &screen))
            return Fail("cannot map the point to the screen");
        if (!SetCursorPos(screen.x, screen.y))
            return Fail("SetCursorPos failed (%s)", LastErrorText(GetLastError()).c_str());
        // Absolute coordinates span 0..65535 over the primary screen.
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        std::vector<INPUT> v(3);
        for (INPUT& in : v) {
            in.type = INPUT_MOUSE;
            // MulDiv rounds and keeps a 64-bit product, so the multiplication cannot overflow. At
            // a width of 1920, x = 0 gives 0, 960 gives 32785 and 1919 gives 65535. The guard
            // avoids a division by zero.
            in.mi.dx = w > 1 ? MulDiv(screen.x, 65535, w - 1) : 0;
            in.mi.dy = h > 1 ? MulDiv(screen.y, 65535, h - 1) : 0;
        }
        v[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        v[1].mi.dwFlags = (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN) | MOUSEEVENTF_ABSOLUTE;
        v[2].mi.dwFlags = (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE;
        return SendInputs(v) ? 0 : 1;
    }

    // A real click lands on the deepest visible, enabled child under the pointer.
    HWND target = hwnd;
    for (;;) {
        // This call looks at direct children only, so the loop goes down one level at a time. It
        // returns target itself when no child is hit and null when the point lies outside; both
        // end the search.
        HWND c = ChildWindowFromPointEx(target, pt, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
        if (!c || c == target)
            break;
        // pt must be in the client coordinates of the window searched next. For a borderless child
        // at (10, 44), the point (15, 50) becomes (5, 6).
        MapWindowPoints(target, c, &pt, 1);
        target = c;
    }
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    const UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    // The wParam of a mouse message lists the buttons held, so the button-down carries its own
    // button and the button-up carries 0.
    const WPARAM held = right ? MK_RBUTTON : MK_LBUTTON;
    if (!PostMessageW(target, WM_MOUSEMOVE, 0, at) || !PostMessageW(target, down, held, at) ||
        !PostMessageW(target, up, 0, at))
        return Fail("posting the click to %s failed (%s)", HandleText(target).c_str(),
                    LastErrorText(GetLastError()).c_str());
    return 0;
}
