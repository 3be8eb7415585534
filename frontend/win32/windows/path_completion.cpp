#include "path_completion.h"

#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "choosers.h"
#include "code_page.h"
#include "com_library.h"
#include "system_strings.h"
#include "transfers.h"

namespace {

std::wstring typedUpToCaret(HWND textBox)
{
    const int length = GetWindowTextLengthW(textBox);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(textBox, text.data(), length + 1)));
    DWORD caret = 0;
    SendMessageW(textBox, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    text.resize(std::min<std::size_t>(caret, text.size()));
    return text;
}

}  // namespace

// The texts to offer, as the autocomplete asks for them. It expands the text up to its last
// backslash, then enumerates and keeps the texts that start with the whole text typed; Wine's shell
// has no source of its own for the file system, and its SHAutoComplete does nothing. So each
// Expand and each Reset reads what is typed up to the caret and asks for the texts anew: the
// autocomplete matches whole texts, and the name being typed may be the second of several.
class Listing final : public IEnumString, public IACList {
public:
    Listing(HWND textBox, Offers offers) : textBox_(textBox), offers_(std::move(offers)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IEnumString))
            *object = static_cast<IEnumString*>(this);
        else if (IsEqualIID(id, IID_IACList))
            *object = static_cast<IACList*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, LPOLESTR* items, ULONG* fetched) override
    {
        ULONG given = 0;
        for (; given < wanted && next_ < texts_.size(); ++given, ++next_) {
            const std::wstring& text = texts_[next_];
            items[given] = static_cast<LPOLESTR>(com().taskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
            if (!items[given]) break;
            text.copy(items[given], text.size());
            items[given][text.size()] = L'\0';
        }
        if (fetched) *fetched = given;
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        next_ = std::min(texts_.size(), next_ + std::size_t{count});
        return next_ < texts_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        refill();
        return S_OK;
    }
    // Refused, so that the autocomplete enumerates on the window thread, where the fields, the
    // variables and the newest List's names live, and never on a thread of its own.
    HRESULT STDMETHODCALLTYPE Clone(IEnumString** copy) override
    {
        *copy = nullptr;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE Expand(PCWSTR) override
    {
        refill();
        return S_OK;
    }

    ~Listing() = default;

    // True when the texts last given may leave some out: they then follow each change.
    bool cut() const { return cut_; }

private:
    void refill()
    {
        texts_.clear();
        next_ = 0;
        for (const std::string& offer : offers_(narrow(typedUpToCaret(textBox_)))) texts_.push_back(widen(offer));
        cut_ = texts_.size() >= completionOfferBound;
    }

    LONG references_ = 1;
    HWND textBox_;
    Offers offers_;
    std::vector<std::wstring> texts_;
    std::size_t next_ = 0;
    bool cut_ = false;
};

namespace {

// Neither a drive nor the root of one nor a share: the system takes such a name as one in the
// current folder.
bool isRelative(const std::string& path)
{
    return !(path.size() >= 2 && path[1] == ':') && !path.starts_with('\\');
}

std::string withFinalBackslash(const std::string& folder)
{
    return folder.ends_with('\\') ? folder : folder + '\\';
}

// The system matches the start of the name, in any letter case, unless it holds a character that
// it would read as a wildcard, which no name of a file holds.
std::wstring searchPattern(const std::string& folder, const std::string& start)
{
    const bool plain = start.find_first_of("*?<>\"") == std::string::npos;
    return widen(folder) + (plain ? widen(start) : std::wstring()) + L"*";
}

// At most `completionOfferBound` entries, so that a folder of any size costs the window thread as
// little as one of that many.
std::vector<std::string> folderEntries(const std::string& folder, const std::string& start, bool foldersOnly)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(searchPattern(folder, start).c_str(), FindExInfoBasic, &found,
                                           foldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        const bool folderFound = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name != L"." && name != L".." && (folderFound || !foldersOnly)) names.push_back(narrow(name));
    } while (names.size() < completionOfferBound && FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace

std::vector<std::string> pathOffers(const Form& form, TextField field, const std::string& typed)
{
    const TypedName name = typedName(field, typed, true);
    std::string folder = expandedVariables(form, name.folder);
    if (isRelative(folder)) folder = withFinalBackslash(narrow(currentDirectory())) + folder;
    return completedNames(form, field, typed,
                          folderEntries(withFinalBackslash(folder), name.rest, field == TextField::BDIR), true);
}

NameCompletion::NameCompletion(HWND textBox, Offers offers) : textBox_(textBox)
{
    const Com& system = com();
    if (!system.ready) return;
    auto* listing = new Listing(textBox, std::move(offers));
    listing_ = listing;
    IAutoComplete2* autoComplete = nullptr;
    // The autocomplete holds what it needs for as long as the text box lives.
    if (SUCCEEDED(system.createInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_IAutoComplete2,
                                        reinterpret_cast<void**>(&autoComplete)))) {
        if (SUCCEEDED(autoComplete->SetOptions(ACO_AUTOSUGGEST)) &&
            SUCCEEDED(autoComplete->Init(textBox, static_cast<IEnumString*>(listing), nullptr, nullptr)))
            autoComplete->QueryInterface(IID_IAutoCompleteDropDown, reinterpret_cast<void**>(&dropDown_));
        autoComplete->Release();
    }
}

NameCompletion::~NameCompletion()
{
    if (dropDown_) dropDown_->Release();
    if (listing_) listing_->Release();
}

void NameCompletion::changed()
{
    if (!dropDown_) return;
    const std::wstring typed = typedUpToCaret(textBox_);
    if (listing_->cut() || (!typed.empty() && (typed.back() == L' ' || typed.back() == L'"')))
        dropDown_->ResetEnumerator();
}
