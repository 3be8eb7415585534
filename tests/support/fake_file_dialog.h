// A file dialog for tests: confirms a given path or cancels, and records how it was set up each time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "file_dialog.h"

class FakeFileDialog : public FileDialogControl {
public:
    enum class Kind { Open, Save };

    // The settings a dialog was shown with.
    struct Shown {
        Kind kind;
        bool cancelError;
        std::string filter;
        int filterIndex;
        std::string defaultExt;
    };

    // What every later dialog does until told otherwise.
    void confirms(const std::string& path) { answer_ = path; }
    void cancels() { answer_.reset(); failure_.reset(); }
    // Every later dialog fails on its own, as the system's dialog can.
    void fails(const Failure& failure) { failure_ = failure; }

    void CancelError(bool raise) override { cancelError_ = raise; }
    void Filter(const std::string& filter) override { filter_ = filter; }
    void FilterIndex(int index) override { filterIndex_ = index; }
    void DefaultExt(const std::string& extension) override { defaultExt_ = extension; }

    void ShowOpen() override { show(Kind::Open); }
    void ShowSave() override { show(Kind::Save); }

    std::string FileName() const override { return fileName_; }
    void FileName(const std::string& path) override { fileName_ = path; }

    std::vector<Shown> shown;

private:
    void show(Kind kind)
    {
        shown.push_back({kind, cancelError_, filter_, filterIndex_, defaultExt_});
        if (failure_) throw *failure_;
        if (answer_) {
            fileName_ = *answer_;
            return;
        }
        if (cancelError_) throw ownFailure(dialogCancelled);
    }

    std::optional<std::string> answer_;
    std::optional<Failure> failure_;
    bool cancelError_ = false;
    std::string filter_;
    int filterIndex_ = 0;
    std::string defaultExt_;
    std::string fileName_;
};
