// How far a transfer has got, through the real Dovra.exe and the stand-in pilot-xfer printing its
// lines in steps: the status bar's words and the progress bar in its second part after each step,
// two transfers at once, and the bar's place at two DPIs.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include "dovra_driver.h"
#include "file_bytes.h"
#include "form_fields.h"
#include "prefix_dpi.h"
#include "stand_in_hold.h"
#include "stand_in_log.h"
#include "temp_folder.h"

namespace {

using driver::Dovra;
using driver::Rect;

// What the stand-in prints first and at each step after it, each held until the test moves on.
class SteppedStandIn {
public:
    std::map<std::string, std::string> environment() const
    {
        std::string steps;
        for (std::size_t i = 1; i < std::size(holds_); ++i) steps += (i > 1 ? ";" : "") + holds_[i].name();
        return {{"DOVRA_STAND_IN_LOG", folder_.file("stand-in.log")},
                {"DOVRA_STAND_IN_OUTPUT", output()},
                {"DOVRA_STAND_IN_HOLD", holds_[0].name()},
                {"DOVRA_STAND_IN_STEPS", steps},
                {"LOCALAPPDATA", folder_.path().string()}};
    }

    // The first text, then one for each step; a transfer started from now on prints them.
    void prints(const std::vector<std::string>& texts) const
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            putFile(i == 0 ? output() : output() + "." + std::to_string(i), texts[i]);
    }

    void next() { holds_[step_++].release(); }
    void finish()
    {
        while (step_ < std::size(holds_)) next();
    }
    // Holds the transfers that start from now on at each step again.
    void rearm()
    {
        for (const StandInHold& hold : holds_) hold.rearm();
        step_ = 0;
    }
    std::size_t records() const { return readStandInLog(folder_.file("stand-in.log")).size(); }

private:
    std::string output() const { return folder_.file("output.txt"); }

    TempFolder folder_{"progress"};
    StandInHold holds_[3];
    std::size_t step_ = 0;
};

std::unique_ptr<Dovra> start(const SteppedStandIn& standIn)
{
    return std::make_unique<Dovra>(driver::Options{standIn.environment(), standInFolder()});
}

// The running times change as they run: the words around them are the case's.
std::string withoutTimes(const std::string& said)
{
    return std::regex_replace(said, std::regex(", [0-9]+:[0-9][0-9]"), "");
}

struct Bar {
    bool shown = false;
    bool moving = false;
    LRESULT position = 0;
    LRESULT total = 0;

    bool operator==(const Bar&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bar& bar)
{
    if (!bar.shown) return out << "hidden";
    if (bar.moving) return out << "moving";
    return out << bar.position << " of " << bar.total;
}

HWND progressBar(const Dovra& dovra)
{
    return FindWindowExA(dovra.control(ids::StatusBar), nullptr, PROGRESS_CLASSA, nullptr);
}

Bar barOf(const Dovra& dovra)
{
    const HWND bar = progressBar(dovra);
    if (!bar || !IsWindowVisible(bar)) return {};
    if (GetWindowLongPtrA(bar, GWL_STYLE) & PBS_MARQUEE) return {true, true, 0, 0};
    return {true, false, SendMessageA(bar, PBM_GETPOS, 0, 0), SendMessageA(bar, PBM_GETRANGE, FALSE, 0)};
}

struct Seen {
    std::string said;
    Bar bar;
};

// Until the status bar says it and the bar shows it, or the wait is over.
testing::AssertionResult shows(const Dovra& dovra, const std::string& said, const Bar& bar)
{
    Seen seen;
    const bool came = driver::waitFor([&] {
        seen = {withoutTimes(dovra.text(ids::StatusBar)), barOf(dovra)};
        return seen.said == said && seen.bar == bar;
    });
    if (came) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the status bar says \"" << seen.said << "\" with the bar " << seen.bar;
}

const Bar hidden{};
const Bar moving{true, true, 0, 0};

Bar filled(LRESULT position, LRESULT total)
{
    return {true, false, position, total};
}

void onTestPort(const Dovra& dovra)
{
    ASSERT_TRUE(dovra.select(ids::COMR + 2));
}

void onCom7(const Dovra& dovra)
{
    dovra.type(ids::OtherPort, "7");
    ASSERT_TRUE(dovra.select(ids::COMR + 4));
}

bool endsAll(SteppedStandIn& standIn, const Dovra& dovra, std::size_t records)
{
    standIn.finish();
    return driver::waitFor([&] { return standIn.records() >= records; }, 20000) &&
           driver::waitFor([&] { return dovra.text(ids::StatusBar).find(" running") == std::string::npos; });
}

const std::string threeListed = "   Reading list of databases in RAM...\r\nMemoDB\r\nAddressDB\r\nToDoDB\r\n"
                                "   List complete. 3 files found.\r\n";

struct Step {
    const char* said;  // without the running time
    Bar bar;
};

struct StepsCase {
    const char* name;
    std::string listed;  // what a List on the port printed before, or nothing
    int field;
    const char* typed;
    int button;
    std::vector<std::string> printed;  // at the start and at each step
    std::vector<Step> steps;
};

// A failing case is named, not dumped as bytes.
void PrintTo(const StepsCase& row, std::ostream* out)
{
    *out << row.name;
}

const StepsCase stepsCases[] = {
    // The List's total stands for the Backup after it, and the organizer that gained a database
    // since makes the count the total.
    {"ABackupAfterAList", threeListed, ids::BDIR, "C:\\backup", ids::Backup,
     {"\r\n   Listening for incoming connection on COM3... connected!\r\n\r\n   [+][1   ][memo] Backing up 'MemoDB'",
      ", 1709 bytes, 14 KiB... \r\n   [+][2   ][addr] Backing up 'AddressDB'",
      ", 20 bytes, 1 KiB... \r\n   [+][3   ][todo] Backing up 'ToDoDB', 30 bytes, 1 KiB... \r\n"
      "   [+][4   ][date] Backing up 'DatebookDB'"},
     {{"Backup on COM3 running: 1 of about 3 databases, 'MemoDB'", filled(1, 3)},
      {"Backup on COM3 running: 2 of about 3 databases, 'AddressDB'", filled(2, 3)},
      {"Backup on COM3 running: 4 of about 4 databases, 'DatebookDB'", filled(4, 4)}}},
    // Install's line rewritten with a carriage return as each file goes.
    {"AnInstallOfThreeFiles", "", ids::FNAME, "a.prc b.prc c.prc", ids::Install,
     {"   Installing 'a.prc'... ", "\r   Installing 'a.prc'... done\r\n   Installing 'b.prc'... ",
      "\r\n   Installing 'c.prc'... "},
     {{"Install on COM3 running: 1 of 3 files, 'a.prc'", filled(1, 3)},
      {"Install on COM3 running: 2 of 3 files, 'b.prc'", filled(2, 3)},
      {"Install on COM3 running: 3 of 3 files, 'c.prc'", filled(3, 3)}}},
    {"ABackupWithoutAList", "", ids::BDIR, "C:\\backup", ids::Backup,
     {"   [+][1   ][memo] Backing up 'MemoDB'",
      ", 1709 bytes, 14 KiB... \r\n   [-][skip][psys] Skipping OS file 'Graffiti ShortCuts'.\r\n", ""},
     {{"Backup on COM3 running: 1 database so far, 'MemoDB'", moving},
      {"Backup on COM3 running: 2 databases so far, 'Graffiti ShortCuts'", moving},
      {"Backup on COM3 running: 2 databases so far, 'Graffiti ShortCuts'", moving}}},
};

class ProgressSteps : public testing::TestWithParam<StepsCase> {};

TEST_P(ProgressSteps, AreToldInTheStatusBarAndItsProgressBarAfterEachStep)
{
    const StepsCase& row = GetParam();
    SteppedStandIn standIn;
    const auto dovra = start(standIn);
    onTestPort(*dovra);
    std::size_t transfers = 0;
    if (!row.listed.empty()) {
        standIn.prints({row.listed, "", ""});
        dovra->click(ids::List);
        ASSERT_TRUE(endsAll(standIn, *dovra, ++transfers));
        EXPECT_EQ(barOf(*dovra), hidden) << "after the List";
        standIn.rearm();
    }
    standIn.prints(row.printed);
    dovra->type(row.field, row.typed);
    dovra->click(row.button);
    for (std::size_t step = 0; step < row.steps.size(); ++step) {
        EXPECT_TRUE(shows(*dovra, row.steps[step].said, row.steps[step].bar)) << "at step " << step;
        standIn.next();
    }
    ASSERT_TRUE(endsAll(standIn, *dovra, ++transfers));
    EXPECT_EQ(barOf(*dovra), hidden);
}

INSTANTIATE_TEST_SUITE_P(Transfers, ProgressSteps, testing::ValuesIn(stepsCases),
                         [](const testing::TestParamInfo<StepsCase>& info) { return info.param.name; });

// Both stand-ins print the same lines, each of which only its own operation counts.
TEST(Progress, OfTwoTransfersAtOnceIsTheirSum)
{
    SteppedStandIn standIn;
    standIn.prints({"   Installing 'a.prc'... \r\nDeleting 'MemoDB'...\r\n", "", ""});
    const auto dovra = start(standIn);
    onTestPort(*dovra);
    dovra->type(ids::FNAME, "a.prc b.prc c.prc");
    dovra->click(ids::Install);
    ASSERT_TRUE(shows(*dovra, "Install on COM3 running: 1 of 3 files, 'a.prc'", filled(1, 3)));
    onCom7(*dovra);
    dovra->type(ids::DBNAME, "MemoDB AddressDB");
    dovra->click(ids::Delete);
    EXPECT_TRUE(shows(*dovra,
                      "Install on COM3 running: 1 of 3 files, 'a.prc'; "
                      "Delete on COM7 running: 1 of 2 databases, 'MemoDB'",
                      filled(2, 5)));
    ASSERT_TRUE(endsAll(standIn, *dovra, 2));
    EXPECT_EQ(barOf(*dovra), hidden);
}

// The bar takes the status bar's last quarter, inside the borders, as tall as the text's part
// lets it be, at either DPI; the text's part keeps the rest.
class ProgressAtDpi : public testing::TestWithParam<DWORD> {};

TEST_P(ProgressAtDpi, SitsInTheStatusBarsLastQuarter)
{
    SteppedStandIn standIn;
    standIn.prints({"   [+][1   ][memo] Backing up 'MemoDB'", "", ""});
    std::unique_ptr<Dovra> dovra;
    {
        PrefixDpi setting(GetParam());
        dovra = start(standIn);
    }
    onTestPort(*dovra);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::Backup);
    ASSERT_TRUE(shows(*dovra, "Backup on COM3 running: 1 database so far, 'MemoDB'", moving));
    const Rect status = dovra->rect(ids::StatusBar);
    RECT placed{};
    GetWindowRect(progressBar(*dovra), &placed);
    MapWindowPoints(nullptr, dovra->control(ids::StatusBar), reinterpret_cast<POINT*>(&placed), 2);
    const int quarter = status.width - status.width / 4;
    const int slack = MulDiv(4, static_cast<int>(GetParam()), 96);
    EXPECT_GE(placed.left, quarter);
    EXPECT_LE(placed.left, quarter + slack);
    EXPECT_GE(placed.right, status.width - slack);
    EXPECT_LE(placed.right, status.width);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.bottom, status.height);
    EXPECT_GE(placed.bottom - placed.top, status.height - 2 * slack);
    EXPECT_EQ(dovra->clientRect().width, status.width) << "the status bar no longer spans the window";
    ASSERT_TRUE(endsAll(standIn, *dovra, 1));
}

INSTANTIATE_TEST_SUITE_P(Dpis, ProgressAtDpi, testing::Values(96, 144),
                         [](const testing::TestParamInfo<DWORD>& info) { return "At" + std::to_string(info.param); });

}  // namespace
