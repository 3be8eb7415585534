#include "dropped_files.h"

#include <string>

#include "code_page.h"
#include "system_library.h"
#include "win32_failure.h"

namespace {

struct DropFunctions {
    decltype(&DragQueryFileW) queryFile;
    decltype(&DragQueryPoint) queryPoint;
    decltype(&DragFinish) finish;
};

// Null members when shell32 cannot be loaded.
const DropFunctions& loaded()
{
    static const DropFunctions functions = [] {
        const HMODULE shell = loadSystemLibrary("shell32.dll");
        return DropFunctions{systemFunction<decltype(&DragQueryFileW)>(shell, "DragQueryFileW"),
                             systemFunction<decltype(&DragQueryPoint)>(shell, "DragQueryPoint"),
                             systemFunction<decltype(&DragFinish)>(shell, "DragFinish")};
    }();
    return functions;
}

const DropFunctions& dropFunctions()
{
    const DropFunctions& functions = loaded();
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
    if (const auto finish = loaded().finish) finish(drop_);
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
