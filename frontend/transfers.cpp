// Line 2 is built in pieces, so that a refusal can name the field a piece came from.
#include "transfers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd_line.h"
#include "command_line.h"
#include "field_rules.h"
#include "message_format.h"
#include "messages.h"
#include "port_check.h"

namespace {

// What tells one transfer from another.
struct Operation {
    const char* name;                // the button's caption, which names the transfer in reports
    bool excludes;                   // makes the exclude check and writes the exclude argument
    std::optional<TextField> field;  // checked and written after the flag; none for List and Purge
    const char* refusal;             // shown when the field check fails
    const char* flag;
    const char* romFlag;             // the flag instead when ROM is ticked; nullptr: ROM plays no part
};

constexpr Operation backupOperation{text::caption::Backup, true, TextField::BDIR, text::needBackupDirectory, " -b ", nullptr};
constexpr Operation restoreOperation{text::caption::Restore, false, TextField::BDIR, text::needRestoreDirectory, " -r ", nullptr};
constexpr Operation updateOperation{text::caption::Update, true, TextField::BDIR, text::needUpdateDirectory, " -u ", nullptr};
constexpr Operation syncOperation{text::caption::Sync, true, TextField::BDIR, text::needSyncDirectory, " -s ", nullptr};
constexpr Operation fetchOperation{text::caption::Fetch, false, TextField::DBNAME, text::needFetchDatabase, " -f ", nullptr};
constexpr Operation mergeOperation{text::caption::Merge, false, TextField::FNAME, text::needMergeFiles, " -m ", nullptr};
constexpr Operation installOperation{text::caption::Install, false, TextField::FNAME, text::needInstallFiles, " -i ", nullptr};
constexpr Operation deleteOperation{text::caption::Delete, false, TextField::DBNAME, text::needDeleteDatabase, " -d ", nullptr};
constexpr Operation listOperation{text::caption::List, false, std::nullopt, nullptr, " -l ", " -L "};
constexpr Operation purgeOperation{text::caption::Purge, false, std::nullopt, nullptr, " -P ", nullptr};

constexpr std::string_view excludeFlag = " -e ";

bool startsWithVowel(const std::string& word)
{
    return !word.empty() && std::string_view("AEIOUaeiou").find(word.front()) != std::string_view::npos;
}

// The claim on the port from the probe on, given up on every way out unless a transfer started on
// the port has taken it.
class PortHold {
public:
    explicit PortHold(Shell& shell) : shell_(shell) {}
    ~PortHold()
    {
        if (port_) shell_.releasePort(*port_);
    }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    // What holds the port, another window's transfer or another program, or nothing once it is held.
    std::optional<PortHolder> take(int port, const std::string& operation)
    {
        auto holder = shell_.claimPort(port, operation);
        if (!holder) port_ = port;
        return holder;
    }

private:
    Shell& shell_;
    std::optional<int> port_;
};

// pilot-xfer cannot have a port that another one, of this window or another, holds. The port probe
// would not tell: Wine opens a port twice, and the running pilot-xfer may be between its opens.
std::string portHolderMessage(const PortHolder& holder, int port)
{
    const std::string portText = std::to_string(port);
    if (!holder.operation) return fill(text::portHeldByAnotherProgram, {{"port", portText}});
    const std::string& running = *holder.operation;
    const char* article = startsWithVowel(running) ? text::portBusyArticleBeforeVowel : text::portBusyArticle;
    return fill(text::portBusy, {{"article", article}, {"operation", running}, {"port", portText}});
}

bool portIsFree(Form& form, const Operation& operation, PortHold& hold)
{
    const int port = getcom(form.fields);
    std::optional<PortHolder> holder;
    if (auto running = form.shell.transferRunningOn(port)) holder = PortHolder{std::move(running)};
    if (!holder) holder = hold.take(port, operation.name);
    if (!holder) return true;
    form.msgBox.show(portHolderMessage(*holder, port));
    form.fields.focus(OptionGroup::COMR, chosenPortOption(form.fields));
    return false;
}

// Each check that refuses has shown its one message; the later ones do not run.
bool checksPass(Form& form, const Operation& operation, PortHold& hold)
{
    if (operation.excludes && std::stol(getexclude(form.fields, form.msgBox, 0)) == 0) return false;
    if (!otherPortNamed(form) || !portIsFree(form, operation, hold)) return false;
    if (!chkcom(form)) return false;
    if (!operation.field) return true;
    std::string key = keyOf(*operation.field);
    if (checkvars(form.fields, key)) return true;
    form.msgBox.show(operation.refusal);
    form.fields.focus(*operation.field);
    return false;
}

std::string flagOf(const FormFields& fields, const Operation& operation)
{
    if (operation.romFlag && fields.state(CheckBox::ROM) == 1) return operation.romFlag;
    return operation.flag;
}

const char* labelOf(TextField field)
{
    switch (field) {
    case TextField::BDIR: return text::caption::Label1;
    case TextField::FNAME: return text::caption::Label2;
    case TextField::DBNAME: return text::caption::Label3;
    }
    return "";
}

bool isCmdOperator(char c)
{
    return c == '&' || c == '|' || c == '<' || c == '>' || c == '^';
}

// cmd reads a digit, * or ~ after the percent sign as a batch argument, whatever follows.
bool startsBatchArgument(std::string_view name)
{
    const char first = name.front();
    return (first >= '0' && first <= '9') || first == '*' || first == '~';
}

// cmd's substring and replacement forms, which are not expanded here.
bool isEditedReference(std::string_view name)
{
    return name.find(':') != std::string_view::npos;
}

// What the interpreter's environment holds for the name, once line 1 has run.
std::optional<std::string> valueOf(const Form& form, const std::string& name, const std::string& speed)
{
    const std::string upper = upperCase(name);
    if (upper == "PILOTRATE") return speed;
    if (upper == "CD") return form.shell.workingFolder();
    return form.shell.environmentVariable(name);
}

std::string expanded(const Form& form, const std::string& typed, const std::string& speed)
{
    std::string out;
    std::size_t at = 0;
    while (at < typed.size()) {
        const std::size_t percent = typed.find('%', at);
        const std::size_t close = percent == std::string::npos ? percent : typed.find('%', percent + 1);
        if (close == std::string::npos) break;
        out.append(typed, at, percent - at);
        const std::string name = typed.substr(percent + 1, close - percent - 1);
        if (name.empty()) {
            out += "%%";
            at = close + 1;
        } else if (startsBatchArgument(name)) {
            // The argument is the percent sign and one character: the next sign may open a reference.
            out += '%';
            at = percent + 1;
        } else {
            const auto value = isEditedReference(name) ? std::nullopt : valueOf(form, name, speed);
            out += value ? *value : typed.substr(percent, close - percent + 1);
            at = close + 1;
        }
    }
    out.append(typed, at);
    return out;
}

// The directory names one path; FNAME and DBNAME after the flag are lists whose names blanks
// separate. (The exclude list's name, FNAME after " -e ", is one path too.)
bool namesOnePath(TextField field)
{
    return field == TextField::BDIR;
}

// A piece of line 2, and the field whose text it carries.
struct Piece {
    std::string text;
    std::optional<TextField> field;
    const char* refusal = nullptr;  // set when the field's text is blanks alone once expanded
};

// What would end or cut the line becomes a blank before the quoting is decided, so that pilot-xfer
// is given the same arguments whether it was typed, pasted, read from a profile or a variable's value.
std::string expandedOnOneLine(const Form& form, const std::string& typed, const std::string& speed)
{
    std::string value = expanded(form, typed, speed);
    std::replace_if(value.begin(), value.end(), breaksLine, ' ');
    return value;
}

Piece fieldPiece(const Form& form, TextField field, const std::string& typed, bool onePath, const char* refusal,
                 const std::string& speed)
{
    const std::string value = expandedOnOneLine(form, typed, speed);
    const bool blank = trimBlanks(value).empty();
    return {onePath ? oneArgument(value) : value, field, blank ? refusal : nullptr};
}

// pilot-xfer's Windows build opens the port with CreateFile under the name it is given, and
// CreateFile knows the plain names COM1 to COM9 only: from COM10 on a port is reached through the
// device namespace alone, as \\.\COM10.
std::string portArgument(int16_t port)
{
    return port <= 9 ? portCaption(port) : "\\\\.\\" + portCaption(port);
}

// The fields are read in the order the command has them: ROM, the port, the exclude list, the field.
std::vector<Piece> lineTwoPieces(Form& form, const Operation& operation, const std::string& speed)
{
    const std::string flag = flagOf(form.fields, operation);
    std::vector<Piece> pieces{{"pilot-xfer -p " + portArgument(getcom(form.fields)), std::nullopt}};
    if (operation.excludes) {
        const std::string exclude = getexclude(form.fields, form.msgBox, 1);
        if (!exclude.empty()) {
            pieces.push_back({std::string(excludeFlag), std::nullopt});
            pieces.push_back(fieldPiece(form, TextField::FNAME, exclude.substr(excludeFlag.size()), true,
                                        text::excludeFileMissing, speed));
        }
    }
    pieces.push_back({flag, std::nullopt});
    if (operation.field) {
        const TextField field = *operation.field;
        pieces.push_back(
            fieldPiece(form, field, form.fields.text(field), namesOnePath(field), operation.refusal, speed));
    }
    return pieces;
}

// The field whose text makes the most of the line: the one to shorten first.
std::optional<TextField> longestField(const std::vector<Piece>& pieces)
{
    const Piece* longest = nullptr;
    for (const Piece& piece : pieces)
        if (piece.field && (!longest || piece.text.size() > longest->text.size())) longest = &piece;
    return longest ? longest->field : std::nullopt;
}

// Line 2 as pilot-xfer receives it, and as the command file holds it.
struct LineTwo {
    std::string received;
    std::string written;
};

// Line 2, or nothing after the one message that says why it cannot be.
std::optional<LineTwo> lineTwo(Form& form, const Operation& operation, const std::string& speed)
{
    std::string line;
    const std::vector<Piece> pieces = lineTwoPieces(form, operation, speed);
    for (const Piece& piece : pieces) {
        if (piece.refusal) {
            form.msgBox.show(piece.refusal);
            form.fields.focus(*piece.field);
            return std::nullopt;
        }
        if (piece.field && !form.shell.lengthAsRead(piece.text)) {
            form.msgBox.show(fill(text::cannotPass, {{"label", labelOf(*piece.field)}}));
            form.fields.focus(*piece.field);
            return std::nullopt;
        }
        line += piece.text;
    }
    const std::string escaped = escapeForCmd(line);
    if (form.shell.lengthAsRead(escaped).value_or(0) > longestCommandLine) {
        form.msgBox.show(fill(text::lineTooLong, {{"limit", std::to_string(longestCommandLine)}}));
        if (const auto field = longestField(pieces)) form.fields.focus(*field);
        return std::nullopt;
    }
    return LineTwo{line, escaped};
}

std::string commandFileMessage(const CommandFileFailure& failure)
{
    return fill(text::commandFileNotWritten,
                {{"name", failure.name()}, {"folder", failure.folder()}, {"failure", failureMessage(failure)}});
}

// The file is released whatever happens once it exists, so that no failure leaves it behind; the
// failure itself goes on to the caller.
void runCommandFile(Form& form, const TransferStart& transfer, const std::string& content)
{
    std::string path;
    try {
        path = form.shell.writeCommandFile(content);
    } catch (const CommandFileFailure& failure) {
        form.msgBox.show(commandFileMessage(failure));
        return;
    }
    TaskId task = 0;
    try {
        task = form.shell.start(path, transfer);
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
    PortHold hold(form.shell);
    if (!checksPass(form, operation, hold)) return;
    const long speed = getspeed(form.fields);
    const std::string speedText = std::to_string(speed);
    const auto line = lineTwo(form, operation, speedText);
    if (!line) return;
    const int port = getcom(form.fields);
    const std::string title = fill(text::consoleTitle, {{"application", text::applicationTitle},
                                                        {"operation", operation.name},
                                                        {"port", std::to_string(port)}});
    const TransferStart transfer{operation.name, port, speed, line->received, title};
    runCommandFile(form, transfer, "set PILOTRATE=" + speedText + "\r\n" + line->written + "\r\n");
}

}  // namespace

std::string escapeForCmd(const std::string& line)
{
    std::string escaped;
    bool quoted = false;
    for (char c : line) {
        if (breaksLine(c)) c = ' ';
        if (c == '%') {
            escaped += "%%";
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isCmdOperator(c))
            escaped += '^';
        escaped += c;
    }
    return escaped;
}

std::string expandedVariables(const Form& form, const std::string& typed)
{
    return expanded(form, typed, std::to_string(getspeed(form.fields)));
}

// The speed is read from the window only for a text that may name it: a completion asks this of
// every entry of a folder.
std::string fieldAsReceived(const Form& form, TextField field, const std::string& text)
{
    const bool references = text.find('%') != std::string::npos;
    const std::string value = expandedOnOneLine(form, text, references ? std::to_string(getspeed(form.fields)) : "");
    return namesOnePath(field) ? oneArgument(value) : value;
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
