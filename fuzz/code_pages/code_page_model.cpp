// The code-page model's conversions, as the system's MultiByteToWideChar and WideCharToMultiByte
// make them for the calls the Win32 layer makes.
#include "code_page_model.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "code_page_tables.h"
#include "win32_failure.h"

namespace {

// What CP_ACP and CP_OEMCP stand for until useCodePages is called.
CodePagePair current = modelledPairs[0];
// Written only when a conversion fails and not cleared by a success, so it means something only
// right after a call returned 0.
DWORD lastError = 0;

constexpr char16_t replacement = 0xFFFD;

// Turns the two symbolic code pages into real numbers, so that the code below can compare with
// 932; other values, CP_UTF8 among them, pass through.
unsigned resolved(UINT codePage)
{
    if (codePage == CP_ACP) return current.ansi;
    if (codePage == CP_OEMCP) return current.oem;
    return codePage;
}

// A code page without a table throws here instead of returning 0 through lastError. 932 needs an
// entry too, for its bytes that stand alone.
const SingleBytePage& singleBytePage(unsigned codePage)
{
    for (std::size_t i = 0; i < singleBytePageCount; ++i)
        if (singleBytePages[i].codePage == codePage) return singleBytePages[i];
    throw win32Failure(ERROR_INVALID_PARAMETER);
}

// The result indexes the rows of pairs932, so that table and leadBytes932 must keep the same
// order; -1 means the byte leads no pair.
int leadRow(unsigned char byte)
{
    const auto end = leadBytes932 + leadByteCount932;
    const auto found = std::find(leadBytes932, end, byte);
    return found == end ? -1 : static_cast<int>(found - leadBytes932);
}

// How many bytes a UTF-8 sequence that starts with this byte has; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could start only overlong forms of ASCII, and 0xF5 and above only codes past
    // U+10FFFF, so they fall through to 0.
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF5) return 4;
    return 0;
}

// Invalid sequences become U+FFFD, one for each byte that starts none.
std::u16string fromUtf8(const std::string& bytes)
{
    std::u16string units;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = sequenceLength(lead);
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Checked before the loop so that a sequence cut off by the end of the text is never read
        // past it.
        bool valid = length > 0 && at + length <= bytes.size();
        for (std::size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code each length may carry, indexed by length. E0 80 AF adds up to 0x2F,
        // below 0x800, and is refused as overlong; encoded surrogates are refused as well.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            units += replacement;
            // Moves on by one byte, not by the expected length, so the bytes after a bad lead are
            // looked at again: E2 followed by 'A' gives U+FFFD and then 'A'.
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            // A code past 0xFFFF takes two units: U+1F600 less 0x10000 is 0xF600, whose upper bits
            // give D83D and lower ten bits DE00.
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
        at += length;
    }
    return units;
}

// Each byte after the first carries six bits: U+20AC becomes E2 82 AC. Surrogates are not checked
// here; toUtf8 joins or replaces them first.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
    } else if (code < 0x10000) {
        out += {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                static_cast<char>(0x80 | (code & 0x3F))};
    } else {
        out += {static_cast<char>(0xF0 | code >> 18), static_cast<char>(0x80 | (code >> 12 & 0x3F)),
                static_cast<char>(0x80 | (code >> 6 & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
    }
}

// A lone surrogate becomes U+FFFD.
std::string toUtf8(const std::u16string& units)
{
    std::string out;
    for (std::size_t at = 0; at < units.size(); ++at) {
        const char16_t unit = units[at];
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 &&
            units[at + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[at + 1] - 0xDC00));
            // The low half has been used up with the high one; without this step it would be
            // written again as U+FFFD.
            ++at;
        } else {
            appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? replacement : unit);
        }
    }
    return out;
}

std::u16string fromCodePage(unsigned codePage, const std::string& bytes)
{
    if (codePage == CP_UTF8) return fromUtf8(bytes);
    const SingleBytePage& page = singleBytePage(codePage);
    std::u16string units;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const int row = codePage == 932 ? leadRow(byte) : -1;
        // The lead byte takes whatever follows, a line end included. As the last byte it has no
        // trail to read and is looked up as a single byte instead.
        if (row >= 0 && at + 1 < bytes.size())
            units += pairs932[row][static_cast<unsigned char>(bytes[++at])];
        else
            units += page.units[byte];
    }
    return units;
}

using Encoder = std::unordered_map<char16_t, std::string>;

// The first byte sequence that decodes to a unit writes it, except the pairs the system writes
// otherwise; the ASCII bytes come first, so a unit that a byte and a pair both decode to is a byte.
Encoder makeEncoder(unsigned codePage)
{
    Encoder encoder;
    const SingleBytePage& page = singleBytePage(codePage);
    // Lead bytes of 932 are left out, since one written alone would swallow the next byte when
    // read back.
    for (int byte = 0; byte < 256; ++byte)
        if (codePage != 932 || leadRow(static_cast<unsigned char>(byte)) < 0)
            encoder.emplace(page.units[byte], std::string(1, static_cast<char>(byte)));
    if (codePage != 932) return encoder;
    const auto notEncoded = notEncodedPairs932 + notEncodedPairCount932;
    for (std::size_t row = 0; row < leadByteCount932; ++row)
        for (int trail = 0; trail < 256; ++trail) {
            const std::uint16_t pair = static_cast<std::uint16_t>(leadBytes932[row] << 8 | trail);
            const char16_t unit = pairs932[row][trail];
            // Only 0x8145 may write U+30FB. As emplace keeps the first entry for a unit, an
            // undefined pair met earlier would otherwise take its place.
            if (unit == 0x30FB && pair != 0x8145) continue;  // the default of an undefined pair
            if (std::find(notEncodedPairs932, notEncoded, pair) != notEncoded) continue;
            encoder.emplace(unit, std::string{static_cast<char>(leadBytes932[row]), static_cast<char>(trail)});
        }
    return encoder;
}

const Encoder& encoderOf(unsigned codePage)
{
    // Built at first use and kept under the real code page number, so a change of pair makes no
    // entry stale. Adding to a std::map leaves the references already returned valid.
    static std::map<unsigned, Encoder> encoders;
    auto found = encoders.find(codePage);
    if (found == encoders.end()) found = encoders.emplace(codePage, makeEncoder(codePage)).first;
    return found->second;
}

// Without a best fit, a unit the page lacks is written as its default character, '?'.
std::string toCodePage(unsigned codePage, const std::u16string& units)
{
    if (codePage == CP_UTF8) return toUtf8(units);
    const Encoder& encoder = encoderOf(codePage);
    std::string bytes;
    // Works unit by unit, so a character outside the 16-bit range becomes two question marks. The
    // result does not tell a replaced unit from a real '?'; decoding the bytes again does.
    for (const char16_t unit : units) {
        const auto found = encoder.find(unit);
        bytes += found == encoder.end() ? std::string("?") : found->second;
    }
    return bytes;
}

// Both calls count what they would write when given no room, and fail when the room is short.
template <typename Out, typename In>
int handOver(const In& converted, Out* out, int capacity)
{
    const int length = static_cast<int>(converted.size());
    // Tested before the shortage below, or a call that only asks for the length would fail. No
    // terminating null is counted or written.
    if (capacity == 0) return length;
    if (capacity < length) {
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    // Copies element by element, which also converts char16_t to wchar_t where the two types
    // differ.
    std::copy(converted.begin(), converted.end(), out);
    return length;
}

}  // namespace

// Takes effect at the next conversion; encoders already built stay usable.
void useCodePages(CodePagePair pair) { current = pair; }

// The page is compared first because leadRow knows only 932's lead bytes and would answer for
// other pages too.
bool isLeadByte(unsigned codePage, unsigned char byte) { return resolved(codePage) == 932 && leadRow(byte) >= 0; }

// The flags are ignored. A size of -1, which Windows takes as null-terminated text, is refused
// along with 0, so callers must pass a real length and handle empty text themselves.
int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR bytes, int size, LPWSTR wide, int capacity)
{
    if (size <= 0) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    return handOver(fromCodePage(resolved(codePage), std::string(bytes, static_cast<std::size_t>(size))), wide,
                    capacity);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int size, LPSTR bytes, int capacity, LPCSTR, LPBOOL)
{
    if (size <= 0) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::u16string units;
    // Narrowed to 16 bits because wchar_t is wider on some platforms, while the encoders are keyed
    // by UTF-16 units.
    for (int i = 0; i < size; ++i) units += static_cast<char16_t>(wide[i]);
    return handOver(toCodePage(resolved(codePage), units), bytes, capacity);
}

DWORD GetLastError() { return lastError; }

std::string win32ErrorText(DWORD error) { return "model error " + std::to_string(error); }

// The error number is both the Failure's code and part of its text, so the model's messages do not
// depend on the system's language.
Failure win32Failure(DWORD error) { return Failure(static_cast<long>(error), win32ErrorText(error)); }
