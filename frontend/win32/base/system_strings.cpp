#include "system_strings.h"

#include "win32_failure.h"

namespace {

// Calls `query(buffer, size)` until the answer fits: it returns the length without the NUL when
// it did, or the size needed (with the NUL) when it did not, or 0 on failure.
template <typename Query>
std::wstring sizedAnswer(Query query)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = query(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            const DWORD error = GetLastError();
            if (error != ERROR_SUCCESS) throw win32Failure(error);
            return {};
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

}  // namespace

std::wstring fullPath(const std::wstring& path)
{
    return sizedAnswer([&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(path.c_str(), size, buffer, nullptr); });
}

std::wstring currentDirectory()
{
    return sizedAnswer([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
}

std::wstring finalPath(HANDLE file)
{
    return sizedAnswer([&](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
}

void setCurrentDirectory(const std::wstring& folder)
{
    if (!SetCurrentDirectoryW(folder.c_str())) throw win32Failure(GetLastError());
}

std::optional<std::wstring> environmentVariable(const std::wstring& name)
{
    try {
        return sizedAnswer(
            [&](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(name.c_str(), buffer, size); });
    } catch (const Failure& failure) {
        if (failure.number() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        throw;
    }
}
