/*
 * Appending indexes the entry's line starts, then retires the oldest entries by counts and index
 * alone. Their bytes stay in front of text_ until append cuts them off. Readers subtract base_
 * from a stored start, so both must move together.
 */
#include "session_log.h"

LogChange SessionLog::append(std::string_view entry)
{
    const std::size_t at = base_ + text_.size();
    text_ += entry;
    size_ += entry.size();
    std::size_t added = 0;
    for (std::size_t start = 0; start < entry.size(); ++added) {
        lineStarts_.push_back(at + start);
        const std::size_t end = entry.find('\n', start);
        start = end == std::string_view::npos ? entry.size() : end + 1;
    }
    entries_.push_back({entry.size(), added});
    // Counted after the new lines went in, so the difference returned below is the dropped lines
    // alone.
    const std::size_t linesBefore = lineStarts_.size();
    while (entries_.size() > 1 && size_ - entries_.front().bytes >= bound_) dropOldest();
    const std::size_t dead = text_.size() - size_;
    // With 600 dead and 500 live bytes, 600 go and base_ grows by 600: a line found at 700 is then
    // at 100.
    if (dead > size_) {
        text_.erase(0, dead);
        base_ += dead;
    }
    return {linesBefore - lineStarts_.size(), added};
}

void SessionLog::dropOldest()
{
    const Entry oldest = entries_.front();
    entries_.pop_front();
    size_ -= oldest.bytes;
    lineStarts_.erase(lineStarts_.begin(), lineStarts_.begin() + static_cast<std::ptrdiff_t>(oldest.lines));
}

void SessionLog::clear()
{
    base_ += text_.size();
    text_.clear();
    size_ = 0;
    lineStarts_.clear();
    entries_.clear();
}

// The view points into text_, so it holds only until the next append or clear.
std::string_view SessionLog::line(std::size_t index) const
{
    const std::size_t start = lineStarts_[index] - base_;
    const std::size_t end = index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - base_ : text_.size();
    std::string_view text = std::string_view(text_).substr(start, end - start);
    // LF goes first, since the CR stands before it.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

std::string SessionLog::lines(std::span<const std::size_t> indices) const
{
    std::string joined;
    for (const std::size_t index : indices) {
        joined += line(index);
        joined += "\r\n";
    }
    return joined;
}

std::string SessionLog::allLines() const
{
    std::string joined;
    joined.reserve(size_ + lineStarts_.size());
    for (std::size_t index = 0; index < lineStarts_.size(); ++index) {
        joined += line(index);
        joined += "\r\n";
    }
    return joined;
}
