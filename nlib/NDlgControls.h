#pragma once

#include "nlib/NDlgBase.h"

#include <string>
#include <vector>

class NDLGSTATIC : public NDLGBASE3 {};
class NDLGBUTTON : public NDLGBASE3 {};

class NDLGCHECK : public NDLGBASE3 {
public:
    bool SetCheck(bool checked);
    bool IsChecked() const;
};

// SetText inserts at the caret (EM_REPLACESEL), so Clear then SetText calls build a
// text in order.
class NDLGEDIT : public NDLGBASE3 {
public:
    void SetText(const char* text) override;
    void Clear();
    // Formats into 1024 bytes; a longer result is cut there.
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool SetSel(int start, int end);
    int GetLineCount() const;
    bool LineScroll(int columns, int lines);
};

class NDLGIMAGE : public NDLGBASE2 {
public:
    bool SetBitmap(HBITMAP bitmap);
    bool SetIcon(HICON icon);
};

// Keeps the item texts in list-box order; items always go at the end.
class NDLGLIST : public NDLGBASE2 {
public:
    ~NDLGLIST() override;
    void Clear();
    bool AddString(const char* text);
    bool AddString(const std::string& text);
    // LB_SELECTSTRING from index 0: a case-blind prefix search.
    bool SelectString(const char* text);
    // Selects the item whose text equals text byte for byte.
    bool SelectExact(const char* text);
    int GetSelection() const;
    const char* GetItemText(int index) const;
    int GetCount() const { return static_cast<int>(texts.size()); }

private:
    std::vector<std::string> texts;
};

// Attach also sets position 5 and range 0 to 10.
class NDLGSPIN : public NDLGBASE2 {
public:
    bool Attach(HWND dialog, int id) override;
    bool SetPos(int pos);
    bool SetRange(short lower, short upper);
    int GetPos() const;
};

// A group of radio buttons of one dialog, in the order added.
class NDLGRADIO : public NDLGBASE {
public:
    ~NDLGRADIO() override;
    bool IsValid() const override;
    bool SetDialog(HWND dialog);
    bool Add(int id);
    bool Contains(int id) const;
    bool Select(int id);
    int GetSelected() const;

private:
    std::vector<int> ids;
};
