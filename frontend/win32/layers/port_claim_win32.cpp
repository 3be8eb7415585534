#include "port_claim_win32.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "code_page.h"
#include "win32_failure.h"

struct PortRecord {
    LONG held;
    char operation[60];  // the caption, UTF-8, ended by a zero byte
};

namespace {

// A Dovra window holds the lock for the few microseconds of a record's read or write; a lock not
// given back in this long is held by another program, and the window thread does not wait for it.
constexpr DWORD lockGlanceMs = 50;

// Holds the lock for as long as it lives, when it could be had within the glance. An abandoned lock,
// of a window killed while it held it, is taken over with the record as that window left it: a claim
// is written whole or not at all.
class Locked {
public:
    explicit Locked(HANDLE lock) : lock_(lock)
    {
        const DWORD waited = WaitForSingleObject(lock_, lockGlanceMs);
        if (waited == WAIT_FAILED) throw win32Failure(GetLastError());
        held_ = waited != WAIT_TIMEOUT;
    }
    ~Locked()
    {
        if (held_) ReleaseMutex(lock_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    bool held() const { return held_; }

private:
    HANDLE lock_;
    bool held_ = false;
};

Claim opened(HANDLE handle)
{
    if (!handle) throw win32Failure(GetLastError());
    return Claim(handle);
}

void shareHandle(HANDLE handle, HANDLE process)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

}  // namespace

std::variant<PortClaimWin32, PortHolder> PortClaimWin32::take(int port, const std::string& operation)
{
    const std::wstring name = L"Local\\Dovra-port-COM" + widen(std::to_string(port));
    Claim lock = opened(CreateMutexW(nullptr, FALSE, name.c_str()));
    const Locked locked(lock.get());
    if (!locked.held()) return PortHolder{};
    Claim mapping = opened(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(PortRecord), (name + L"-record").c_str()));
    auto* record = static_cast<PortRecord*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(PortRecord)));
    if (!record) throw win32Failure(GetLastError());
    if (record->held) {
        std::string holder(record->operation, strnlen(record->operation, sizeof record->operation));
        UnmapViewOfFile(record);
        return PortHolder{std::move(holder)};
    }
    std::memset(record->operation, 0, sizeof record->operation);
    std::memcpy(record->operation, operation.data(), std::min(operation.size(), sizeof record->operation - 1));
    record->held = 1;
    return PortClaimWin32(std::move(lock), std::move(mapping), record);
}

PortClaimWin32::PortClaimWin32(Claim lock, Claim mapping, PortRecord* record)
    : lock_(std::move(lock)), mapping_(std::move(mapping)), record_(record)
{
}

PortClaimWin32::PortClaimWin32(PortClaimWin32&& other) noexcept
    : lock_(std::move(other.lock_)), mapping_(std::move(other.mapping_)), record_(std::exchange(other.record_, nullptr))
{
}

// A lock that cannot be had within the glance leaves the record as it is: the port then stays claimed until
// every process that has the record open has ended, which is the safe side, and the window thread
// does not wait for whoever holds the lock.
PortClaimWin32::~PortClaimWin32()
{
    if (!record_) return;
    try {
        const Locked locked(lock_.get());
        if (locked.held()) record_->held = 0;
    } catch (const Failure&) {
    }
    UnmapViewOfFile(record_);
}

void PortClaimWin32::shareWith(HANDLE process) const
{
    shareHandle(lock_.get(), process);
    shareHandle(mapping_.get(), process);
}
