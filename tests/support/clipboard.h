// The clipboard's Unicode text as a test or the bench reads and sets it, in the calling thread.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

inline std::wstring clipboardText()
{
    if (!OpenClipboard(nullptr)) return L"<clipboard not opened>";
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::wstring copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"<nothing>";
    if (data) GlobalUnlock(data);
    CloseClipboard();
    return copied;
}

// As another program copies the text: the clipboard emptied, then the text put on it. False when the
// clipboard could not be opened or did not take it.
inline bool putOnClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool put = false;
    if (memory) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!put) GlobalFree(memory);
    }
    CloseClipboard();
    return put;
}

inline void emptyClipboard()
{
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}
