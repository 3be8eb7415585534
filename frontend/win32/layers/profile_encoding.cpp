// A profile's texts in the ANSI code page and back; the fuzz targets build it against a model of
// the code pages.
#include "profile_encoding.h"

#include "code_page.h"
#include "profile_store.h"

std::string ansiProfile(const std::string& content)
{
    std::string bytes;
    int line = 1;
    for (std::size_t start = 0; start < content.size(); ++line) {
        const std::size_t lineEnd = content.find('\n', start);
        const std::size_t next = lineEnd == std::string::npos ? content.size() : lineEnd + 1;
        const auto converted = toCodePage(CP_ACP, content.substr(start, next - start));
        if (!converted) throw LineNotHeld(line);
        bytes += *converted;
        start = next;
    }
    refuseStartAsMark(bytes);
    return bytes;
}

std::vector<std::string> profileFromBytes(const std::string& bytes)
{
    return profileLines(bytes, [](const std::string& line) { return fromCodePage(CP_ACP, line); });
}
