#include "transfer_facts_win32.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "code_page.h"
#include "device_names.h"
#include "failure.h"
#include "file_handle.h"

namespace {

// An exclude list is a few names a line: a larger file is no list, and not read into memory.
constexpr LONGLONG excludeListByteLimit = 1024 * 1024;

bool isDatabaseFile(const WIN32_FIND_DATAW& found)
{
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    std::wstring_view name = found.cFileName;
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos) return false;
    std::wstring extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return extension == L".pdb" || extension == L".prc" || extension == L".pqa";
}

}  // namespace

std::optional<std::size_t> TransferFactsWin32::databaseFilesIn(const std::string& folder) const
{
    if (namesDevice(folder)) return std::nullopt;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((widen(folder) + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::size_t count = 0;
    do {
        if (isDatabaseFile(found)) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

std::optional<std::vector<std::string>> TransferFactsWin32::linesOf(const std::string& file) const
{
    if (namesDevice(file)) return std::nullopt;
    std::string text;
    try {
        FileHandle opened(diskFile(CreateFileW(widen(file).c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(opened.get(), &size) || size.QuadPart > excludeListByteLimit) return std::nullopt;
        text = fromCodePage(CP_ACP, readAll(opened.get()));
    } catch (const Failure&) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}
