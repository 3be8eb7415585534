#include "dropped_files.h"

#include <cstring>
#include <string>

#include "code_page.h"
#include "system_library.h"

namespace {

// Null when shell32 cannot be loaded.
struct DropFunctions {
    HMODULE shell = loadSystemLibrary("shell32.dll");
    DOVRA_SYSTEM_FUNCTION(shell, finish, DragFinish);
};

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The block's bytes as the system knows its size; GlobalSize and GlobalLock refuse a handle that
// is no memory block of this process.
std::optional<DropBlock> blockOf(HDROP drop)
{
    const SIZE_T size = GlobalSize(drop);
    if (size == 0) return std::nullopt;
    const void* memory = GlobalLock(drop);
    if (!memory) return std::nullopt;
    const std::string bytes(static_cast<const char*>(memory), size);
    GlobalUnlock(drop);
    return readDropBlock(bytes);
}

std::wstring pathOf(const std::string& name, bool wide)
{
    if (!wide) return widen(fromCodePage(CP_ACP, name));
    std::wstring path(name.size() / sizeof(wchar_t), L'\0');
    std::memcpy(path.data(), name.data(), path.size() * sizeof(wchar_t));
    return path;
}

}  // namespace

DroppedFiles::DroppedFiles(HDROP drop) : drop_(drop), block_(blockOf(drop)) {}

DroppedFiles::~DroppedFiles()
{
    if (!block_) return;
    if (const auto finish = loadedOnce<DropFunctions>().finish) finish(drop_);
}

POINT DroppedFiles::point() const
{
    if (!block_) return {};
    return {block_->x, block_->y};
}

std::vector<DroppedItem> DroppedFiles::items() const
{
    std::vector<DroppedItem> items;
    if (!block_) return items;
    for (const std::string& name : block_->names) {
        const std::wstring path = pathOf(name, block_->wide);
        items.push_back({narrow(path), isFolder(path)});
    }
    return items;
}
