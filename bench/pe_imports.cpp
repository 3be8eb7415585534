// Read from the file's bytes, not loaded: every offset is checked against the file's size.
#include "pe_imports.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "failure.h"
#include "system_dlls.h"

namespace {

Failure notAnImage(const std::string& path)
{
    return Failure(ERROR_BAD_EXE_FORMAT, path + " is not a readable PE image");
}

std::vector<char> readWhole(const std::string& path)
{
    // Text mode would turn CR LF into LF on Windows and shift the offsets that follow.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure(ERROR_FILE_NOT_FOUND, "cannot open " + path);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first test keeps the subtraction from wrapping: with 100 bytes and offset 120, `size -
// offset` would be a huge unsigned number. The reference points into `image`, so it is valid only
// while that vector lives unchanged.
template <typename T>
const T& at(const std::vector<char>& image, std::size_t offset, const std::string& path)
{
    if (offset > image.size() || image.size() - offset < sizeof(T)) throw notAnImage(path);
    return *reinterpret_cast<const T*>(image.data() + offset);
}

// Once constructed, an Image has a DOS header and an NT header with the right signatures, and
// `headers_` is the offset of the latter. The references it hands out point into `bytes_` and must
// not outlive it.
class Image {
public:
    explicit Image(const std::string& path) : path_(path), bytes_(readWhole(path))
    {
        const auto& dos = at<IMAGE_DOS_HEADER>(bytes_, 0, path_);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw notAnImage(path_);
        // `e_lfanew` is signed. A negative value becomes a huge offset here, which `at` refuses on
        // the next line.
        headers_ = static_cast<std::size_t>(dos.e_lfanew);
        if (at<IMAGE_NT_HEADERS32>(bytes_, headers_, path_).Signature != IMAGE_NT_SIGNATURE) throw notAnImage(path_);
    }

    const IMAGE_NT_HEADERS32& headers() const { return at<IMAGE_NT_HEADERS32>(bytes_, headers_, path_); }

    // The file offset of a relative virtual address, through the section that holds it.
    std::size_t offsetOf(DWORD rva) const
    {
        const auto& file = headers().FileHeader;
        // The section table follows the optional header, whose size the file states itself. The
        // signature and file header take 24 bytes, so with an optional header of 224 bytes the
        // table begins 248 bytes after `headers_`.
        std::size_t sections = headers_ + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + file.SizeOfOptionalHeader;
        for (WORD i = 0; i < file.NumberOfSections; ++i) {
            const auto& section = at<IMAGE_SECTION_HEADER>(bytes_, sections + i * sizeof(IMAGE_SECTION_HEADER), path_);
            // For a section at address 0x5000 with its data at file offset 0x3400, the address
            // 0x5010 gives 0x3410. SizeOfRawData is the bound because the part of a section beyond
            // it has no bytes in the file.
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

private:
    std::string path_;
    std::vector<char> bytes_;
    std::size_t headers_ = 0;
};

// The character goes in as unsigned char, because `tolower` is undefined for negative values,
// which a plain char can hold.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> importedDlls(const std::string& path)
{
    Image image(path);
    const auto& directory = image.headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    // An address of 0 means the image has no import directory, which is no error: the list is
    // empty.
    if (directory.VirtualAddress == 0) return names;
    std::size_t offset = image.offsetOf(directory.VirtualAddress);
    // The table carries no count; it ends at a descriptor whose Name is 0. If that entry is
    // missing, the loop runs on until importAt reaches the end of the bytes or textAt finds no
    // section for a name, and a Failure is raised. Names keep the order of the file.
    for (;; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto& descriptor = image.importAt(offset);
        if (descriptor.Name == 0) return names;
        names.push_back(image.textAt(descriptor.Name));
    }
}

// Only the given name is lowered, so entries of `systemDlls` must be in lower case to match. The
// whole name is compared: `kernel32` without its extension does not equal `kernel32.dll`.
bool isSystemDll(const std::string& name)
{
    std::string lower = lowerCase(name);
    return std::any_of(std::begin(systemDlls), std::end(systemDlls), [&](const char* dll) { return lower == dll; });
}
