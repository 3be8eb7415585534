// The window's modal message box: one text, one OK button, the application's title.
#pragma once

#include <string>

class MsgBox {
public:
    virtual ~MsgBox() = default;
    // Returns once the user has closed the box.
    virtual void show(const std::string& text) = 0;
    // The same with the error icon, for a transfer that failed; every other box has no icon.
    virtual void showError(const std::string& text) = 0;
};
