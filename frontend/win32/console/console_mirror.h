// The console's visible buffer, of the usual size, kept showing the newest rows of the tall buffer
// that a transfer writes to, which the console never draws.
#pragma once

#include <windows.h>

class ConsoleMirror {
public:
    // Both buffers are the console's: `source` the one written to, `view` the one shown.
    ConsoleMirror(HANDLE source, HANDLE view) : source_(source), view_(view) {}

    // Shows the rows written since the last time, the cursor's row again (a line rewritten with CR
    // changes in place), and the cursor where it is in the source. Only the rows from the last
    // cursor's on are copied: the ones above it are never written again.
    void update();

private:
    void copyRows(SHORT from, SHORT to, SHORT top, SHORT width) const;

    HANDLE source_;
    HANDLE view_;
    SHORT shownTop_ = 0;  // the source's row at the view's top
    SHORT lastRow_ = 0;   // the source's cursor row at the last update
    SHORT lastHeight_ = 0;
    COORD shownCursor_{-1, -1};
};
