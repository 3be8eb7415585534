#include "path_completion.h"

#include <objbase.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "com_library.h"

namespace {

// The files and folders of the folder a typed path names, as the autocomplete asks for them: it
// expands the text up to its last backslash, then enumerates the full paths and keeps those that
// start with what was typed. Wine's shell has no source of its own for the file system, and its
// SHAutoComplete does nothing.
class FolderListing final : public IEnumString, public IACList {
public:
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
        for (; given < wanted && next_ < paths_.size(); ++given, ++next_) {
            const std::wstring& path = paths_[next_];
            items[given] = static_cast<LPOLESTR>(CoTaskMemAlloc((path.size() + 1) * sizeof(wchar_t)));
            if (!items[given]) break;
            path.copy(items[given], path.size());
            items[given][path.size()] = L'\0';
        }
        if (fetched) *fetched = given;
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        next_ = std::min(paths_.size(), next_ + std::size_t{count});
        return next_ < paths_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumString** copy) override
    {
        *copy = nullptr;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE Expand(PCWSTR folder) override
    {
        paths_.clear();
        next_ = 0;
        const std::wstring root = folder;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((root + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return S_OK;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") paths_.push_back(root + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return S_OK;
    }

private:
    ~FolderListing() = default;

    LONG references_ = 1;
    std::vector<std::wstring> paths_;
    std::size_t next_ = 0;
};

}  // namespace

bool completePaths(HWND textBox)
{
    const auto createInstance = comCreateInstance();
    if (!createInstance) return false;
    auto* listing = new FolderListing;
    IAutoComplete2* autoComplete = nullptr;
    bool done = SUCCEEDED(createInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IAutoComplete2, reinterpret_cast<void**>(&autoComplete)));
    // The autocomplete holds what it needs for as long as the text box lives.
    if (done) {
        done = SUCCEEDED(autoComplete->SetOptions(ACO_AUTOSUGGEST)) &&
               SUCCEEDED(autoComplete->Init(textBox, static_cast<IEnumString*>(listing), nullptr, nullptr));
        autoComplete->Release();
    }
    listing->Release();
    return done;
}
