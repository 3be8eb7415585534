// The Transfer Log window as data: its title, its controls in Tab order, and where each sits as
// the window is resized.
#pragma once

#include <span>

#include "window_edges.h"

namespace logids {

constexpr const char* windowClass = "DovraTransferLog";

enum Control : int {
    Label = 301,
    Text,
    Copy,
    SaveAs,
    Clear,
    // Escape, which the dialog manager sends as IDCANCEL, is the same as a click on Close.
    Close = 2,
};

}  // namespace logids

enum class LogControlKind { Label, Text, Button };

// What the window's buttons do; the window's platform side does it.
class LogCommands {
public:
    virtual ~LogCommands() = default;
    virtual void copy() = 0;
    virtual void saveAs() = 0;
    virtual void clear() = 0;
    virtual void close() = 0;
};

using LogClick = void (LogCommands::*)();

struct LogControlEntry {
    int id;
    LogControlKind kind;
    const char* caption;
    Edge left;
    Edge top;
    Edge right;
    Edge bottom;
    LogClick click = nullptr;  // a button's
};

const char* logWindowTitle();

// Every control, in the order the window creates them, which is the keyboard's Tab order.
std::span<const LogControlEntry> logWindowLayout();

// The client area the window opens with, and the least it may be resized to, at 96 DPI.
constexpr int logClientWidth = 640;
constexpr int logClientHeight = 400;
constexpr int logMinClientWidth = 400;
constexpr int logMinClientHeight = 200;

// Where the control sits in a client area of the size at the DPI.
PixelBox logControlBox(const LogControlEntry& control, int clientWidth, int clientHeight, unsigned dpi);
