#include "dropped_files.h"

#include <string>

#include "code_page.h"
#include "system_library.h"
#include "win32_failure.h"

namespace {

// Null members when shell32 cannot be loaded.
struct DropFunctions {
    HMODULE shell = loadSystemLibrary("shell32.dll");
    DOVRA_SYSTEM_FUNCTION(shell, queryFile, DragQueryFileW);
    DOVRA_SYSTEM_FUNCTION(shell, queryPoint, DragQueryPoint);
    DOVRA_SYSTEM_FUNCTION(shell, finish, DragFinish);
};

const DropFunctions& dropFunctions()
{
    const DropFunctions& functions = loadedOnce<DropFunctions>();
    if (!functions.queryFile || !functions.queryPoint || !functions.finish) throw win32Failure(ERROR_PROC_NOT_FOUND);
    return functions;
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

DroppedFiles::~DroppedFiles()
{
    if (const auto finish = loadedOnce<DropFunctions>().finish) finish(drop_);
}

POINT DroppedFiles::point() const
{
    POINT at{};
    dropFunctions().queryPoint(drop_, &at);
    return at;
}

std::vector<DroppedItem> DroppedFiles::items() const
{
    const auto queryFile = dropFunctions().queryFile;
    const UINT count = queryFile(drop_, 0xFFFFFFFF, nullptr, 0);
    std::vector<DroppedItem> items;
    for (UINT index = 0; index < count; ++index) {
        std::wstring path(queryFile(drop_, index, nullptr, 0) + 1, L'\0');
        path.resize(queryFile(drop_, index, path.data(), static_cast<UINT>(path.size())));
        items.push_back({narrow(path), isFolder(path)});
    }
    return items;
}
