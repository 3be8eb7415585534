#include "error_signs.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

bool startsWithNoCase(std::string_view line, std::string_view prefix)
{
    line = withoutIndent(line);
    return line.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

bool holds(std::string_view line, std::string_view words)
{
    return line.find(words) != std::string_view::npos;
}

// Where in a line a sign is read: a join of rows never loses words found anywhere in it.
enum class Anchor { Anywhere, Start, End };

struct ErrorSign {
    Anchor anchor;
    bool (*shows)(std::string_view line);
};

// pilot-xfer goes on past a file that failed and still ends with status 0; these lines tell of it.
// None of its lines for a database skipped, unchanged, excluded or unsaved matches a row, nor a
// summary of 0 files failed. A wording a user reports from another build is one more row.
constexpr ErrorSign errorSigns[] = {
    // 0.12's install: "   ERROR: Unable to open '<path>'!", "   ERROR: Insufficient space to install
    // this file on your ...", in any letter case.
    {Anchor::Start, [](std::string_view line) { return startsWithNoCase(line, "ERROR"); }},
    // 0.12's install when the library refuses a file: "   ERROR: pi_file_install failed (...)".
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "pi_file_install failed"); }},
    // A database that could not be backed up ("   [-][fail][crid] Failed, unable to retrieve 'Name'
    // from the ..."), deleted ("Deleting 'Name'... Failed, unable to delete database") or fetched
    // ("Failed, unable to create file.", "Failed, unable to fetch database from the ...").
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "Failed, unable to"); }},
    // A fetch of a database that is not there: "   Unable to locate app/database 'Name', fetch skipped."
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "fetch skipped"); }},
    // A file that Restore or Merge could not take: "Restoring <path>... failed.", "Merging <path>... failed."
    {Anchor::End, [](std::string_view line) { return trimmedRight(line).ends_with("... failed."); }},
    // Restore and Merge without the install's prefix: "Unable to open '<path>'!"
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "Unable to open '"); }},
    // Restore without the install's prefix: "Insufficient space to install this file on your ..."
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "Insufficient space"); }},
    // A cancel on the organizer during an install: "   CANCEL: Exiting on cancel, some files were not
    // installed".
    {Anchor::Start, [](std::string_view line) { return startsWithNoCase(line, "CANCEL:"); }},
    // A cancel during a backup: "Exiting on cancel, all data was not backed up".
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "Exiting on cancel"); }},
    // A backup whose line broke: "Connection broken - Exiting. All data was not backed up".
    {Anchor::Anywhere, [](std::string_view line) { return holds(line, "Connection broken"); }},
    // The summary at the end of a backup: "   RAM backup complete. 12 files backed up, 0 skipped,
    // 2 files failed." ("1 file failed." for one).
    {Anchor::Anywhere, countsFailedFiles},
};

bool showsSign(std::string_view text, bool (*anchored)(Anchor))
{
    return std::any_of(std::begin(errorSigns), std::end(errorSigns),
                       [&](const ErrorSign& sign) { return anchored(sign.anchor) && sign.shows(text); });
}

}  // namespace

std::string_view trimmedRight(std::string_view line)
{
    const std::size_t last = line.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

// pilot-xfer indents most of its lines by three blanks.
std::string_view withoutIndent(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

bool countsFailedFiles(std::string_view line)
{
    for (std::string_view tail : {std::string_view(" files failed."), std::string_view(" file failed.")}) {
        for (std::size_t at = line.find(tail); at != std::string_view::npos; at = line.find(tail, at + 1)) {
            std::size_t first = at;
            while (first > 0 && std::isdigit(static_cast<unsigned char>(line[first - 1]))) --first;
            const std::string_view digits = line.substr(first, at - first);
            if (digits.find_first_not_of('0') != std::string_view::npos) return true;
        }
    }
    return false;
}

bool showsError(std::string_view line)
{
    return showsSign(line, [](Anchor) { return true; });
}

bool startsError(std::string_view text)
{
    return showsSign(text, [](Anchor anchor) { return anchor == Anchor::Start; });
}

bool endsError(std::string_view text)
{
    return showsSign(text, [](Anchor anchor) { return anchor == Anchor::End; });
}
