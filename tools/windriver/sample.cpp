// A small ANSI window for the driver's own test: Japanese texts in code page 932,
// as the host's dialogs have them. The decision button ends the program with a code
// made of what the driver changed, so the test can see every step arrived.
#include <windows.h>

#include <cstring>

namespace {

// Shows a window with an edit field, a check box, a list box and a default button, and reports
// through its exit code what was done to them. WndProc notes F1 and list notifications in globals,
// while the other changes stay in the controls. Pressing the button makes ExitCodeFromState
// combine both into g_exitCode, which WM_DESTROY passes to the message loop in WinMain. Failures
// in WinMain return codes from 200 to 205.
enum {
    IDC_DECIDE = 1,
    IDC_EDIT = 101,
    IDC_CHECK = 102,
    IDC_LIST = 103,
    IDM_HELP = 201,
};

// Bits of the exit code; 64 marks the decision button, a plain close exits with 0.
enum {
    kChecked = 1,
    kTextChanged = 2,
    kHelpShown = 4,
    kSelNotified = 8,
    // The three items give 16, 32 or 48, and no selection gives 0, so the value stays below 64.
    // With all flags set and the third item selected the code is 1 + 2 + 4 + 8 + 48 + 64 = 127.
    kSelShift = 4, // (selection + 1) << kSelShift
    kDecided = 64,
};

// kMark ends at 320 and 240 too, so the block fills the bottom-right corner; change them together.
const int kClientW = 320, kClientH = 240;
// A block the test finds at a known place in the picture (client coordinates).
const RECT kMark = {260, 180, 320, 240};
const COLORREF kMarkColour = RGB(255, 0, 128);

int g_exitCode = 0;
bool g_helpShown = false;
bool g_selNotified = false;

HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id)
{
    // For a child window the menu parameter carries the control id, hence the cast.
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (c)
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
}

bool CreateControls(HWND hwnd)
{
    // LBS_NOTIFY is what makes the list box send LBN_SELCHANGE for a user's choice.
    HWND list = Control(hwnd, "LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 80, 140, 80, IDC_LIST);
    const bool ok = Control(hwnd, "EDIT", "初期の文字列", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, IDC_EDIT) &&
                    Control(hwnd, "BUTTON", "有効にする", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 44, 200, 24, IDC_CHECK) &&
                    Control(hwnd, "BUTTON", "決定", BS_DEFPUSHBUTTON | WS_TABSTOP, 170, 80, 80, 28, IDC_DECIDE) && list;
    if (!ok)
        return false;
    static const char* const kItems[] = {"赤", "緑", "青"};
    // LB_ADDSTRING returns the new index, or a negative value on failure.
    for (const char* item : kItems)
        if (SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)) < 0)
            return false;
    return true;
}

// Must run before DestroyWindow, while the controls can still be asked.
int ExitCodeFromState(HWND hwnd)
{
    char text[256] = {};
    GetDlgItemTextA(hwnd, IDC_EDIT, text, sizeof text);
    int code = kDecided;
    if (IsDlgButtonChecked(hwnd, IDC_CHECK) == BST_CHECKED)
        code |= kChecked;
    // This compares bytes, so the literal and the control's text must be in the same code page.
    if (std::strcmp(text, "書き換えた文字") == 0)
        code |= kTextChanged;
    if (g_helpShown)
        code |= kHelpShown;
    if (g_selNotified)
        code |= kSelNotified;
    const LRESULT sel = SendDlgItemMessageA(hwnd, IDC_LIST, LB_GETCURSEL, 0, 0);
    // LB_ERR, returned when nothing is selected, is negative and adds no bits.
    if (sel >= 0 && sel < 3)
        code |= static_cast<int>(sel + 1) << kSelShift;
    return code;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        // Returning -1 makes CreateWindowExA return null, and WinMain then exits with 202.
        return CreateControls(hwnd) ? 0 : -1;
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_DECIDE && HIWORD(wp) == BN_CLICKED) {
            // Stored first, because DestroyWindow sends WM_DESTROY, which reads it, before
            // returning.
            g_exitCode = ExitCodeFromState(hwnd);
            DestroyWindow(hwnd);
        } else if (LOWORD(wp) == IDC_LIST && HIWORD(wp) == LBN_SELCHANGE) {
            g_selNotified = true;
        } else if (LOWORD(wp) == IDM_HELP) {
            // The notification code is not checked, so an accelerator (1) and a menu-style command
            // (0) both get here.
            g_helpShown = true;
            SetWindowTextA(hwnd, "ヘルプ表示中");
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; otherwise WM_PAINT would keep coming.
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            if (HBRUSH b = CreateSolidBrush(kMarkColour)) {
                FillRect(dc, &kMark, b);
                DeleteObject(b);
            }
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(g_exitCode);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush must be given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "VelmoraDriverSample";
    if (!RegisterClassA(&wc))
        return 200;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT r = {0, 0, kClientW, kClientH};
    // Grows the client size by the frame and caption. Left and top may turn negative, so the outer
    // size is taken as a difference.
    if (!AdjustWindowRect(&r, style, FALSE))
        return 201;
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "ドライバー試験", style, 40, 40, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 202;
    ShowWindow(hwnd, SW_SHOW);
    if (!UpdateWindow(hwnd))
        return 203;

    // F1 is an accelerator, so it works whichever control has the focus.
    ACCEL help = {FVIRTKEY, VK_F1, IDM_HELP};
    HACCEL accel = CreateAcceleratorTableA(&help, 1);
    if (!accel)
        return 204;
    MSG m;
    BOOL got;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error, so a plain truth test would take an
    // error for a message.
    while ((got = GetMessageA(&m, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 205;
        // A translated key has already been sent as WM_COMMAND and must not be dispatched again.
        if (!TranslateAcceleratorA(hwnd, accel, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    DestroyAcceleratorTable(accel);
    // The wParam of WM_QUIT is the value given to PostQuitMessage.
    return static_cast<int>(m.wParam);
}
