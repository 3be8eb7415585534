// A transfer as the shell starts it and as it ended: facts only, which the front end words.
#pragma once

#include <cstdint>
#include <string>

struct TransferStart {
    std::string operation;  // the button's caption
    int port = 1;           // the number of the COM port
    long speed = 9600;
    // Line 2 of the command file as pilot-xfer receives it: after the interpreter has taken off its
    // escapes, without the line end.
    std::string commandLine;
    std::string title;  // of the console it runs in
};

// A local date and time to the second.
struct ClockTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

enum class TransferEnding {
    Exited,         // the interpreter ended by itself; its status is in `status`
    ConsoleClosed,  // the user closed the console, or it ended with its window
    // The console's owner ended before its interpreter, with its console still there: killed,
    // crashed, or ended by the system for want of memory.
    OwnerEnded,
    // The user pressed the key in the transfer's console; the interpreter's status, whatever it is,
    // says nothing then (Wine's cmd gives 0 after it, Windows' cmd what its question was answered).
    StoppedWithCtrlC,
    StoppedWithCtrlBreak,
};

struct EndedTransfer {
    TransferStart start;
    ClockTime startedAt;
    std::uint64_t durationMs = 0;
    TransferEnding ending = TransferEnding::Exited;
    unsigned long status = 0;  // the interpreter's exit status: pilot-xfer's, or 9009 when it was not found
    // What its console showed, in UTF-8: one line for each line printed (a wrapped line is one line),
    // trailing blanks trimmed, lines separated by "\n", no empty lines at the end.
    std::string output;
    bool startScrolledOut = false;  // the console no longer held the first lines of it
    // Its console's owner wrote its entry to the log file, having found no window to take its end.
    bool inLogFile = false;
};
