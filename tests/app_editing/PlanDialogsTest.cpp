/*
 * Drives the plan editing dialogs from tests without a user. Each test hands driver.Next an Input
 * (typed fields, ticked boxes, chosen combo entries, clicked buttons, cancel) and an Outcome. It
 * then calls a Run…Dialog function, and the driver fills the dialog that opens and records what it
 * showed. Checks read back the Scenario or SettingsBlock that EditingState and the test own, and
 * driver.Next must come before the Run call it serves. For a dialog opened from inside another,
 * the second Next is queued from a zero-delay timer so that it reaches the inner modal dialog.
 */
#include "DialogDriver.h"

#include "app/editing/PlanDialogs.h"
#include "model/BudgetFile.h"
#include "model/BudgetRules.h"
#include "model/FieldRules.h"
#include "platform/FontChoice.h"

#include <QTableWidget>

#include <fstream>

namespace tv::app {
namespace {

using testing::AddAccount;
using testing::DialogDriver;
using testing::EditingState;
using testing::Input;
using testing::Outcome;

// Events keep a one-based budget number, so budget index 0 matches budgetNumber 1; only
// withdrawals with option 1 count as a budget's own withdrawal.
int BudgetWithdrawals(const Scenario& s, int budget)
{
    int n = 0;
    for (int i = 0; i < s.eventCount; ++i)
        if (s.events[i].kind == EventWithdrawal && s.events[i].option == 1 && s.events[i].budgetNumber == budget + 1) ++n;
    return n;
}

// Each row types start age, end age and inflation. A refused row expects its message first and
// startAge left at 30. For example, 20 to 120 spans 100 and is refused, while 21 to 120 spans 99
// and passes, and "65.7" is stored as 65 because the birthday is not used.
TEST(InitialValues, AgeRangeAndRates)
{
    struct Row {
        const char* name;
        QString start, end, inflation;
        std::optional<Message> refused;
        // Read only for accepted rows; refused rows carry 0.
        float storedStart;
    };
    const std::vector<Row> rows = {
        {"20 to 120 is a range of 100", "20", "120", "3", Message{"Age Range Error!", "The age range must be less than 100!"}, 0},
        {"21 to 120 accepted", "21", "120", "3", {}, 21},
        {"65.7 kept as 65 without the birthday", "65.7", "90", "3", {}, 65},
        {"inflation -20.01 refused with the range checked", "40", "90", "-20.01",
         RangeMessage(Field::InitialInflationRate), 0},
        {"end before start refused naming both", "60", "50", "3",
         Message{"END AGE ERROR", "The End Age must be greater than the Start Age."}, 0},
        {"start age typed as 6o refused", "6o", "90", "3", RangeMessage(Field::InitialStartAge), 0},
        {"inflation -20 accepted", "40", "90", "-20", {}, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditingState f;
        DialogDriver driver;
        Outcome out;
        Input in;
        in.typed = {{"startAge", r.start}, {"endAge", r.end}, {"inflationRate", r.inflation}};
        driver.Next(in, out);
        const bool ok = RunInitialValuesDialog(nullptr, f.scenario());
        // Without this, a dialog that never opened would pass as a refusal, since ok would also be
        // false.
        ASSERT_TRUE(out.seen);
        if (r.refused) {
            EXPECT_FALSE(ok);
            ASSERT_FALSE(out.messages.empty());
            EXPECT_EQ(out.messages[0], *r.refused);
            // A refused OK writes nothing back, so the start age the fresh state holds survives.
            EXPECT_EQ(f.scenario().initial.startAge, 30.0f);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(f.scenario().initial.startAge, r.storedStart);
            EXPECT_EQ(f.scenario().initial.endAge, r.end.toFloat());
        }
    }
}

// Birth month and day are set first so that their restore can be seen. The typed age, tax rate and
// ticked birthday must all be undone by Cancel.
TEST(InitialValues, CancelRestoresEverything)
{
    EditingState f;
    f.scenario().initial.birthMonth = 4;
    f.scenario().initial.birthDay = 17;
    const InitialValues before = f.scenario().initial;
    DialogDriver driver;
    Outcome out;
    Input in;
    in.typed = {{"startAge", "50"}, {"taxRate", "40"}};
    in.ticked = {{"useBirthday", true}};
    in.cancel = true;
    driver.Next(in, out);
    EXPECT_FALSE(RunInitialValuesDialog(nullptr, f.scenario()));
    // A bytewise compare of the whole struct catches any field the dialog touched, not only the
    // ones typed.
    EXPECT_EQ(std::memcmp(&before, &f.scenario().initial, sizeof before), 0);
}

// Fills the item editor and clicks enter, which adds one item row to the budget being edited.
Input Item(const QString& name, const QString& amount, bool monthly)
{
    Input in;
    in.typed = {{"itemName", name}, {"itemAmount", amount}};
    in.ticked = {{"itemMonthly", monthly}};
    in.clicked = {"enter"};
    return in;
}

// Rent of 1000 ticked monthly becomes a yearly withdrawal of 12000. Food of 300 unticked adds 300
// as it stands, giving 12300 on the same single event rather than a second one. Unticking active
// then removes that event.
TEST(Budget, ActivatedTwiceKeepsOneWithdrawal)
{
    EditingState f;
    Scenario& s = f.scenario();
    DialogDriver driver;
    Outcome out;
    Input first = Item("Rent", "1000", true);
    // Inserted at the front so the budget's own fields are typed before the item fields.
    first.typed.insert(first.typed.begin(), {{"name", "Living"}, {"startAge", "65"}, {"endAge", "90"}});
    first.ticked.push_back({"active", true});
    driver.Next(first, out);
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 0, f.state->DataFile(BudgetCopyFile)));
    ASSERT_EQ(BudgetWithdrawals(s, 0), 1);
    EXPECT_EQ(s.events[0].amount, 12000.0f);
    EXPECT_EQ(s.events[0].startAge, 65.0f);
    EXPECT_EQ(GetText(s.events[0].description), "Living");

    driver.Next(Item("Food", "300", false), out);
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 0, f.state->DataFile(BudgetCopyFile)));
    EXPECT_EQ(BudgetWithdrawals(s, 0), 1);
    EXPECT_EQ(s.eventCount, 1);
    EXPECT_EQ(s.events[0].amount, 12300.0f);
    EXPECT_EQ(s.budgets[0].total, 12300.0f);

    Input off;
    off.ticked = {{"active", false}};
    driver.Next(off, out);
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 0, f.state->DataFile(BudgetCopyFile)));
    EXPECT_EQ(s.eventCount, 0);
}

// Enter inside the item editor must not close the dialog. The first Enter adds the row and the
// second, from itemTrack, updates that row, so the table ends with one row.
TEST(Budget, EnterInTheItemEditorEntersTheItemAndKeepsTheWindowOpen)
{
    EditingState f;
    Scenario& s = f.scenario();
    DialogDriver driver;
    Outcome out;
    Input in;
    bool stayedOpen = false;
    int rows = 0;
    driver.Next(in, out, [&](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>("itemName");
        auto* amount = d.findChild<QLineEdit*>("itemAmount");
        testing::Type(name, "Rent");
        testing::Type(amount, "900");
        // The cast lets the braced list hold a QLineEdit and a QCheckBox as one element type.
        for (QWidget* w : {static_cast<QWidget*>(amount), static_cast<QWidget*>(d.findChild<QCheckBox*>("itemTrack"))}) {
            w->setFocus();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(w, &enter);
        }
        stayedOpen = d.isVisible();
        rows = d.findChild<QTableWidget*>("items")->rowCount();
        // Enter in the budget's own fields is OK.
        d.findChild<QLineEdit*>("name")->setFocus();
    });
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 0, f.state->DataFile(BudgetCopyFile)));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rows, 1); // entered once, then updated
    EXPECT_EQ(s.budgets[0].itemCount, 1);
    // The item was not ticked monthly, so its 900 counts once.
    EXPECT_EQ(s.budgets[0].total, 900.0f);
}

TEST(Budget, ThirtyFirstItemRefused)
{
    EditingState f;
    Scenario& s = f.scenario();
    // Fills budget 1 to the limit at 10 each, so the total is 300 before the extra item.
    for (int i = 0; i < BudgetItemMax; ++i) AddBudgetItem(s.budgets[1], BudgetItem{"Item " + std::to_string(i), 10});
    DialogDriver driver;
    Outcome out;
    // The refusal puts the focus on the item's name; the user then leaves the item editor.
    driver.Next(Item("One more", "5", false), out, [](QDialog& d) { d.findChild<QLineEdit*>("name")->setFocus(); });
    // Budget 1 is edited, so the other budgets stay empty.
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 1, f.state->DataFile(BudgetCopyFile)));
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], (Message{"Budget Warning",
                                            "You have reached the maximum number of items for this budget"}));
    EXPECT_EQ(s.budgets[1].itemCount, BudgetItemMax);
    // The refused item's 5 is not added to the total.
    EXPECT_EQ(s.budgets[1].total, 300.0f);
}

// Copy All writes the budget to the copy file even though that dialog is then cancelled. Paste All
// in another budget reads it back: 900 monthly becomes 10800 yearly, and the track flag comes
// across.
TEST(Budget, CopyAllAndPasteAllThroughTheFile)
{
    EditingState f;
    Scenario& s = f.scenario();
    AddBudgetItem(s.budgets[0], BudgetItem{"Rent", 900, true, 2.5f, true});
    SetText(s.budgets[0].name, "Home");
    DialogDriver driver;
    Outcome out;
    Input copy;
    copy.clicked = {"copyAll"};
    copy.cancel = true;
    driver.Next(copy, out);
    // The result is not checked because the dialog was cancelled on purpose.
    RunBudgetDialog(nullptr, s, 0, f.state->DataFile(BudgetCopyFile));

    Input paste;
    paste.clicked = {"pasteAll"};
    driver.Next(paste, out);
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 3, f.state->DataFile(BudgetCopyFile)));
    EXPECT_EQ(GetText(s.budgets[3].name), "Home");
    EXPECT_EQ(s.budgets[3].itemCount, 1);
    EXPECT_EQ(s.budgets[3].total, 10800.0f);
    EXPECT_EQ(s.budgets[3].itemTrack[0], 1);

    // A damaged file is refused and the budget stays as it was.
    {
        // Overwrites the copy file with a few header lines and no items, so the paste must reject
        // it.
        std::ofstream bad(f.state->DataFile(BudgetCopyFile));
        bad << "31\nHome\n 65\n 90\n";
    }
    // Snapshot for the bytewise check that a failed paste changes nothing.
    const Budget kept = s.budgets[3];
    // Cleared so that the one expected message belongs to this run alone.
    driver.messages.clear();
    driver.Next(paste, out);
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 3, f.state->DataFile(BudgetCopyFile)));
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], (Message{"Budget File Error",
                                            "The budget input file budout.tmp doesn't seem to be a valid file."}));
    EXPECT_EQ(std::memcmp(&kept, &s.budgets[3], sizeof kept), 0);

    // So does a file that is not there.
    std::filesystem::remove(f.state->DataFile(BudgetCopyFile));
    driver.messages.clear();
    driver.Next(paste, out);
    ASSERT_TRUE(RunBudgetDialog(nullptr, s, 3, f.state->DataFile(BudgetCopyFile)));
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], (Message{"File Open Error", "Cannot open the budget input file budout.tmp file."}));
    EXPECT_EQ(std::memcmp(&kept, &s.budgets[3], sizeof kept), 0);
}

// Running the options twice with the same input must leave a single RMD event, replacing the
// earlier one. Its other account, 1, is Checking, the second account added.
TEST(Rmd, OptionsKeepOneDistributionEventPerTable)
{
    EditingState f;
    Scenario& s = f.scenario();
    Account& ira = AddAccount(s, "IRA", KindRetirement, 1000);
    s.slots.rmdAssignment[ira.slot] = 10;
    AddAccount(s, "Checking", KindInvestment, 1000);
    s.slots.table1StartAge = 73;
    SetText(s.slots.tableDescription[0], "IRA");
    DialogDriver driver;
    Outcome out;
    Input in;
    in.typed = {{"penaltyRate", "50"}};
    in.chosen = {{"account", "Checking"}};
    in.ticked = {{"proportional", true}};
    for (int round = 0; round < 2; ++round) {
        driver.Next(in, out);
        ASSERT_TRUE(RunRmdOptionsDialog(nullptr, s));
    }
    ASSERT_EQ(s.eventCount, 1);
    EXPECT_EQ(s.events[0].kind, EventRmd);
    EXPECT_EQ(s.events[0].startAge, 73.0f);
    EXPECT_EQ(s.events[0].otherAccount, 1);
    EXPECT_EQ(GetText(s.events[0].description), "IRA -- RMD withdrawal option in effect using Table 1.");
    EXPECT_EQ(s.accounts.tail.rmdMethod, 1);
    EXPECT_EQ(s.slots.rmdToAccount, 101);
    EXPECT_TRUE(driver.messages.empty());

    // Only the typed value changes; the chosen account and ticked box from the last rounds stay in
    // the Input.
    in.typed = {{"penaltyRate", "100.5"}};
    driver.Next(in, out);
    EXPECT_FALSE(RunRmdOptionsDialog(nullptr, s));
    // A penalty above 100 is refused with the field's range message, and the dialog returns false.
    ASSERT_FALSE(out.messages.empty());
    EXPECT_EQ(out.messages[0], RangeMessage(Field::RmdPenaltyRate));
}

// Values 25.6 at age 72 and 26.0 at age 73 rise with age, so the table dialog warns about 26.0 at
// 73.
TEST(Rmd, TableValuesThatRiseWithAgeAreReported)
{
    EditingState f;
    Scenario& s = f.scenario();
    DialogDriver driver;
    Outcome table, options;
    // The options dialog opens table 2; the table dialog is the next modal one.
    Input open;
    open.clicked = {"table2"};
    open.cancel = true;
    Input values;
    values.typed = {{"startAge", "72"}, {"value0", "25.6"}, {"value1", "26.0"}};
    // The empty callback leaves the options dialog to the Input alone, so it clicks table2 and
    // then cancels.
    driver.Next(open, options, [&](QDialog&) {});
    // A zero-delay timer fires only once the event loop runs inside the options dialog, so this
    // Next serves the table dialog opened from it.
    QTimer::singleShot(0, [&] { driver.Next(values, table); });
    RunRmdOptionsDialog(nullptr, s);
    ASSERT_TRUE(table.seen);
    EXPECT_EQ(table.dialogName, "mrdtable");
    ASSERT_EQ(table.messages.size(), 1u);
    EXPECT_EQ(table.messages[0],
              (Message{"Probable RMD Value Error",
                       "Possible incorrect value 26.0 at age 73.\nPlease check the IRS RMD Life Expectancy Tables."}));
    // The table was confirmed in its own dialog: cancelling the options afterwards keeps it.
    EXPECT_EQ(s.slots.table2StartAge, 72);
}

} // namespace
} // namespace tv::app

namespace tv::app {
namespace {

// An unticked title keeps its stored text: "Not stored" is dropped and "Kept" stays. Ticked boxes
// and cleared boxes are written to the SettingsBlock.
TEST(ReportOptions, TitlesStoredOnlyWhenTicked)
{
    testing::EditingState f;
    Scenario& s = f.scenario();
    SetText(s.titles.reportTitle[1], "Kept");
    // Starts from zero with reportBoxes set to 1, so unticking it shows up as a change to 0.
    SettingsBlock prefs{};
    prefs.reportBoxes = 1;
    testing::DialogDriver driver;
    testing::Outcome out;
    testing::Input in;
    in.ticked = {{"useTitle1", true}, {"useTitle2", false}, {"reportBoxes", false}, {"reportColumns", true}};
    in.typed = {{"title1", "Pat and Sam"}, {"title2", "Not stored"}};
    driver.Next(in, out);
    ASSERT_TRUE(RunReportOptionsDialog(nullptr, s, prefs));
    EXPECT_EQ(GetText(s.titles.reportTitle[0]), "Pat and Sam");
    EXPECT_EQ(s.titles.useTitle[0], 1);
    EXPECT_EQ(GetText(s.titles.reportTitle[1]), "Kept");
    EXPECT_EQ(s.titles.useTitle[1], 0);
    EXPECT_EQ(prefs.reportBoxes, 0);
    EXPECT_EQ(prefs.reportColumns, 1);
}

TEST(Preferences, FlagsAndTheResultsValueFont)
{
    testing::EditingState f;
    SettingsBlock prefs{};
    testing::DialogDriver driver;
    std::vector<platform::FontChoiceRequest> asked;
    // The hook answers in place of the font chooser, records each request and returns the current
    // font changed to Courier 14.
    platform::SetFontChoiceHook([&](const platform::FontChoiceRequest& r) {
        asked.push_back(r);
        platform::FontChoiceValue v = r.current;
        v.face = "Courier";
        v.points = 14;
        return std::optional<platform::FontChoiceValue>(v);
    });
    testing::Outcome out;
    testing::Input in;
    in.ticked = {{"banding", true}, {"defaultFonts", false}};
    in.clicked = {"valueFonts"};
    driver.Next(in, out);
    // Choosing a value font is reported as a font change.
    EXPECT_EQ(RunPreferencesDialog(nullptr, f.scenario(), prefs), PreferencesChange::Font);
    // Removed before the checks so that an early ASSERT return cannot leave the hook installed for
    // later tests.
    platform::SetFontChoiceHook(nullptr);
    EXPECT_EQ(prefs.colourBanding, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].minPoints, 8);
    EXPECT_EQ(asked[0].maxPoints, 14);
    // Index 2 is the entry the value-font button writes, and the returned face lands there.
    EXPECT_EQ(GetText(f.scenario().fonts[2].faceName), "Courier");
    EXPECT_EQ(prefs.valueLineSpacing, 2.0f);
}

} // namespace
} // namespace tv::app
