#include "console_mirror.h"

#include <algorithm>
#include <vector>

namespace {

// ReadConsoleOutputW and WriteConsoleOutputW move at most 32 KB a call.
constexpr int cellsPerCopy = 8000;

}  // namespace

// Rows are counted in int: the last rows of the tallest source are near SHORT's end.
void ConsoleMirror::copyRows(SHORT from, SHORT to, SHORT top, SHORT width) const
{
    const int rowsPerCopy = std::max(1, cellsPerCopy / width);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rowsPerCopy) * static_cast<std::size_t>(width));
    for (int first = from; first <= to; first += rowsPerCopy) {
        const int last = std::min<int>(to, first + rowsPerCopy - 1);
        const COORD size{width, static_cast<SHORT>(last - first + 1)};
        SMALL_RECT read{0, static_cast<SHORT>(first), static_cast<SHORT>(width - 1), static_cast<SHORT>(last)};
        if (!ReadConsoleOutputW(source_, cells.data(), size, {0, 0}, &read)) return;
        SMALL_RECT written{0, static_cast<SHORT>(first - top), static_cast<SHORT>(width - 1),
                           static_cast<SHORT>(last - top)};
        WriteConsoleOutputW(view_, cells.data(), size, {0, 0}, &written);
    }
}

void ConsoleMirror::update()
{
    CONSOLE_SCREEN_BUFFER_INFO source{};
    CONSOLE_SCREEN_BUFFER_INFO view{};
    if (!GetConsoleScreenBufferInfo(source_, &source) || !GetConsoleScreenBufferInfo(view_, &view)) return;
    const SHORT height = view.dwSize.Y;
    const SHORT width = std::min(source.dwSize.X, view.dwSize.X);
    if (height <= 0 || width <= 0) return;
    const SHORT row = source.dwCursorPosition.Y;
    const SHORT top = static_cast<SHORT>(std::max(0, row - height + 1));
    SHORT from = std::min(lastRow_, row);
    // A full source moves its rows up under the view, and a view of another height shows other rows:
    // every row is shown again.
    if (row >= source.dwSize.Y - 1 || height != lastHeight_) {
        from = top;
    } else if (top > shownTop_) {
        const SHORT shift = static_cast<SHORT>(top - shownTop_);
        if (shift < height) {
            const SMALL_RECT moved{0, shift, static_cast<SHORT>(view.dwSize.X - 1), static_cast<SHORT>(height - 1)};
            CHAR_INFO blank{};
            blank.Char.UnicodeChar = L' ';
            blank.Attributes = view.wAttributes;
            ScrollConsoleScreenBufferW(view_, &moved, nullptr, {0, 0}, &blank);
        }
    }
    copyRows(std::max(from, top), row, top, width);
    shownTop_ = top;
    lastRow_ = row;
    lastHeight_ = height;
    const COORD cursor{std::min<SHORT>(source.dwCursorPosition.X, static_cast<SHORT>(view.dwSize.X - 1)),
                       static_cast<SHORT>(row - top)};
    // Set only when it moved: setting it scrolls the window to it, away from where the user may
    // have scrolled to read.
    if (cursor.X != shownCursor_.X || cursor.Y != shownCursor_.Y) SetConsoleCursorPosition(view_, cursor);
    shownCursor_ = cursor;
}
