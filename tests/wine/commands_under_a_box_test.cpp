// Commands that another program posts to the real Dovra.exe while one of its boxes or dialogs is
// up: none opens a second one inside it, and the first goes on as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <tuple>

#include "dovra_driver.h"
#include "log_window.h"

namespace {

using driver::Dovra;

HWND logWindow(const Dovra& dovra)
{
    return findProcessWindow(dovra.processId(), [](HWND window) {
        return IsWindowVisible(window) && driver::className(window) == logids::windowClass;
    });
}

// How the first box or dialog is brought up, and its title.
struct Opener {
    const char* name;
    void (*open)(const Dovra&);
    const char* title;
};

// A message that would run a command, as another program posts it.
struct Poster {
    const char* name;
    void (*post)(const Dovra&);
};

void clickLogSaveAs(const Dovra& dovra)
{
    PostMessageW(GetDlgItem(logWindow(dovra), logids::SaveAs), BM_CLICK, 0, 0);
}

const Opener openers[] = {
    {"SaveProfileAs", [](const Dovra& d) { d.choose(ids::Saveas); }, "Save As"},
    {"OpenProfile", [](const Dovra& d) { d.choose(ids::Open); }, "Open"},
    {"About", [](const Dovra& d) { d.choose(ids::About); }, driver::applicationTitle},
    {"LogSaveAs", clickLogSaveAs, "Save As"},
};

// The log window's Save As is disabled while its own dialog is up, and takes a click all the same.
const Poster posters[] = {
    {"SaveProfileAs", [](const Dovra& d) { d.choose(ids::Saveas); }},
    {"OpenProfile", [](const Dovra& d) { d.choose(ids::Open); }},
    {"About", [](const Dovra& d) { d.choose(ids::About); }},
    {"BackupClicked", [](const Dovra& d) { d.click(ids::Backup); }},
    {"LogSaveAsClicked", clickLogSaveAs},
};

// The top-level dialogs and boxes of the thread, visible or still being shown.
int dialogCount(DWORD thread)
{
    struct Count {
        static BOOL CALLBACK each(HWND window, LPARAM counted)
        {
            if (driver::className(window) == "#32770") ++*reinterpret_cast<int*>(counted);
            return TRUE;
        }
    };
    int count = 0;
    EnumThreadWindows(thread, Count::each, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A message posted after the others to a control of the same thread, whose effect can be read: once
// it shows, everything posted before it has been handled.
bool roundTrip(const Dovra& dovra, int margin)
{
    const HWND field = dovra.control(ids::DBNAME);
    PostMessageW(field, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(margin, 0));
    return driver::waitFor([&] { return LOWORD(SendMessageW(field, EM_GETMARGINS, 0, 0)) == margin; });
}

using Case = std::tuple<int, int>;

class CommandUnderABox : public testing::TestWithParam<Case> {};

TEST_P(CommandUnderABox, OpensNoSecondOneInsideIt)
{
    const Opener& opener = openers[std::get<0>(GetParam())];
    const Poster& poster = posters[std::get<1>(GetParam())];
    Dovra dovra;
    dovra.type(ids::BDIR, "C:\\backup");
    dovra.choose(ids::TransferLog);
    ASSERT_TRUE(driver::waitFor([&] { return logWindow(dovra) != nullptr; }));
    opener.open(dovra);
    const HWND first = driver::waitForDialog(dovra.thread(), opener.title);
    ASSERT_NE(first, nullptr) << opener.title << " never showed";
    poster.post(dovra);
    poster.post(dovra);
    ASSERT_TRUE(roundTrip(dovra, 7)) << "the window never handled what was posted";
    EXPECT_EQ(dialogCount(dovra.thread()), 1) << "a second box or dialog opened inside " << opener.title;
    EXPECT_TRUE(IsWindow(first));

    PostMessageW(first, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(first); }));
    // What was posted under the box is not run after it either.
    ASSERT_TRUE(roundTrip(dovra, 3));
    EXPECT_EQ(dialogCount(dovra.thread()), 0);
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
}

INSTANTIATE_TEST_SUITE_P(EveryBoxAndCommand, CommandUnderABox,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(openers))),
                                          testing::Range(0, static_cast<int>(std::size(posters)))),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(openers[std::get<0>(info.param)].name) + "_" +
                                    posters[std::get<1>(info.param)].name;
                         });

}  // namespace
