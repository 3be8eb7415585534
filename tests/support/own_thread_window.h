// For the tests that make the window in their own process: its messages dispatched while waiting,
// text typed as a person types it, and the autocomplete's list of suggestions.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "process_windows.h"
#include "wait.h"

// Dispatches the thread's messages, a message box's or dialog's own loop included, until the
// condition holds.
inline bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = patience)
{
    return waitFor([&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return condition();
    }, timeoutMs);
}

inline BOOL CALLBACK findShownList(HWND top, LPARAM param)
{
    if (!IsWindowVisible(top)) return TRUE;
    const HWND list = className(top) == "ListBox" ? top : FindWindowExW(top, nullptr, L"ListBox", nullptr);
    if (!list || !IsWindowVisible(list)) return TRUE;
    *reinterpret_cast<HWND*>(param) = list;
    return FALSE;
}

// The list the autocomplete shows under a text box of this thread: a top-level window of its own.
inline HWND shownSuggestions()
{
    HWND list = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findShownList, reinterpret_cast<LPARAM>(&list));
    return list;
}

// Typed as a person types, one character at a time through the box's own procedure, which the
// autocomplete has taken over.
inline void typeInto(HWND box, const std::wstring& text)
{
    for (wchar_t c : text) {
        SendMessageW(box, WM_CHAR, c, 1);
        PostMessageW(box, WM_KEYUP, VkKeyScanW(c) & 0xFF, 0xC0000001);
    }
}

// Types into the box once it has the focus, as a person does, and waits for the autocomplete's list
// to show the number of offers; true when it did. How many it showed is put in `shown`.
inline bool offersShown(HWND box, const std::wstring& typed, LRESULT offers, LRESULT& shown)
{
    SetFocus(box);
    if (!pumpUntil([&] { return GetFocus() == box; })) return false;
    typeInto(box, typed);
    HWND list = nullptr;
    if (!pumpUntil([&] { return (list = shownSuggestions()) != nullptr; })) return shown = -1, false;
    return pumpUntil([&] { return (shown = SendMessageW(list, LB_GETCOUNT, 0, 0)) == offers; });
}
