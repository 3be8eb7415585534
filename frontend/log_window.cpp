// The Transfer Log window's table: the text fills the window above a row of buttons, Close alone
// at the right.
#include "log_window.h"

#include "messages.h"

namespace {

using enum LogControlKind;

constexpr int margin = 8;
constexpr int labelHeight = 16;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 26;
constexpr int buttonRowTop = margin + buttonHeight;  // from the bottom edge

constexpr LogControlEntry leftButton(int id, const char* caption, int column, LogClick click)
{
    const int left = margin + column * (buttonWidth + margin);
    return {id,         Button, caption, fromStart(left), fromEnd(buttonRowTop), fromStart(left + buttonWidth),
            fromEnd(margin), click};
}

constexpr LogControlEntry layout[] = {
    {logids::Label, Label, text::caption::logLabel, fromStart(margin), fromStart(margin), fromEnd(margin),
     fromStart(margin + labelHeight)},
    // The lines' caption is their accessible name, which the label shows.
    {logids::Text, Text, text::caption::logLabel, fromStart(margin), fromStart(margin + labelHeight + 4), fromEnd(margin),
     fromEnd(buttonRowTop + margin)},
    leftButton(logids::Copy, text::caption::logCopy, 0, &LogCommands::copy),
    leftButton(logids::SaveAs, text::caption::logSaveAs, 1, &LogCommands::saveAs),
    leftButton(logids::Clear, text::caption::logClear, 2, &LogCommands::clear),
    {logids::Close, Button, text::caption::logClose, fromEnd(margin + buttonWidth), fromEnd(buttonRowTop),
     fromEnd(margin), fromEnd(margin), &LogCommands::close},
};

}  // namespace

const char* logWindowTitle()
{
    return text::caption::logWindowTitle;
}

std::span<const LogControlEntry> logWindowLayout()
{
    return layout;
}

PixelBox logControlBox(const LogControlEntry& control, int clientWidth, int clientHeight, unsigned dpi)
{
    return edgeBox({control.left, control.top, control.right, control.bottom}, clientWidth, clientHeight, dpi);
}
