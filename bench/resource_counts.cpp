// Under Wine the counting calls answer 0: there each count is read from where Wine keeps it.
#include "resource_counts.h"

#include <winternl.h>

#include <cstddef>
#include <vector>

#include "win32_failure.h"

namespace {

// Wine's ntdll exports wine_get_version and Windows' own does not, so whether the lookup finds it
// tells the two apart; the function itself is not called.
bool runningUnderWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// SystemHandleInformation (16): one record per open handle of every process.
struct SystemHandleRecord {
    ULONG processId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};

// The array is declared with one element but stands for count of them, laid out one after another,
// so a list is read in place from a larger buffer.
struct SystemHandleList {
    ULONG count;
    SystemHandleRecord records[1];
};

using QuerySystemInformation = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

DWORD countHandlesInSystemList(DWORD processId)
{
    auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) throw win32Failure(GetLastError());
    constexpr ULONG systemHandleInformation = 16;
    constexpr NTSTATUS lengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
    std::vector<char> buffer(1 << 16);
    NTSTATUS status;
    ULONG needed = 0;
    // Handles open and close between calls, so no size is sure to fit: the buffer doubles from
    // 65536 to 131072 bytes and on until the list goes in, and needed is not consulted.
    while ((status = query(systemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
           lengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status < 0) throw win32Failure(RtlNtStatusToDosError(status));

    auto* list = reinterpret_cast<const SystemHandleList*>(buffer.data());
    DWORD count = 0;
    for (ULONG i = 0; i < list->count; ++i)
        if (list->records[i].processId == processId) ++count;
    return count;
}

std::vector<char> readRemote(HANDLE process, const void* address, std::size_t size)
{
    std::vector<char> bytes(size);
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, address, bytes.data(), size, &read)) throw win32Failure(GetLastError());
    bytes.resize(read);
    return bytes;
}

// Wine keeps each process's GDI objects in a table that the process's PEB points to (the field
// Windows names GdiSharedHandleTable): 24-byte entries, the object's type in byte 14 and 0 there
// once the object is deleted (the upper half of the handle is the entry's bytes 12 and 13).
DWORD countWineGdiObjects(HANDLE process)
{
    PROCESS_BASIC_INFORMATION basic = {};
    NTSTATUS status = NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr);
    if (status < 0) throw win32Failure(RtlNtStatusToDosError(status));
    constexpr std::size_t gdiTableOffset = 0x94;
    // The PEB address belongs to the other process, so the field is copied over before use. Offset
    // 0x94 fits the 32-bit PEB and the copy is as wide as a pointer here, so both programs must be
    // 32-bit.
    auto field = readRemote(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + gdiTableOffset,
                            sizeof(void*));
    const void* table = *reinterpret_cast<void* const*>(field.data());
    if (!table) return 0;

    MEMORY_BASIC_INFORMATION region = {};
    if (!VirtualQueryEx(process, table, &region, sizeof region)) throw win32Failure(GetLastError());
    // RegionSize counts from BaseAddress, which is the table's address rounded down to a page, so
    // the part before the table is taken off: a table 0x10 bytes into a region of 0x6000 leaves
    // 0x5FF0 to read.
    std::size_t size = region.RegionSize - (static_cast<const char*>(table) - static_cast<const char*>(region.BaseAddress));
    auto entries = readRemote(process, table, size);
    constexpr std::size_t entrySize = 24;
    constexpr std::size_t typeOffset = 14;
    DWORD count = 0;
    // A tail shorter than an entry is left out: 100 bytes give entries at 0, 24, 48 and 72, and 96
    // + 24 is past the end.
    for (std::size_t at = 0; at + entrySize <= entries.size(); at += entrySize)
        if (entries[at + typeOffset] != 0) ++count;
    return count;
}

struct WindowCount {
    DWORD processId;
    DWORD count;
};

// EnumChildWindows reaches children of children by itself, so adding one per call is enough.
BOOL CALLBACK countChildWindow(HWND, LPARAM param)
{
    ++reinterpret_cast<WindowCount*>(param)->count;
    return TRUE;
}

BOOL CALLBACK countTopLevelWindow(HWND window, LPARAM param)
{
    auto* counting = reinterpret_cast<WindowCount*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == counting->processId) {
        ++counting->count;
        EnumChildWindows(window, countChildWindow, param);
    }
    return TRUE;
}

// EnumWindows returns after the last callback, so a local tally can be passed by address.
DWORD countWindows(DWORD processId)
{
    WindowCount counting{processId, 0};
    EnumWindows(countTopLevelWindow, reinterpret_cast<LPARAM>(&counting));
    return counting.count;
}

}  // namespace

std::string resourceCountsSource()
{
    if (runningUnderWine())
        return "handles from the system handle list, GDI objects from the GDI handle table, USER objects as windows";
    return "GetProcessHandleCount and GetGuiResources";
}

// Both arguments must name the same process: under Wine the handle leads to the GDI table, while
// the id picks out the handles and windows.
ResourceCounts countResources(HANDLE process, DWORD processId)
{
    ResourceCounts counts;
    if (runningUnderWine()) {
        counts.handles = countHandlesInSystemList(processId);
        counts.gdiObjects = countWineGdiObjects(process);
        counts.userObjects = countWindows(processId);
        return counts;
    }
    if (!GetProcessHandleCount(process, &counts.handles)) throw win32Failure(GetLastError());
    counts.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    counts.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    return counts;
}
