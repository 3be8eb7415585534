// A profile's bytes: where its seventh line ends, and how its lines become texts in each encoding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile_store.h"

namespace {

constexpr std::size_t profileLineCount = 7;

enum class Encoding { CodePage, Utf8, Utf16LittleEndian, Utf16BigEndian };

struct ByteOrderMark {
    std::string_view bytes;
    Encoding encoding;
};

constexpr ByteOrderMark byteOrderMarks[] = {
    {"\xEF\xBB\xBF", Encoding::Utf8},
    {"\xFF\xFE", Encoding::Utf16LittleEndian},
    {"\xFE\xFF", Encoding::Utf16BigEndian},
};

struct Layout {
    Encoding encoding;
    std::size_t markSize;
};

Layout layoutOf(std::string_view bytes)
{
    for (const auto& mark : byteOrderMarks)
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes) return {mark.encoding, mark.bytes.size()};
    return {Encoding::CodePage, 0};
}

// While the bytes so far could still grow into a mark, the encoding is not known yet.
bool mayBecomeMark(std::string_view bytes)
{
    for (const auto& mark : byteOrderMarks)
        if (bytes.size() < mark.bytes.size() && mark.bytes.substr(0, bytes.size()) == bytes) return true;
    return false;
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian;
}

char16_t unitAt(std::string_view bytes, std::size_t at, Encoding encoding)
{
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(encoding == Encoding::Utf16LittleEndian ? first | second << 8 : first << 8 | second);
}

// Counts line ends from where the last call stopped, so that a long file is scanned once.
class LineEndScan {
public:
    // Where the seventh line end ends, once the bytes hold it.
    std::optional<std::size_t> seventhEnd(std::string_view bytes)
    {
        if (!layout_) {
            if (mayBecomeMark(bytes)) return std::nullopt;
            layout_ = layoutOf(bytes);
            next_ = layout_->markSize;
        }
        const std::size_t unit = isUtf16(layout_->encoding) ? 2 : 1;
        for (; next_ + unit <= bytes.size(); next_ += unit) {
            const bool lineEnd = unit == 2 ? unitAt(bytes, next_, layout_->encoding) == u'\n' : bytes[next_] == '\n';
            if (lineEnd && ++lineEnds_ == profileLineCount) return next_ + unit;
        }
        return std::nullopt;
    }

private:
    std::optional<Layout> layout_;
    std::size_t next_ = 0;
    std::size_t lineEnds_ = 0;
};

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr char32_t replacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A lone surrogate, or an odd last byte, becomes U+FFFD, as the system's conversions make it.
std::string utf8FromUtf16(std::string_view bytes, Encoding encoding)
{
    std::string out;
    std::size_t at = 0;
    for (; at + 2 <= bytes.size(); at += 2) {
        const char16_t unit = unitAt(bytes, at, encoding);
        if (isHighSurrogate(unit) && at + 4 <= bytes.size() && isLowSurrogate(unitAt(bytes, at + 2, encoding))) {
            const char16_t low = unitAt(bytes, at + 2, encoding);
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            at += 2;
        } else {
            appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? replacement : unit);
        }
    }
    if (at < bytes.size()) appendUtf8(out, replacement);
    return out;
}

// The bytes a well-formed UTF-8 character may have after its first one: the second byte's range
// rules out overlong forms, surrogates and code points past U+10FFFF. Nothing for a byte no
// character starts with.
struct Utf8Lead {
    std::size_t length;
    unsigned char secondLow, secondHigh;
};

std::optional<Utf8Lead> utf8Lead(unsigned char first)
{
    if (first < 0x80) return Utf8Lead{1, 0, 0};
    if (first >= 0xC2 && first <= 0xDF) return Utf8Lead{2, 0x80, 0xBF};
    if (first == 0xE0) return Utf8Lead{3, 0xA0, 0xBF};
    if (first == 0xED) return Utf8Lead{3, 0x80, 0x9F};
    if (first >= 0xE1 && first <= 0xEF) return Utf8Lead{3, 0x80, 0xBF};
    if (first == 0xF0) return Utf8Lead{4, 0x90, 0xBF};
    if (first >= 0xF1 && first <= 0xF3) return Utf8Lead{4, 0x80, 0xBF};
    if (first == 0xF4) return Utf8Lead{4, 0x80, 0x8F};
    return std::nullopt;
}

// How many bytes from `at` form one character; 0 when they do not. `taken` says how many of them
// belong to the broken one, the most that could still have begun a character.
std::size_t wellFormedAt(std::string_view bytes, std::size_t at, std::size_t& taken)
{
    taken = 1;
    const auto lead = utf8Lead(static_cast<unsigned char>(bytes[at]));
    if (!lead) return 0;
    for (std::size_t next = 1; next < lead->length; ++next, ++taken) {
        if (at + next >= bytes.size()) return 0;
        const auto byte = static_cast<unsigned char>(bytes[at + next]);
        const unsigned char low = next == 1 ? lead->secondLow : 0x80;
        const unsigned char high = next == 1 ? lead->secondHigh : 0xBF;
        if (byte < low || byte > high) return 0;
    }
    return lead->length;
}

// Bytes that are not UTF-8 become U+FFFD, one for each broken character, as the system's
// conversions make them, so that nothing but UTF-8 reaches the core.
std::string wellFormedUtf8(std::string_view bytes)
{
    std::string out;
    for (std::size_t at = 0, taken = 0; at < bytes.size();) {
        const std::size_t length = wellFormedAt(bytes, at, taken);
        if (length == 0) {
            appendUtf8(out, replacement);
            at += taken;
        } else {
            out.append(bytes, at, length);
            at += length;
        }
    }
    return out;
}

std::vector<std::string> firstLines(std::string_view content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (lines.size() < profileLineCount && start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::size_t stop = end;
        if (stop > start && content[stop - 1] == '\r') --stop;
        lines.emplace_back(content.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string readProfileBytes(const ReadSome& readSome)
{
    std::string bytes;
    LineEndScan scan;
    char piece[4096];
    while (true) {
        const std::size_t got = readSome(piece, sizeof piece);
        if (got == 0) break;
        bytes.append(piece, got);
        if (const auto end = scan.seventhEnd(bytes)) {
            bytes.resize(*end);
            break;
        }
        if (bytes.size() > profileByteLimit) break;
    }
    if (bytes.size() > profileByteLimit) throw ownFailure(profileTooLarge);
    return bytes;
}

void refuseStartAsMark(const std::string& bytes)
{
    if (layoutOf(bytes).encoding != Encoding::CodePage) throw LineNotHeld(1, LineNotHeld::Why::StartsAsMark);
}

std::vector<std::string> profileLines(const std::string& bytes, const LineDecoder& fromCodePage)
{
    const Layout layout = layoutOf(bytes);
    const std::string_view text = std::string_view(bytes).substr(layout.markSize);
    if (layout.encoding == Encoding::Utf8) return firstLines(wellFormedUtf8(text));
    if (isUtf16(layout.encoding)) return firstLines(utf8FromUtf16(text, layout.encoding));
    std::vector<std::string> lines = firstLines(text);
    for (auto& line : lines) line = fromCodePage(line);
    return lines;
}
