// The command file of one transfer on Win32: the name it gets, the claim on that name, its writing and its deletion.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "file_handle.h"

// A file or folder whatever path reaches it: a symbolic link, a drive letter mapped onto its folder
// and an 8.3 short name all lead to the same volume and index.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Every command file lives in the current directory. "p$xfer~.bat" goes to one interpreter at a
// time across every instance of the program in that folder, however each spells the folder; a
// transfer that finds it claimed takes the first numbered name ("p$xfer~.2.bat", ...) that is free.
// A name is claimed with a named object made from the folder's identity and the file's name, held
// by the instance that wrote the file and by the interpreter it hands a copy to, so a killed
// instance's claim lasts exactly as long as its interpreter runs.
//
// What has the name is written only when it is a plain file of that folder: a symbolic link or
// another reparse point, or a file with more than one name, is left as it is and the next name
// taken. A numbered file that no claim holds is a killed instance's leftover and goes at the next
// write in its folder, so a folder never holds more command files than ever ran at once.
class CommandFileWin32 {
public:
    // Writes the text in the OEM code page, the one a new console's cmd reads a batch file in, and
    // closes the file. Raises CommandFileFailure with the name
    // last tried and the folder when no file can be written; a file not written whole is not left.
    static CommandFileWin32 write(const std::string& content);

    CommandFileWin32(CommandFileWin32&&) = default;
    CommandFileWin32& operator=(CommandFileWin32&&) = default;
    // Gives up this instance's claim; the file stays.
    ~CommandFileWin32() = default;

    // The plain file that has the name now, for the program it was handed to, which deletes it in
    // the writer's place: the claim stays with whoever holds a copy of it. Nothing when the name
    // has no file, or one that is a link or has several names.
    static std::optional<CommandFileWin32> asFound(const std::string& name);

    // As written, relative to the current directory of the time, and as given to the interpreter.
    const std::string& name() const { return name_; }

    // The interpreter holds a copy of the claim until it ends, even if this program ends first.
    void shareClaimWith(HANDLE process) const;

    // Deletes the file through a handle that follows no link, and only while it is still the file
    // written: whatever has taken its name since is not touched. Raises when it cannot be deleted.
    void remove() const;

private:
    CommandFileWin32(std::string name, std::wstring fullPath, FileIdentity identity, Claim claim);

    std::string name_;
    std::wstring fullPath_;  // what is deleted, wherever the current directory has gone since
    FileIdentity identity_;
    Claim claim_;
};
