// A file dialog for tests: confirms a given path or cancels, and records what each ask offered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "file_dialog.h"

class FakeFileDialog : public FileDialog {
public:
    enum class Kind { Open, Save };

    struct Asked {
        Kind kind;
        FileChoice choice;
    };

    // What every later dialog does until told otherwise.
    void confirms(const std::string& path) { answer_ = path; }
    void cancels() { answer_.reset(); failure_.reset(); }
    // Every later dialog fails on its own, as the system's dialog can.
    void fails(const Failure& failure) { failure_ = failure; }

    std::optional<std::string> askToOpen(const FileChoice& choice) override { return ask(Kind::Open, choice); }
    std::optional<std::string> askToSave(const FileChoice& choice) override { return ask(Kind::Save, choice); }

    std::vector<Asked> asked;

private:
    std::optional<std::string> ask(Kind kind, const FileChoice& choice)
    {
        asked.push_back({kind, choice});
        if (failure_) throw *failure_;
        return answer_;
    }

    std::optional<std::string> answer_;
    std::optional<Failure> failure_;
};
