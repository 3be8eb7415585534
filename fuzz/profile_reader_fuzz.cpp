// Fuzzes the profile reader: any bytes as the profile Open Profile loads, then a save and a reload
// of what was loaded.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "rigs.h"
#include "messages.h"
#include "profiles.h"

namespace {

constexpr const char* profilePath = "fuzz.pxf";

class MemoryProfileStore : public ProfileStore {
public:
    std::vector<std::string> read(const std::string& path) override
    {
        auto file = files.find(path);
        if (file == files.end()) throw Failure(53, "File not found");
        std::size_t position = 0;
        const std::string bytes = readProfileBytes([&](char* buffer, std::size_t size) {
            const std::size_t got = file->second.copy(buffer, size, position);
            position += got;
            return got;
        });
        return profileLines(bytes, [](const std::string& line) { return line; });
    }
    void write(const std::string& path, const std::string& content) override
    {
        refuseStartAsMark(content);
        files[path] = content;
    }

    std::map<std::string, std::string> files;
};

// Every load and save goes to the one profile the dialog confirms.
struct ProfileRig : ProfileRigOf<AbortsTheRun> {
    explicit ProfileRig(ProfileStore& store) : ProfileRigOf(store) { dialog.confirms(profilePath); }
};

int selectedCount(const FormFields& fields, OptionGroup group)
{
    int count = 0;
    for (int i = 0; i < optionCount(group); ++i) count += fields.selected(group, i) ? 1 : 0;
    return count;
}

// Whatever a profile held, the window is left in a state it can show.
void checkShowable(const FormFields& fields, const char* when)
{
    for (auto group : {OptionGroup::COMR, OptionGroup::SPEED})
        if (selectedCount(fields, group) != 1) fuzzFault(std::string(when) + ": an option group lost its selection");
    for (auto box : {CheckBox::ROM, CheckBox::EXCLUDE}) {
        int16_t state = fields.state(box);
        if (state < 0 || state > 2) fuzzFault(std::string(when) + ": a check box holds " + std::to_string(state));
    }
}

// The texts a profile must carry back unchanged: no line break, no comma, no leading quote and no
// blanks at either end.
bool carriedBack(const std::string& text)
{
    return text.find_first_of("\r\n,") == std::string::npos && (text.empty() || (text.front() != '"' &&
           text.front() != ' ' && text.back() != ' '));
}

bool startsAsMark(const std::string& text)
{
    try {
        refuseStartAsMark(text);
        return false;
    } catch (const LineNotHeld&) {
        return true;
    }
}

bool holdsLineBreak(const FormFields& fields)
{
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME})
        if (fields.text(field).find_first_of("\r\n") != std::string::npos) return true;
    return false;
}

void checkSameValues(const FormFields& saved, const FormFields& loaded)
{
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME})
        if (carriedBack(saved.text(field)) && saved.text(field) != loaded.text(field))
            fuzzFault("a text did not come back: \"" + saved.text(field) + "\" became \"" + loaded.text(field) + "\"");
    for (auto group : {OptionGroup::COMR, OptionGroup::SPEED})
        for (int i = 0; i < optionCount(group); ++i)
            if (saved.selected(group, i) != loaded.selected(group, i)) fuzzFault("a selection did not come back");
    for (auto box : {CheckBox::ROM, CheckBox::EXCLUDE})
        if (saved.state(box) != loaded.state(box)) fuzzFault("a check box state did not come back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryProfileStore store;
    store.files[profilePath] = std::string(reinterpret_cast<const char*>(data), size);

    ProfileRig first(store);
    Open_Click(first.form);
    // Only a file past the size limit can be told about: it is no profile.
    if (!first.msgBox.shown.empty() && size <= profileByteLimit) fuzzFault("loading showed a message");
    checkShowable(first.fields, "after loading");

    Save_Click(first.form);
    if (first.msgBox.shown.size() != 1) fuzzFault("saving did not end with one message");
    // A lone CR inside a line loads into its text; saving it would split the line. A first text that
    // starts as a byte-order mark would be read back as another encoding.
    if (holdsLineBreak(first.fields) || startsAsMark(first.fields.text(TextField::BDIR))) {
        if (first.msgBox.shown[0].rfind(text::profileNotSaved, 0) != 0) fuzzFault("a line break was saved");
        return 0;
    }
    if (first.msgBox.shown[0] != text::profileSaved) fuzzFault("saving did not end with its one message");

    ProfileRig second(store);
    Open_Click(second.form);
    checkShowable(second.fields, "after reloading");
    checkSameValues(first.fields, second.fields);
    return 0;
}
