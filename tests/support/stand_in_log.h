// Reads the log of the stand-in pilot-xfer (pilot_xfer_stand_in.cpp describes a record).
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
    std::vector<std::string> argv;  // the arguments after the program name, as the C runtime split them

    bool operator==(const StandInRecord&) const = default;
};

// For test failure messages.
inline void PrintTo(const StandInRecord& record, std::ostream* out)
{
    *out << "{PILOTRATE \"" << record.pilotRate << "\", arguments \"" << record.arguments << "\", in \""
         << record.currentDirectory << "\", argv";
    for (const auto& argument : record.argv) *out << " [" << argument << "]";
    *out << "}";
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

inline std::vector<std::string> splitAtTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(unescapeStandInField(line.substr(start, tab - start)));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// One record per LF-ended line; a line of fewer than three TAB-separated fields is an error.
inline std::vector<StandInRecord> parseStandInLog(const std::string& text)
{
    std::vector<StandInRecord> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) throw std::runtime_error("stand-in record without its LF: " + text.substr(start));
        const std::string line = text.substr(start, end - start);
        std::vector<std::string> fields = splitAtTabs(line);
        if (fields.size() < 3) throw std::runtime_error("stand-in record of fewer than three fields: " + line);
        records.push_back({fields[0], fields[1], fields[2], std::vector<std::string>(fields.begin() + 3, fields.end())});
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
