#include "code_page.h"

#include <climits>

#include "win32_failure.h"

namespace {

std::wstring toWide(UINT codePage, const std::string& bytes)
{
    if (bytes.empty()) return {};
    if (bytes.size() > INT_MAX) throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length == 0) throw win32Failure(GetLastError());
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

std::string fromWide(UINT codePage, const std::wstring& wide, DWORD flags)
{
    if (wide.empty()) return {};
    if (wide.size() > INT_MAX) throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length == 0) throw win32Failure(GetLastError());
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// UTF-8 and UTF-7 take no flags; every other code page is told not to guess.
DWORD exactFlags(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == CP_UTF7 ? 0 : WC_NO_BEST_FIT_CHARS;
}

}  // namespace

std::wstring widen(const std::string& utf8) { return toWide(CP_UTF8, utf8); }

std::string narrow(const std::wstring& utf16) { return fromWide(CP_UTF8, utf16, 0); }

// What comes back unchanged is exact; a default character or a lone surrogate does not.
std::optional<std::string> toCodePage(UINT codePage, const std::string& utf8)
{
    const std::wstring wide = widen(utf8);
    std::string bytes = fromWide(codePage, wide, exactFlags(codePage));
    if (toWide(codePage, bytes) != wide) return std::nullopt;
    return bytes;
}

std::string fromCodePage(UINT codePage, const std::string& bytes) { return narrow(toWide(codePage, bytes)); }

std::optional<std::string> batchLineBytes(const std::string& utf8)
{
    if (!toCodePage(CP_ACP, utf8)) return std::nullopt;
    return toCodePage(CP_OEMCP, utf8);
}
