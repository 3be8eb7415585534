// Reads the log of the stand-in pilot-xfer (tests/wine/stand_in/pilot_xfer.cpp describes a record).
#pragma once

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_path.h"

// What one run of the stand-in was given.
struct StandInRecord {
    std::string pilotRate;         // PILOTRATE's value, empty when it was not set
    std::string arguments;         // the command line after the program name, as received
    std::string currentDirectory;

    bool operator==(const StandInRecord&) const = default;
};

// For test failure messages.
inline void PrintTo(const StandInRecord& record, std::ostream* out)
{
    *out << "{PILOTRATE \"" << record.pilotRate << "\", arguments \"" << record.arguments << "\", in \""
         << record.currentDirectory << "\"}";
}

inline std::string unescapeStandInField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) throw std::runtime_error("stand-in field ends in a lone backslash: " + field);
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: throw std::runtime_error("unknown escape in stand-in field: " + field);
        }
    }
    return out;
}

// One record per LF-ended line; a line that is not three TAB-separated fields is an error.
inline std::vector<StandInRecord> parseStandInLog(const std::string& text)
{
    std::vector<StandInRecord> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) throw std::runtime_error("stand-in record without its LF: " + text.substr(start));
        const std::string line = text.substr(start, end - start);
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
            throw std::runtime_error("stand-in record is not three fields: " + line);
        records.push_back({unescapeStandInField(line.substr(0, first)),
                           unescapeStandInField(line.substr(first + 1, second - first - 1)),
                           unescapeStandInField(line.substr(second + 1))});
        start = end + 1;
    }
    return records;
}

// No log yet means no run yet: no records.
inline std::vector<StandInRecord> readStandInLog(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? parseStandInLog(text.str()) : std::vector<StandInRecord>{};
}

#ifdef DOVRA_STAND_IN_DIR
// The folder that holds pilot-xfer.exe, as a Windows path.
inline std::string standInFolder()
{
    return windows_path(DOVRA_STAND_IN_DIR);
}
#endif
