// windriver: drives the windows of programs running in the same Wine prefix, for
// shell-scripted tests. See Usage() for the commands.
#include "Driver.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

namespace {

// Finds, inspects and operates other programs' windows from the command line. main turns the wide
// command line into UTF-8 strings and hands them to Run, which passes keys, clickxy and shot on
// with their raw arguments and parses the rest into Args. The commands then enumerate windows,
// post messages, or send them through SendWithTimeout. Run stores the time limit in g_sendTimeout
// before the first of those sends. Delivered turns the outcome of a send into an exit status.
const char kUsage[] =
    "usage: windriver COMMAND [ARGS]   (texts UTF-8, handles as 0x0001002A)\n"
    "  wait [--title T | --contains T] [--class C] [--timeout MS]\n"
    "                           wait for a visible top-level window; prints its handle\n"
    "  waitgone HWND [--timeout MS]  wait until the window is destroyed\n"
    "  list                     visible top-level windows: handle, pid=, class=, title=\n"
    "  controls HWND            child controls, depth first: handle, id=, parent=, class=,\n"
    "                           rect= (parent's client coordinates), enabled=, visible=,\n"
    "                           check= (buttons), sel=/count= and item[i]= (lists), text=\n"
    "  text HWND                the window's title\n"
    "  exists HWND              exit 0 if the window exists, else 1\n"
    "  click HWND ID [--post]   click the control (BM_CLICK; WM_COMMAND/BN_CLICKED to the\n"
    "                           parent for other classes)\n"
    "  command HWND ID          WM_COMMAND with that id (menu item, accelerator)\n"
    "  settext HWND ID TEXT     WM_SETTEXT on the control\n"
    "  select HWND ID INDEX     list box / combo box selection, notifying the parent\n"
    "  close HWND               post WM_CLOSE\n"
    "  keys HWND KEYS [--input] post key messages; KEYS separated by spaces, each\n"
    "                           like VK_F1, RETURN, A, ALT+F4, CTRL+SHIFT+S; --input uses\n"
    "                           SendInput to the foreground window after activating HWND\n"
    "  clickxy HWND X Y [right] [--input]  mouse click at client coordinates\n"
    "  shot HWND FILE.bmp [--window] [--noraise] [--method screen|dc|print]\n"
    "  shot --screen FILE.bmp   24-bit BMP of the client area, whole window or screen;\n"
    "                           prints WIDTHxHEIGHT. A covered window is raised first.\n"
    "Sent messages wait at most --timeout MS (default 1000) for the window; a handler\n"
    "still running then (a modal dialog it opened) counts as delivered.\n"
    "Exit status: 0 success, 1 failure or time-out, 2 bad arguments.\n";

// Positional arguments and --name value options.
struct Args {
    // Positional arguments keep their order, so pos[0] is the window handle for the commands that
    // need one.
    std::vector<std::string> pos;
    // A flag is stored with an empty value, and only Has tells it from a missing option. If an
    // option is repeated, Get returns the first one.
    std::vector<std::pair<std::string, std::string>> opts;

    bool Has(const char* name) const
    {
        for (const auto& o : opts)
            if (o.first == name)
                return true;
        return false;
    }
    std::string Get(const char* name, const std::string& def = std::string()) const
    {
        for (const auto& o : opts)
            if (o.first == name)
                return o.second;
        return def;
    }
};

// Options that take a value; the rest are flags.
bool TakesValue(const std::string& name)
{
    static const char* const kNames[] = {"--title", "--contains", "--class", "--timeout", "--method"};
    for (const char* n : kNames)
        if (name == n)
            return true;
    return false;
}

// Options may stand anywhere among the positional arguments. A single dash does not start one, so
// an index of -1 stays positional. Unknown options are stored as flags and not reported.
bool ParseArgs(const std::vector<std::string>& in, Args& out)
{
    for (size_t i = 0; i < in.size(); ++i) {
        const std::string& a = in[i];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            if (TakesValue(a)) {
                if (i + 1 >= in.size())
                    return false;
                // The next argument is taken as the value whatever it looks like, even when it
                // starts with two dashes.
                out.opts.emplace_back(a, in[++i]);
            } else {
                out.opts.emplace_back(a, std::string());
            }
        } else {
            out.pos.push_back(a);
        }
    }
    return true;
}

// Status 2 lets a script tell a wrong call from a command that ran and failed.
int Usage(const char* why)
{
    std::fprintf(stderr, "windriver: %s\n%s", why, kUsage);
    return 2;
}

// Gives the caller's default when the option is absent, and returns false for a negative or
// unreadable number. Zero is valid and means a single attempt for wait.
bool TimeoutOption(const Args& a, DWORD def, DWORD& out)
{
    long v = 0;
    if (!a.Has("--timeout")) {
        out = def;
        return true;
    }
    if (!ParseLong(a.Get("--timeout"), v) || v < 0)
        return false;
    out = static_cast<DWORD>(v);
    return true;
}

// EnumWindows lists top-level windows only; GetParent() would also name a dialog's
// owner, so it is no test here.
bool IsVisibleTopLevel(HWND hwnd)
{
    return IsWindowVisible(hwnd) != FALSE;
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp)
{
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    // Returning TRUE keeps the enumeration going.
    return TRUE;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> v;
    // A failed enumeration may have collected only part of the windows, so the list is dropped.
    // CmdWait then simply looks again in its next round.
    if (!EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&v)))
        v.clear();
    return v;
}

// All the given conditions must hold for the same window, and the first match in enumeration order
// wins. The default limit is 10 seconds, independent of the one for sent messages.
int CmdWait(const Args& a)
{
    DWORD timeout = 0;
    if (!TimeoutOption(a, 10000, timeout))
        return Usage("bad --timeout");
    // Kept apart from the values because an empty string is a valid title: --title with an empty
    // value matches an untitled window.
    const bool byTitle = a.Has("--title"), byPart = a.Has("--contains"), byClass = a.Has("--class");
    if (!byTitle && !byPart && !byClass)
        return Usage("wait needs --title, --contains or --class");
    const std::string title = a.Get("--title"), part = a.Get("--contains"), cls = a.Get("--class");
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND hwnd : TopLevelWindows()) {
            if (!IsVisibleTopLevel(hwnd))
                continue;
            const std::string t = WindowTitle(hwnd);
            if (byTitle && t != title)
                continue;
            if (byPart && t.find(part) == std::string::npos)
                continue;
            if (byClass && ClassOf(hwnd) != cls)
                continue;
            Out(HandleText(hwnd));
            return 0;
        }
        // Tested after the search, so a timeout of 0 still looks once. The unsigned difference
        // stays right when the tick counter wraps.
        if (GetTickCount() - start >= timeout)
            return Fail("no such window after %lu ms", static_cast<unsigned long>(timeout));
        Sleep(50);
    }
}

int CmdWaitGone(const Args& a, HWND hwnd)
{
    DWORD timeout = 0;
    if (!TimeoutOption(a, 10000, timeout))
        return Usage("bad --timeout");
    const DWORD start = GetTickCount();
    // Only destruction ends the wait; a window that is merely hidden still counts as there.
    while (IsWindow(hwnd)) {
        if (GetTickCount() - start >= timeout)
            return Fail("%s still there after %lu ms", HandleText(hwnd).c_str(),
                        static_cast<unsigned long>(timeout));
        Sleep(50);
    }
    return 0;
}

int CmdList()
{
    for (HWND hwnd : TopLevelWindows()) {
        if (!IsVisibleTopLevel(hwnd))
            continue;
        DWORD pid = 0;
        if (!GetWindowThreadProcessId(hwnd, &pid))
            continue; // destroyed meanwhile
        Out(HandleText(hwnd) + "\tpid=" + std::to_string(pid) + "\tclass=" + Escape(ClassOf(hwnd)) +
            "\ttitle=" + Escape(WindowTitle(hwnd)));
    }
    return 0;
}

// Such lists need LB_GETSEL for each item, because LB_GETCURSEL gives the item with the focus
// rectangle there, not the selection.
bool IsMultiSelectList(HWND hwnd)
{
    return (GetWindowLongW(hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// Item texts need the strings the list keeps; owner-drawn lists without them only hold numbers.
bool ListHasStrings(HWND hwnd, bool combo)
{
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG ownerDraw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)
                                 : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
    const LONG hasStrings = combo ? CBS_HASSTRINGS : LBS_HASSTRINGS;
    // A list the system draws keeps its strings in any case; an owner-drawn one does so only with
    // the HASSTRINGS style.
    return !(style & ownerDraw) || (style & hasStrings);
}

// The list part of a list box or combo box: selection, count, then one line per item.
void DescribeList(HWND hwnd, bool combo, std::string& line, std::vector<std::string>& items)
{
    const UINT getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT getLen = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
    DWORD_PTR count = 0, sel = 0;
    // Without a count nothing is added: the control's line stays as it is and no items follow.
    if (SendWithTimeout(hwnd, getCount, 0, 0, &count) != Sent::Done)
        return;
    // An error reply of -1 is shown as count=-1, and the loops below then do not run.
    const int n = static_cast<int>(count);
    if (!combo && IsMultiSelectList(hwnd)) {
        std::string sels;
        for (int i = 0; i < n; ++i) {
            DWORD_PTR on = 0;
            // LB_GETSEL gives a positive value for a selected item, 0 for an unselected one and a
            // negative one on error. With items 0 and 2 selected the line gets sel=0,2.
            if (SendWithTimeout(hwnd, LB_GETSEL, i, 0, &on) == Sent::Done && static_cast<int>(on) > 0)
                sels += (sels.empty() ? "" : ",") + std::to_string(i);
        }
        line += "\tsel=" + sels;
    } else if (SendWithTimeout(hwnd, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0, &sel) == Sent::Done) {
        // The cast turns the unsigned reply back into -1 when nothing is selected.
        line += "\tsel=" + std::to_string(static_cast<int>(sel));
    }
    line += "\tcount=" + std::to_string(n);
    const bool strings = ListHasStrings(hwnd, combo);
    // Each item takes up to two sends, each with its own time limit. An item whose text cannot be
    // read is still listed, with empty text, so the numbering has no gaps.
    for (int i = 0; i < n; ++i) {
        std::string text;
        DWORD_PTR len = 0;
        if (strings && SendWithTimeout(hwnd, getLen, i, 0, &len) == Sent::Done &&
            static_cast<int>(len) > 0) {
            // The reported length leaves out the terminator, which the control writes as well,
            // hence one more character.
            std::wstring buf(len + 1, L'\0');
            DWORD_PTR got = 0;
            if (SendWithTimeout(hwnd, getText, i, reinterpret_cast<LPARAM>(&buf[0]), &got) == Sent::Done &&
                static_cast<int>(got) >= 0) {
                // Cuts the buffer to what was really copied, since the reported length may be
                // larger than the text. With a length of 5 and 3 characters received, 6 shrinks to
                // 3. A count that does not fit the buffer falls back to the length without the
                // terminator.
                buf.resize(got < buf.size() ? got : buf.size() - 1);
                text = ToUtf8(buf);
            }
        }
        items.push_back(HandleText(hwnd) + "\titem[" + std::to_string(i) + "]=" + Escape(text));
    }
}

void DescribeControls(HWND parent)
{
    // Walks one level of siblings; the recursive call at the end goes into each child before the
    // next sibling.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = {};
        if (!GetWindowRect(c, &r))
            continue; // destroyed meanwhile
        // Maps both corners from the screen to the parent's client area. The parent changes with
        // each level, so rectangles of nested controls are relative to their direct parent.
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        std::string line = HandleText(c) + "\tid=" + std::to_string(GetDlgCtrlID(c)) + "\tparent=" +
                           HandleText(parent) + "\tclass=" + Escape(ClassOf(c)) + "\trect=" +
                           std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                           std::to_string(r.right) + "," + std::to_string(r.bottom) +
                           "\tenabled=" + (IsWindowEnabled(c) ? "1" : "0") +
                           "\tvisible=" + (IsWindowVisible(c) ? "1" : "0");
        std::vector<std::string> items;
        DWORD_PTR check = 0;
        // Push buttons have this class too and answer 0. ComboLBox further down is the list part
        // of a combo box, which answers the same messages as a list box.
        if (ClassIs(c, "Button") && SendWithTimeout(c, BM_GETCHECK, 0, 0, &check) == Sent::Done)
            line += "\tcheck=" + std::to_string(static_cast<int>(check));
        else if (ClassIs(c, "ListBox") || ClassIs(c, "ComboLBox"))
            DescribeList(c, false, line, items);
        else if (ClassIs(c, "ComboBox"))
            DescribeList(c, true, line, items);
        // The order is the control's line, its items, then its children. The items were collected
        // separately because text= still has to be added to the line.
        Out(line + "\ttext=" + Escape(ControlText(c)));
        for (const std::string& item : items)
            Out(item);
        DescribeControls(c);
    }
}

// Only Sent::Failed becomes an error. A handler still running at the time limit has received the
// message, so it gives a notice and status 0.
int Delivered(Sent s, const char* what, HWND hwnd)
{
    if (s == Sent::Failed)
        return Fail("%s to %s failed (%s)", what, HandleText(hwnd).c_str(), LastErrorText(GetLastError()).c_str());
    if (s == Sent::StillRunning)
        std::fprintf(stderr, "windriver: %s delivered; %s still handling it after %u ms\n", what,
                     HandleText(hwnd).c_str(), g_sendTimeout);
    return 0;
}

int CmdClick(const Args& a, HWND top, int id)
{
    HWND ctl = FindControl(top, id);
    if (!ctl)
        return Fail("no control with id %d in %s", id, HandleText(top).c_str());
    // Other classes do not handle BM_CLICK, so for them the parent gets the notification that a
    // click would have caused.
    if (ClassIs(ctl, "Button")) {
        // The button runs the whole click itself: check boxes toggle, the parent is notified.
        if (a.Has("--post")) {
            // A posted click returns before the program has handled it, so success only means that
            // the message was queued.
            if (!PostMessageW(ctl, BM_CLICK, 0, 0))
                return Fail("posting BM_CLICK failed (%s)", LastErrorText(GetLastError()).c_str());
            return 0;
        }
        return Delivered(SendWithTimeout(ctl, BM_CLICK, 0, 0), "BM_CLICK", ctl);
    }
    HWND parent = GetParent(ctl);
    // The low word is the control id and the high word the notification code, as a real control
    // sends them; lParam carries the control's handle.
    const WPARAM wp = MAKEWPARAM(id, BN_CLICKED);
    if (a.Has("--post")) {
        if (!PostMessageW(parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(ctl)))
            return Fail("posting WM_COMMAND failed (%s)", LastErrorText(GetLastError()).c_str());
        return 0;
    }
    return Delivered(SendWithTimeout(parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(ctl)), "WM_COMMAND", parent);
}

int CmdSelect(HWND top, int id, int index)
{
    HWND ctl = FindControl(top, id);
    if (!ctl)
        return Fail("no control with id %d in %s", id, HandleText(top).c_str());
    // The two classes use different messages for the same action, so this choice runs through the
    // whole function.
    const bool combo = ClassIs(ctl, "ComboBox");
    if (!combo && !ClassIs(ctl, "ListBox"))
        return Fail("%s is a %s, not a list box or combo box", HandleText(ctl).c_str(), ClassOf(ctl).c_str());
    DWORD_PTR r = 0;
    Sent s;
    if (combo) {
        s = SendWithTimeout(ctl, CB_SETCURSEL, index, 0, &r);
    } else if (IsMultiSelectList(ctl)) {
        // An index of -1 addresses all items, so this clears the old selection before the wanted
        // item is set. In LB_SETSEL the state goes in wParam and the index in lParam.
        s = SendWithTimeout(ctl, LB_SETSEL, FALSE, -1, &r);
        if (s == Sent::Done)
            s = SendWithTimeout(ctl, LB_SETSEL, TRUE, index, &r);
    } else {
        s = SendWithTimeout(ctl, LB_SETCURSEL, index, 0, &r);
    }
    // StillRunning counts as a failure too, because without a reply r does not show whether the
    // selection was made.
    if (s != Sent::Done)
        return Fail("setting the selection of %s failed", HandleText(ctl).c_str());
    // LB_ERR is also what deselecting (-1) returns, so only a real index can fail.
    if (static_cast<int>(r) == LB_ERR && index >= 0)
        return Fail("%s has no item %d", HandleText(ctl).c_str(), index);
    // A user's choice notifies the parent; list boxes only do with LBS_NOTIFY.
    if (!combo && !(GetWindowLongW(ctl, GWL_STYLE) & LBS_NOTIFY))
        return 0;
    // Setting a selection by message does not make the control notify its parent, so without this
    // the program would not learn of the change.
    const WPARAM wp = MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
    return Delivered(SendWithTimeout(GetParent(ctl), WM_COMMAND, wp, reinterpret_cast<LPARAM>(ctl)),
                     "selection notification", GetParent(ctl));
}

int Run(const std::vector<std::string>& argv)
{
    // Help that was asked for goes to stdout with status 0. A call without arguments is an error
    // and prints the same text to stderr with status 2.
    if (argv.empty() || argv[0] == "--help" || argv[0] == "-h" || argv[0] == "help") {
        std::fputs(kUsage, argv.empty() ? stderr : stdout);
        return argv.empty() ? 2 : 0;
    }
    const std::string cmd = argv[0];
    const std::vector<std::string> rest(argv.begin() + 1, argv.end());
    // These three read their own arguments and return before --timeout is looked at, so
    // g_sendTimeout keeps its initial value for them.
    if (cmd == "keys")
        return CmdKeys(rest);
    if (cmd == "clickxy")
        return CmdClickXY(rest);
    if (cmd == "shot")
        return CmdShot(rest);

    static const char* const kCommands[] = {"wait", "list", "exists", "waitgone", "text", "controls",
                                            "close", "click", "command", "settext", "select"};
    // Checked before the options, so a misspelt command is reported as such and not as a problem
    // with its arguments. A new command needs an entry in this list as well as a branch below.
    bool known = false;
    for (const char* c : kCommands)
        known = known || cmd == c;
    if (!known)
        return Usage(("unknown command " + cmd).c_str());

    Args a;
    if (!ParseArgs(rest, a))
        return Usage("an option lacks its value");
    // The value is checked here for all remaining commands, while wait and waitgone read the
    // option again with their own default of 10000.
    DWORD timeout = 0;
    if (!TimeoutOption(a, g_sendTimeout, timeout))
        return Usage("bad --timeout");
    if (cmd == "wait")
        return CmdWait(a);
    if (cmd == "list")
        return CmdList();
    // Set before the first command that sends messages; wait and list have already returned.
    g_sendTimeout = timeout;

    HWND hwnd = nullptr;
    if (a.pos.empty() || !ParseHandle(a.pos[0], hwnd))
        return Usage("expected a window handle");
    // This and waitgone come before the IsWindow check, because for them a missing window is an
    // answer and not an error. waitgone on a window already destroyed succeeds at once.
    if (cmd == "exists")
        return IsWindow(hwnd) ? 0 : 1;
    if (cmd == "waitgone")
        return CmdWaitGone(a, hwnd);
    if (!IsWindow(hwnd))
        return Fail("no window %s", HandleText(hwnd).c_str());
    if (cmd == "text") {
        Out(Escape(WindowTitle(hwnd)));
        return 0;
    }
    if (cmd == "controls") {
        DescribeControls(hwnd);
        return 0;
    }
    if (cmd == "close") {
        // Posted, so the command returns before the program reacts, and a program may still refuse
        // to close; waitgone tells when the window is gone.
        if (!PostMessageW(hwnd, WM_CLOSE, 0, 0))
            return Fail("posting WM_CLOSE failed (%s)", LastErrorText(GetLastError()).c_str());
        return 0;
    }

    long id = 0;
    if (a.pos.size() < 2 || !ParseLong(a.pos[1], id))
        return Usage("expected a control id");
    if (cmd == "click")
        return CmdClick(a, hwnd, static_cast<int>(id));
    // A high word of 0 and an lParam of 0 are what a menu choice sends. There is no check that the
    // program knows the id.
    if (cmd == "command")
        return Delivered(SendWithTimeout(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0), "WM_COMMAND", hwnd);
    if (cmd == "settext") {
        if (a.pos.size() < 3)
            return Usage("settext needs a text");
        HWND ctl = FindControl(hwnd, static_cast<int>(id));
        if (!ctl)
            return Fail("no control with id %ld in %s", id, HandleText(hwnd).c_str());
        const std::wstring text = FromUtf8(a.pos[2]);
        DWORD_PTR ok = 0;
        const Sent s = SendWithTimeout(ctl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &ok);
        // ok means something only when the window has replied. In the other cases it is still 0,
        // and Delivered judges by s alone.
        if (s == Sent::Done && !ok)
            return Fail("%s refused the text", HandleText(ctl).c_str());
        return Delivered(s, "WM_SETTEXT", ctl);
    }
    if (cmd == "select") {
        long index = 0;
        if (a.pos.size() < 3 || !ParseLong(a.pos[2], index))
            return Usage("select needs an index");
        return CmdSelect(hwnd, static_cast<int>(id), static_cast<int>(index));
    }
    // Reached only if a name stands in kCommands without a branch above.
    return Usage("expected a command");
}

} // namespace

int main()
{
    // stdout carries UTF-8 lines: no CRLF translation, and a console told the code page.
    _setmode(_fileno(stdout), _O_BINARY);
    // GetConsoleMode fails when stdout is a pipe or a file, so the code page is changed only for a
    // real console.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        SetConsoleOutputCP(CP_UTF8);

    // The narrow argv would arrive in code page 932; take the wide one.
    int argc = 0;
    LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!wargv)
        return Fail("cannot read the command line (%s)", LastErrorText(GetLastError()).c_str());
    std::vector<std::string> args;
    // Entry 0 is the program's own name.
    for (int i = 1; i < argc; ++i)
        args.push_back(ToUtf8(wargv[i]));
    // The array and its strings are one block, so a single call frees them. The arguments were
    // converted into their own strings before this.
    LocalFree(wargv);

    const int rc = Run(args);
    std::fflush(stdout);
    return rc;
}
