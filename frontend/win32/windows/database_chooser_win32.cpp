#include "database_chooser_win32.h"

#include <exception>
#include <vector>
#include <string>

#include "accessible_name.h"
#include "code_page.h"
#include "main_window_ids.h"
#include "messages.h"
#include "win32_failure.h"

namespace {

// A dialog template as the system reads it: the words of DLGTEMPLATE, its menu, class, title and
// font, then each control's DLGITEMTEMPLATE on a DWORD boundary. Sizes are in dialog units, which
// the system scales with the dialog's font and so with the DPI.
class DialogTemplate {
public:
    DialogTemplate(const std::wstring& title, short width, short height)
    {
        constexpr DWORD style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        addLong(style);
        addLong(0);
        words_.push_back(0);  // the number of controls, counted as they are added
        addRect(0, 0, width, height);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the system's dialog class
        addText(title);
        words_.push_back(8);
        addText(L"MS Shell Dlg");
    }

    void addControl(WORD systemClass, const std::wstring& caption, DWORD style, short x, short y, short width,
                    short height, int id)
    {
        if (words_.size() % 2) words_.push_back(0);
        addLong(style | WS_CHILD | WS_VISIBLE);
        addLong(0);
        addRect(x, y, width, height);
        words_.push_back(static_cast<WORD>(id));
        words_.push_back(0xFFFF);
        words_.push_back(systemClass);
        addText(caption);
        words_.push_back(0);  // no creation data
        ++words_[controlCountAt];
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

    static constexpr WORD button = 0x0080;
    static constexpr WORD label = 0x0082;
    static constexpr WORD listBox = 0x0083;

private:
    static constexpr std::size_t controlCountAt = 4;

    void addLong(DWORD value)
    {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void addRect(short x, short y, short width, short height)
    {
        for (short value : {x, y, width, height}) words_.push_back(static_cast<WORD>(value));
    }
    void addText(const std::wstring& text)
    {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
};

struct Chooser {
    const DatabaseChoice& choice;
    std::vector<std::size_t> chosen;
    // What went wrong inside the dialog, raised once the system's dialog code has returned: an
    // exception must not pass through it.
    std::exception_ptr failure;
};

// Each run of names chosen side by side is selected at once: one by one, ten thousand names took
// half a second under Wine.
void selectChosen(HWND list, const std::vector<std::size_t>& selected)
{
    for (std::size_t first = 0; first < selected.size();) {
        std::size_t last = first;
        while (last + 1 < selected.size() && selected[last + 1] == selected[last] + 1) ++last;
        SendMessageW(list, LB_SELITEMRANGEEX, static_cast<WPARAM>(selected[first]), static_cast<LPARAM>(selected[last]));
        first = last + 1;
    }
}

// The list is drawn once it is filled, not at each name.
void fill(HWND dialog, const Chooser& chooser)
{
    const HWND list = GetDlgItem(dialog, ids::chooserids::List);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_INITSTORAGE, chooser.choice.names.size(), 0);
    for (const std::string& name : chooser.choice.names)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(name).c_str()));
    selectChosen(list, chooser.choice.selected);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    if (!chooser.choice.selected.empty())
        SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(chooser.choice.selected.front()), FALSE);
    // The system names a list by the label before it only in some of its versions.
    nameForScreenReaders(list, widen(chooser.choice.heading));
    SetFocus(list);
}

std::vector<std::size_t> selection(HWND dialog)
{
    const HWND list = GetDlgItem(dialog, ids::chooserids::List);
    const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> items(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!items.empty()) SendMessageW(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
    return {items.begin(), items.end()};
}

// Ctrl+A selects every name, as in the system's other lists; every other key keeps its own work.
INT_PTR keyInList(HWND list, WPARAM key)
{
    if (LOWORD(key) != 'A' || GetKeyState(VK_CONTROL) >= 0) return -1;
    SendMessageW(list, LB_SETSEL, TRUE, -1);
    return -2;
}

INT_PTR CALLBACK chooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // The dialog's own comes once, first: a later one is another program's, whose pointer means
        // nothing here.
        if (chooser) return FALSE;
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        try {
            fill(dialog, *reinterpret_cast<Chooser*>(lParam));
        } catch (...) {
            reinterpret_cast<Chooser*>(lParam)->failure = std::current_exception();
            EndDialog(dialog, IDCANCEL);
        }
        return FALSE;  // the focus is on the list already
    case WM_VKEYTOITEM: return keyInList(reinterpret_cast<HWND>(lParam), wParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && chooser) chooser->chosen = selection(dialog);
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

std::optional<std::vector<std::size_t>> askForDatabases(HWND owner, const DatabaseChoice& choice)
{
    DialogTemplate dialog(widen(text::caption::chooserTitle), 200, 186);
    // Two rows: a heading that says a newer List did not finish is longer than one.
    dialog.addControl(DialogTemplate::label, widen(choice.heading), SS_LEFT | SS_NOPREFIX, 7, 7, 186, 18,
                      ids::chooserids::Heading);
    dialog.addControl(DialogTemplate::listBox, L"",
                      LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
                          WS_TABSTOP | WS_GROUP,
                      7, 28, 186, 131, ids::chooserids::List);
    dialog.addControl(DialogTemplate::button, widen(text::caption::chooserOk), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
                      89, 165, 50, 14, IDOK);
    dialog.addControl(DialogTemplate::button, widen(text::caption::chooserCancel), BS_PUSHBUTTON | WS_TABSTOP, 143,
                      165, 50, 14, IDCANCEL);
    Chooser chooser{choice, {}, {}};
    const INT_PTR ended = DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                                                  dialog.get(), owner, chooserProc, reinterpret_cast<LPARAM>(&chooser));
    if (ended == -1) throw win32Failure(GetLastError());
    if (chooser.failure) std::rethrow_exception(chooser.failure);
    if (ended != IDOK) return std::nullopt;
    return chooser.chosen;
}
