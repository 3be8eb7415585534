// The ten transfer operations: checks, the command file for pilot-xfer, its start and activation.
#include "transfers.h"

#include <string>
#include <string_view>

#include "field_rules.h"
#include "messages.h"
#include "port_check.h"

namespace {

// What tells one transfer from another.
struct Operation {
    bool excludes;           // makes the exclude check and writes the exclude argument
    const char* fieldKey;    // nullptr: no field check and nothing after the flag
    TextField field;
    const char* refusal;     // shown when the field check fails
    const char* flag;
    const char* romFlag;     // the flag instead when ROM is ticked; nullptr: ROM plays no part
};

constexpr Operation backupOperation{true, "BDIR", TextField::BDIR, text::needBackupDirectory, " -b ", nullptr};
constexpr Operation restoreOperation{false, "BDIR", TextField::BDIR, text::needRestoreDirectory, " -r ", nullptr};
constexpr Operation updateOperation{true, "BDIR", TextField::BDIR, text::needUpdateDirectory, " -u ", nullptr};
constexpr Operation syncOperation{true, "BDIR", TextField::BDIR, text::needSyncDirectory, " -s ", nullptr};
constexpr Operation fetchOperation{false, "DBNAME", TextField::DBNAME, text::needFetchDatabase, " -f ", nullptr};
constexpr Operation mergeOperation{false, "FNAME", TextField::FNAME, text::needMergeFiles, " -m ", nullptr};
constexpr Operation installOperation{false, "FNAME", TextField::FNAME, text::needInstallFiles, " -i ", nullptr};
constexpr Operation deleteOperation{false, "DBNAME", TextField::DBNAME, text::needDeleteDatabase, " -d ", nullptr};
constexpr Operation listOperation{false, nullptr, TextField::BDIR, nullptr, " -l ", " -L "};
constexpr Operation purgeOperation{false, nullptr, TextField::BDIR, nullptr, " -P ", nullptr};

// Each check that refuses has shown its one message; the later ones do not run.
bool checksPass(Form& form, const Operation& operation)
{
    if (operation.excludes && std::stol(getexclude(form.fields, form.msgBox, 0)) == 0) return false;
    if (!chkcom(form)) return false;
    if (!operation.fieldKey) return true;
    std::string key = operation.fieldKey;
    if (checkvars(form.fields, key)) return true;
    form.msgBox.show(operation.refusal);
    return false;
}

std::string flagOf(const FormFields& fields, const Operation& operation)
{
    if (operation.romFlag && fields.state(CheckBox::ROM) == 1) return operation.romFlag;
    return operation.flag;
}

std::string commandFileContent(Form& form, const Operation& operation)
{
    const std::string speedLine = "set PILOTRATE=" + std::to_string(getspeed(form.fields)) + "\r\n";
    const std::string flag = flagOf(form.fields, operation);
    std::string command = "pilot-xfer -p COM" + std::to_string(getcom(form.fields));
    if (operation.excludes) command += getexclude(form.fields, form.msgBox, 1);
    command += flag;
    if (operation.fieldKey) command += form.fields.text(operation.field);
    return speedLine + escapeForCmd(command) + "\r\n";
}

// The file is released whatever happens once it exists, so that no failure leaves it behind; the
// failure itself goes on to the caller.
void runCommandFile(Form& form, const std::string& content)
{
    const std::string path = form.shell.writeCommandFile(content);
    TaskId task = 0;
    try {
        task = form.shell.start(path);
        if (task == 0)
            form.msgBox.show(text::cannotCreateShell);
        else
            form.shell.activate(task);
    } catch (...) {
        form.shell.release(path, task);
        throw;
    }
    form.shell.release(path, task);
}

void transfer(Form& form, const Operation& operation)
{
    if (checksPass(form, operation)) runCommandFile(form, commandFileContent(form, operation));
}

// These end or cut a line for cmd before it looks at anything else.
bool breaksLine(char c)
{
    return c == '\r' || c == '\n' || c == '\0' || c == '\x1a';
}

bool isCmdOperator(char c)
{
    return c == '&' || c == '|' || c == '<' || c == '>' || c == '^';
}

// A name cmd expands as a plain environment variable. A colon would make it a substring or
// replacement, which can manufacture quotes and operators; a quote would shift the quote state
// when the undefined variable expands to nothing; a digit, * or ~ first makes a batch argument.
bool isPlainVariableName(std::string_view name)
{
    if (name.empty()) return false;
    const char first = name.front();
    if ((first >= '0' && first <= '9') || first == '*' || first == '~') return false;
    return name.find_first_of(":\"&|<>^") == std::string_view::npos;
}

// Copies what cmd's percent expansion reads from the percent sign at `at`, and returns the index
// after it. cmd expands before it splits the line, so the expansion must not be able to change
// anything it then splits on.
std::size_t copyPercent(std::string_view line, std::size_t at, std::string& out)
{
    const std::size_t close = line.find('%', at + 1);
    const bool typedLiteral = close == at + 1;
    if (close != std::string_view::npos &&
        (typedLiteral || isPlainVariableName(line.substr(at + 1, close - at - 1)))) {
        out.append(line.substr(at, close - at + 1));
        return close + 1;
    }
    out += "%%";
    return at + 1;
}

}  // namespace

std::string escapeForCmd(const std::string& line)
{
    std::string unbroken = line;
    for (char& c : unbroken)
        if (breaksLine(c)) c = ' ';

    std::string escaped;
    bool quoted = false;
    for (std::size_t i = 0; i < unbroken.size();) {
        const char c = unbroken[i];
        if (c == '%') {
            i = copyPercent(unbroken, i, escaped);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isCmdOperator(c))
            escaped += '^';
        escaped += c;
        ++i;
    }
    return escaped;
}

void Backup_Click(Form& form, int16_t) { transfer(form, backupOperation); }
void Restore_Click(Form& form, int16_t) { transfer(form, restoreOperation); }
void Update_Click(Form& form, int16_t) { transfer(form, updateOperation); }
void Sync_Click(Form& form, int16_t) { transfer(form, syncOperation); }
void Fetch_Click(Form& form, int16_t) { transfer(form, fetchOperation); }
void Merge_Click(Form& form, int16_t) { transfer(form, mergeOperation); }
void Install_Click(Form& form, int16_t) { transfer(form, installOperation); }
void Delete_Click(Form& form, int16_t) { transfer(form, deleteOperation); }
void List_Click(Form& form, int16_t) { transfer(form, listOperation); }
void Purge_Click(Form& form, int16_t) { transfer(form, purgeOperation); }
