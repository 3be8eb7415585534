// The Transfer Log window's table: each button's row carries its click, and nothing else has one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "log_window.h"

namespace {

// ran stays empty until a method is called, so a click bound to the wrong method shows as the
// wrong word.
class RecordingCommands : public LogCommands {
public:
    void copy() override { ran = "copy"; }
    void saveAs() override { ran = "saveAs"; }
    void clear() override { ran = "clear"; }
    void close() override { ran = "close"; }
    std::string ran;
};

TEST(LogWindowTable, EachButtonsRowRunsItsCommand)
{
    const std::map<int, std::string> expected = {
        {logids::Copy, "copy"}, {logids::SaveAs, "saveAs"}, {logids::Clear, "clear"}, {logids::Close, "close"}};
    std::map<int, std::string> ran;
    for (const LogControlEntry& control : logWindowLayout()) {
        // A click on a row of another kind fails here, and so does a button without one.
        EXPECT_EQ(control.click != nullptr, control.kind == LogControlKind::Button) << control.id;
        if (!control.click) continue;
        // A new recorder for each row keeps the last word from standing in for a click that did
        // nothing.
        RecordingCommands commands;
        (commands.*control.click)();
        ran[control.id] = commands.ran;
    }
    EXPECT_EQ(ran, expected);
}

}  // namespace
