// The session's log as lines: its text, kept whole for Copy and Save As, and where each line
// starts, so that a view reaches any line at once however long the log has grown.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>

// What one append did to the log's lines.
struct LogChange {
    // Gone from the log's start to keep it bounded.
    std::size_t droppedLines = 0;
    // The entry's, at the log's end.
    std::size_t addedLines = 0;

    friend bool operator==(const LogChange&, const LogChange&) = default;
};

class SessionLog {
public:
    // The log keeps at least `bound` bytes of its newest text, in whole entries.
    explicit SessionLog(std::size_t bound) : bound_(bound) {}

    // The entry's lines (each ended by LF, mostly CR LF) at the end; then whole oldest entries go
    // for as long as what is left still holds the bound, the newest always kept. Costs the entry's
    // length and the number of lines dropped, never the log's size.
    LogChange append(std::string_view entry);

    void clear();

    std::size_t lineCount() const { return lineStarts_.size(); }

    // The line without its CR LF; `index` below lineCount().
    std::string_view line(std::size_t index) const;

    // Each of the lines in the order given, ended by CR LF.
    std::string lines(std::span<const std::size_t> indices) const;

    // Every line, oldest first, each ended by CR LF: one pass of the index, for a view whose every
    // line is picked.
    std::string allLines() const;

    // The whole log, oldest entry first.
    std::string_view text() const { return std::string_view(text_).substr(text_.size() - size_); }

private:
    struct Entry {
        std::size_t bytes;
        std::size_t lines;
    };

    void dropOldest();

    std::size_t bound_;
    // The log's text is its last size_ bytes; the dropped text before them is let go once it is as
    // long as they are, so that each byte is moved once at most, on average.
    std::string text_;
    std::size_t size_ = 0;
    // Offsets counted from the session's first byte, so that letting go of dropped text renumbers
    // nothing; text_ starts at base_.
    std::size_t base_ = 0;
    std::deque<std::size_t> lineStarts_;
    std::deque<Entry> entries_;
};
