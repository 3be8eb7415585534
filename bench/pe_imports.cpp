// Read from the file's bytes, not loaded: every offset is checked against the file's size.
#include "pe_imports.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "failure.h"
#include "newer_functions.h"
#include "system_dlls.h"

namespace {

Failure notAnImage(const std::string& path)
{
    return Failure(ERROR_BAD_EXE_FORMAT, path + " is not a readable PE image");
}

// Binary mode keeps Windows from translating line ends or stopping at a Ctrl-Z byte, either of
// which would shift or cut the offsets.
std::vector<char> readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure(ERROR_FILE_NOT_FOUND, "cannot open " + path);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The test is in two halves because the subtraction is unsigned and would wrap for an offset past
// the end. In a 100-byte file a DWORD at 96 passes, while one at 98 has only 2 bytes left and
// raises Failure. The reference points into the image's own bytes, so it lasts only as long as
// they do.
template <typename T>
const T& at(const std::vector<char>& image, std::size_t offset, const std::string& path)
{
    if (offset > image.size() || image.size() - offset < sizeof(T)) throw notAnImage(path);
    return *reinterpret_cast<const T*>(image.data() + offset);
}

class Image {
public:
    explicit Image(const std::string& path) : path_(path), bytes_(readWhole(path))
    {
        const auto& dos = at<IMAGE_DOS_HEADER>(bytes_, 0, path_);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw notAnImage(path_);
        // A negative e_lfanew becomes a huge offset here, which the next check refuses.
        headers_ = static_cast<std::size_t>(dos.e_lfanew);
        if (at<IMAGE_NT_HEADERS32>(bytes_, headers_, path_).Signature != IMAGE_NT_SIGNATURE) throw notAnImage(path_);
    }

    // The constructor has already read this header whole, and the bytes do not change afterwards.
    const IMAGE_NT_HEADERS32& headers() const { return at<IMAGE_NT_HEADERS32>(bytes_, headers_, path_); }

    // The file offset of a relative virtual address, through the section that holds it.
    std::size_t offsetOf(DWORD rva) const
    {
        const auto& file = headers().FileHeader;
        // The section table follows the optional header, whose length is taken from the file
        // rather than from the struct.
        std::size_t sections = headers_ + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + file.SizeOfOptionalHeader;
        for (WORD i = 0; i < file.NumberOfSections; ++i) {
            const auto& section = at<IMAGE_SECTION_HEADER>(bytes_, sections + i * sizeof(IMAGE_SECTION_HEADER), path_);
            // With a section at address 0x1000, 0x200 raw bytes long and stored at 0x400, address
            // 0x1010 gives offset 0x410. Address 0x1200 is already outside it. The raw size is the
            // bound because only those bytes are present in the file.
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        throw notAnImage(path_);
    }

    std::string textAt(DWORD rva) const
    {
        std::size_t offset = offsetOf(rva);
        const char* begin = bytes_.data() + offset;
        const void* end = std::memchr(begin, 0, bytes_.size() - offset);
        if (!end) throw notAnImage(path_);
        return std::string(begin, static_cast<const char*>(end));
    }

    const IMAGE_IMPORT_DESCRIPTOR& importAt(std::size_t offset) const
    {
        return at<IMAGE_IMPORT_DESCRIPTOR>(bytes_, offset, path_);
    }

    DWORD dwordAt(DWORD rva) const { return at<DWORD>(bytes_, offsetOf(rva), path_); }

    // Each import descriptor in turn, until the empty one that ends the directory.
    template <typename Visit>
    void forEachImport(Visit visit) const
    {
        const auto& directory = headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // An image without an import directory has no imports, which is not a failure.
        if (directory.VirtualAddress == 0) return;
        // The address is translated once, and from there the walk steps through file offsets. The
        // directory's stated size is not consulted, so a list without its empty end runs on until
        // a read fails the size check.
        for (std::size_t offset = offsetOf(directory.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto& descriptor = importAt(offset);
            if (descriptor.Name == 0) return;
            visit(descriptor);
        }
    }

private:
    std::string path_;
    std::vector<char> bytes_;
    std::size_t headers_ = 0;
};

std::string lowerCase(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> importedDlls(const std::string& path)
{
    const Image image(path);
    std::vector<std::string> names;
    image.forEachImport(
        [&](const IMAGE_IMPORT_DESCRIPTOR& descriptor) { names.push_back(image.textAt(descriptor.Name)); });
    return names;
}

// A name's entry in a lookup table holds the address of its hint (two bytes) and then the name;
// the high bit marks an import by number.
std::vector<Import> importedFunctions(const std::string& path)
{
    const Image image(path);
    std::vector<Import> imports;
    image.forEachImport([&](const IMAGE_IMPORT_DESCRIPTOR& descriptor) {
        const std::string dll = image.textAt(descriptor.Name);
        // Some linkers leave OriginalFirstThunk zero. In a file on disk, FirstThunk's table holds
        // the same entries, since the loader has not yet overwritten them with addresses.
        DWORD table = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
        for (;; table += sizeof(DWORD)) {
            // Here the table is walked by address, so each entry is translated anew.
            const DWORD entry = image.dwordAt(table);
            if (entry == 0) break;
            // Entry 0x80000010 is import number 16 and gets an empty name; entry 0x2040 has its
            // hint there and its name at 0x2042.
            imports.push_back({dll, (entry & IMAGE_ORDINAL_FLAG32) ? std::string() : image.textAt(entry + 2)});
        }
    });
    return imports;
}

bool isSystemDll(const std::string& name)
{
    // Only the name is lowered, so an entry in systemDlls has to be in lower case to match.
    std::string lower = lowerCase(name);
    return std::any_of(std::begin(systemDlls), std::end(systemDlls), [&](const char* dll) { return lower == dll; });
}

std::vector<std::string> windows7Faults(const std::string& path)
{
    std::vector<std::string> faults;
    for (const std::string& dll : importedDlls(path))
        if (!isSystemDll(dll))
            faults.push_back("imports " + lowerCase(dll) + ", which is not one of the system's own DLLs");
    for (const Import& import : importedFunctions(path)) {
        // Compared by function name alone, case included, whichever DLL it comes from.
        const bool newer = std::any_of(std::begin(newerFunctions), std::end(newerFunctions),
                                       [&](const char* name) { return import.function == name; });
        if (newer)
            faults.push_back("imports " + import.function + " from " + lowerCase(import.dll) +
                             ", which Windows 7 lacks");
    }
    return faults;
}
