// The dialog-control wrappers over real controls in a hidden window.
#include "nlib/NDlgControls.h"
#include "nlib/NMenuItemCtrl.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// Builds a window that is never shown, with a menu and six child controls, ids 10 to 15, anew for
// each test. The wrappers attach by parent and id, and many checks then read the same control
// through plain Win32 calls, so a wrapper cannot pass by agreeing only with itself.
class DlgControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The up-down class comes from the common controls library and must be registered before
        // control 15 is created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        menu = CreateMenu();
        ASSERT_TRUE(menu);
        // Checked here and made the default below, so that the menu test has state bits that a
        // careless update would lose.
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_CHECKED, 100, "item"));
        ASSERT_TRUE(SetMenuDefaultItem(menu, 100, FALSE));
        parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, menu, nullptr, nullptr);
        ASSERT_TRUE(parent);
        Child("EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 10);
        Child("LISTBOX", LBS_SORT, 11);
        Child("BUTTON", BS_AUTORADIOBUTTON, 12);
        Child("BUTTON", BS_AUTORADIOBUTTON, 13);
        Child("BUTTON", BS_AUTORADIOBUTTON, 14);
        Child(UPDOWN_CLASSA, 0, 15);
    }
    void TearDown() override
    {
        // The handle is still null if SetUp stopped before creating the window.
        if (parent)
            DestroyWindow(parent);  // destroys the menu with it
    }
    // For a child window the menu argument carries the control id. A failed assertion returns only
    // from this helper, so SetUp goes on, but the test body is then skipped.
    void Child(const char* cls, DWORD style, int id)
    {
        ASSERT_TRUE(CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 100, 20, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr));
    }
    std::string Text(int id)
    {
        char buf[256] = {};
        GetDlgItemTextA(parent, id, buf, sizeof buf);
        return buf;
    }

    HWND parent = nullptr;
    HMENU menu = nullptr;
};

TEST_F(DlgControls, DetachedWrappersDoNothing)
{
    NDLGEDIT edit;
    NDLGLIST list;
    NDLGSPIN spin;
    NDLGRADIO radio;
    NDLGIMAGE image;
    NMenuItemCtrl item;
    EXPECT_FALSE(edit.IsValid());
    EXPECT_EQ(nullptr, edit.GetHwnd());
    EXPECT_FALSE(edit.Enable(true));
    EXPECT_FALSE(edit.SetSel(0, 0));
    EXPECT_EQ(0, edit.GetLineCount());
    EXPECT_FALSE(list.AddString("x"));
    EXPECT_EQ(0, spin.GetPos());
    EXPECT_FALSE(spin.SetPos(3));
    EXPECT_EQ(-1, radio.GetSelected());
    EXPECT_FALSE(radio.Add(12));
    // The value 1 is no real bitmap handle; the call has to be refused because nothing is
    // attached.
    EXPECT_FALSE(image.SetBitmap(reinterpret_cast<HBITMAP>(1)));
    EXPECT_FALSE(item.SetEnabled(false));
    EXPECT_FALSE(edit.Attach(nullptr, 10));
    EXPECT_FALSE(edit.IsValid());
    // The parent does have a menu, so it is the id of -1 that is refused.
    EXPECT_FALSE(item.Attach(parent, -1));
}

// SetText inserts and does not replace: "ab" followed by the formatted "7-c" gives "ab7-c", and
// only Clear removes the earlier "old". Null text changes nothing.
TEST_F(DlgControls, EditAppendsAtTheCaret)
{
    NDLGEDIT edit;
    ASSERT_TRUE(edit.Attach(parent, 10));
    edit.SetText("old");
    edit.Clear();
    edit.SetText("ab");
    edit.AppendFormat("%d-%s", 7, "c");
    edit.SetText(nullptr);
    EXPECT_EQ("ab7-c", Text(10));
    // A result longer than the buffer is cut, not overflowed.
    edit.Clear();
    // Of the 3000 characters 1023 arrive, which with the terminator makes 1024 bytes.
    edit.AppendFormat("%s", std::string(3000, 'x').c_str());
    char buf[4096] = {};
    GetDlgItemTextA(parent, 10, buf, sizeof buf);
    EXPECT_EQ(1023u, strlen(buf));
}

TEST_F(DlgControls, ListKeepsInsertionOrder)
{
    NDLGLIST list;
    ASSERT_TRUE(list.Attach(parent, 11));
    EXPECT_TRUE(list.AddString("b"));
    EXPECT_TRUE(list.AddString(std::string("a")));
    EXPECT_FALSE(list.AddString(static_cast<const char*>(nullptr)));
    EXPECT_EQ(2, list.GetCount());
    char item[8] = {};
    // Asks the control itself, since LBS_SORT would put "a" first if the strings were added with
    // LB_ADDSTRING.
    SendDlgItemMessageA(parent, 11, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ("b", item);  // a sorted list box still keeps the order added
    EXPECT_STREQ("a", list.GetItemText(1));
    // Valid indexes are 0 and 1 here; those on either side give an empty string, not null.
    EXPECT_STREQ("", list.GetItemText(-1));
    EXPECT_STREQ("", list.GetItemText(2));
    EXPECT_TRUE(list.SelectExact("a"));
    EXPECT_EQ(1, list.GetSelection());
    // The match is case-sensitive, unlike LB_FINDSTRINGEXACT, and a failed one leaves the
    // selection where it was.
    EXPECT_FALSE(list.SelectExact("A"));
    EXPECT_EQ(1, list.GetSelection());
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(0, SendDlgItemMessageA(parent, 11, LB_GETCOUNT, 0, 0));
}

TEST_F(DlgControls, SpinRange)
{
    NDLGSPIN spin;
    ASSERT_TRUE(spin.Attach(parent, 15));
    // Attaching alone gives position 5 and a range of 0 to 10; nothing has been set yet.
    EXPECT_EQ(5, spin.GetPos());
    LRESULT range = SendDlgItemMessageA(parent, 15, UDM_GETRANGE, 0, 0);
    // UDM_GETRANGE returns the upper limit in the low word and the lower limit in the high word.
    EXPECT_EQ(0, HIWORD(range));
    EXPECT_EQ(10, LOWORD(range));
    // An empty or reversed range is refused and the old limits stay, so the upper one still reads
    // 10.
    EXPECT_FALSE(spin.SetRange(5, 5));
    EXPECT_FALSE(spin.SetRange(6, 2));
    range = SendDlgItemMessageA(parent, 15, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(10, LOWORD(range));
    EXPECT_TRUE(spin.SetRange(2, 5));
    range = SendDlgItemMessageA(parent, 15, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(2, HIWORD(range));
    EXPECT_EQ(5, LOWORD(range));
    // A position outside 2 to 5 still counts as success; 9 ends up as 5.
    EXPECT_TRUE(spin.SetPos(9));
    EXPECT_EQ(5, spin.GetPos());  // clamped by the control
}

TEST_F(DlgControls, RadioGroup)
{
    NDLGRADIO radio;
    EXPECT_FALSE(radio.SetDialog(nullptr));
    ASSERT_TRUE(radio.SetDialog(parent));
    // A dialog alone is not enough: the group becomes valid once buttons have been added.
    EXPECT_FALSE(radio.IsValid());
    // Checked beforehand to show that Add clears the button, so the group starts with no selection
    // and reports -1.
    CheckDlgButton(parent, 12, BST_CHECKED);
    EXPECT_TRUE(radio.Add(12));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(parent, 12));
    EXPECT_FALSE(radio.Add(12));
    EXPECT_FALSE(radio.Add(-1));
    EXPECT_TRUE(radio.Add(13));
    EXPECT_TRUE(radio.IsValid());
    EXPECT_EQ(-1, radio.GetSelected());
    EXPECT_TRUE(radio.Select(13));
    EXPECT_EQ(13, radio.GetSelected());
    // Button 14 exists in the dialog but was not added, so it stays unchecked and 13 keeps the
    // selection.
    EXPECT_FALSE(radio.Select(14));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(parent, 14));
    EXPECT_EQ(13, radio.GetSelected());
    EXPECT_TRUE(radio.Select(12));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(parent, 13));
    EXPECT_FALSE(radio.Contains(14));
}

TEST_F(DlgControls, MenuItemKeepsOtherStateBits)
{
    NMenuItemCtrl item;
    ASSERT_TRUE(item.Attach(parent, 100));
    EXPECT_TRUE(item.SetEnabled(false));
    UINT state = GetMenuState(menu, 100, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_GRAYED);
    EXPECT_TRUE(state & MF_CHECKED);
    EXPECT_TRUE(item.SetEnabled(true));
    // Passed in uninitialised, so GetInfo has to fill in the structure size that the menu call
    // requires.
    MENUITEMINFOA info;
    ASSERT_TRUE(item.GetInfo(info, MIIM_STATE));
    // The two low bits together form MFS_GRAYED, so zero means the item is enabled again.
    EXPECT_EQ(0u, info.fState & 3u);
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    EXPECT_TRUE(info.fState & MFS_DEFAULT);
    EXPECT_FALSE(NMenuItemCtrl().Attach(nullptr, 100));
}

}  // namespace
