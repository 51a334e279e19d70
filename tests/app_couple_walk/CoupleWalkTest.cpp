// A new user builds the couple example by hand: New > By Hand, then every value through the
// menus and dialogs of the program, typed key by key. The saved file must hold what
// examples/couple.json holds, and undo must take the plan back to the empty one and redo forward
// to the saved one.
#include "UserSteps.h"

#include "CliRun.h"
#include "TempDir.h"
#include "app/ShellFixture.h"

#include "app/AppState.h"
#include "model/ScenarioJson.h"

#include <nlohmann/json.hpp>

#include <QUndoStack>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace tv::test {
namespace {

using Json = nlohmann::ordered_json;

struct Typed {
    const char* field;
    const char* text;
};

// One dialog's worth of input, applied as lists first, then boxes, then fields.
struct Entry {
    std::vector<std::pair<const char*, const char*>> picked;
    std::vector<const char*> ticked;
    std::vector<Typed> typed;
};

void Fill(QDialog& d, const Entry& e)
{
    for (const auto& [list, entry] : e.picked) Pick(d, list, QString::fromLatin1(entry));
    for (const char* box : e.ticked) Tick(d, box);
    for (const Typed& t : e.typed) Type(d, t.field, QString::fromLatin1(t.text));
}

struct AccountEntry {
    const char* name;
    const char* kind;
    const char* group;
    const char* amount;
    const char* rate;
    const char* accessOrder;
    bool penalty;
    const char* rmdTable;
};

// The couple's accounts as examples/couple.json lists them.
const AccountEntry CoupleAccounts[] = {
    {"Joint Brokerage", "Investment Savings", "Taxable", "185000", "6.5", "2", false, nullptr},
    {"Roth IRA (Pat)", "Tax Free Savings", "Retirement plans", "92000", "6.0", "4", true, nullptr},
    {"401(k) (Pat)", "Retirement Savings", "Retirement plans", "410000", "6.5", "5", true, "Table 1 (IRA 1)"},
    {"IRA Rollover (Sam)", "Retirement Savings", "Retirement plans", "120000", "6.0", "3", true, "Table 1 (IRA 1)"},
    {"Checking", "Investment Savings", "Taxable", "15000", "0.5", "1", false, nullptr},
    {"Rental Condo", "Equity", "Property", "140000", "3.0", "", false, nullptr},
    {"Vehicles", "Asset", "Property", "24000", "-12", "", false, nullptr},
};

struct EventEntry {
    const char* menuItem; // under Edit > Add Event To Scenario
    const char* title;    // of its dialog
    Entry input;
};

Entry Deposit(const char* description, const char* start, const char* end, const char* amount,
                    const char* applyRate, const char* account, bool inflation, bool taxed)
{
    Entry e{{{"account", account}}, {}, {}};
    if (inflation) e.ticked.push_back("inflation");
    if (taxed) e.ticked.push_back("taxed");
    e.typed = {{"description", description}, {"startAge", start}, {"endAge", end}, {"amount", amount},
               {"applyRate", applyRate}};
    return e;
}

// The events before the budget's withdrawal, in the example's order.
const std::vector<EventEntry> EventsBeforeBudget = {
    {"Deposit", "Deposit", Deposit("Salary (Pat)", "60", "64", "68000", "0", "Checking", true, true)},
    {"Deposit", "Deposit", Deposit("401(k) contributions", "60", "64", "19500", "2", "401(k) (Pat)", false, false)},
    {"Deposit", "Deposit", Deposit("Pension (Sam)", "65", "95", "18000", "0", "Checking", false, true)},
    {"Deposit", "Deposit", Deposit("Social Security (both)", "67", "95", "38400", "0", "Checking", true, true)},
    // Closing costs, sell age and the extra payment are left blank, as a new user would.
    {"Mortgage", "Mortgage",
     {{{"paymentAccount", "Checking"}},
      {"keepDownPayment", "inflateTaxes"},
      {{"description", "Family home"},
       {"startAge", "60"},
       {"payoffAge", "75"},
       {"rate", "4.25"},
       {"amount", "420000"},
       {"taxes", "5200"},
       {"downPayment", "290000"},
       {"years", "15"},
       {"appreciation", "3"},
       {"sellingExpenses", "6"}}}},
    {"Withdrawal", "Withdrawal",
     {{{"account", "Checking"}},
      {"inflation"},
      {{"description", "Living expenses before retirement"},
       {"startAge", "60"},
       {"endAge", "64"},
       {"amount", "46000"},
       {"applyRate", "0"}}}},
};

const std::vector<EventEntry> EventsAfterBudget = {
    {"Withdrawal", "Withdrawal",
     {{{"account", "Joint Brokerage"}},
      {"oneTime"},
      {{"description", "New car"}, {"startAge", "68"}, {"endAge", "68"}, {"amount", "32000"}, {"applyRate", "0"}}}},
    {"Transfer", "Transfer",
     {{{"fromAccount", "IRA Rollover (Sam)"}, {"toAccount", "Roth IRA (Pat)"}},
      {},
      {{"description", "Roth conversions"},
       {"startAge", "62"},
       {"endAge", "66"},
       {"amount", "20000"},
       {"applyRate", "0"}}}},
};

struct BudgetItemEntry {
    const char* name;
    const char* amount;
    bool monthly;
    const char* inflation;
    bool track;
};

const BudgetItemEntry RetirementLiving[] = {
    {"Groceries", "850", true, "3", true},          {"Utilities", "420", true, "3.5", false},
    {"Home Insurance", "2400", false, "4", false},  {"Health Insurance", "7200", false, "6", true},
    {"Auto and Gas", "380", true, "3", false},      {"Travel", "9000", false, "3", true},
    {"Gifts and Charity", "3000", false, "0", false}, {"Dining Out", "300", true, "3", true},
};

// The JSON text of a scenario file as `tallyvale-cli dump` writes it.
Json Dump(const std::filesystem::path& file)
{
    CliRun r = RunCli("dump " + Quoted(file.string()));
    EXPECT_EQ(r.code, 0) << r.err;
    return Json::parse(r.out, nullptr, false);
}

// Every leaf where the two differ, as "path: expected -> got".
void Differences(const Json& expected, const Json& got, const std::string& path,
                 std::map<std::string, std::string>& out)
{
    // What the text form leaves out (an empty "stored" part) compares as empty.
    if (expected.is_structured() && got.is_null()) return Differences(expected, Json(expected.type()), path, out);
    if (got.is_structured() && expected.is_null()) return Differences(Json(got.type()), got, path, out);
    if (expected.is_object() && got.is_object()) {
        std::set<std::string> keys;
        for (const auto& [k, v] : expected.items()) keys.insert(k);
        for (const auto& [k, v] : got.items()) keys.insert(k);
        for (const std::string& k : keys)
            Differences(expected.contains(k) ? expected[k] : Json(), got.contains(k) ? got[k] : Json(),
                        path + "." + k, out);
        return;
    }
    if (expected.is_array() && got.is_array()) {
        const std::size_t n = std::max(expected.size(), got.size());
        for (std::size_t i = 0; i < n; ++i)
            Differences(i < expected.size() ? expected[i] : Json(), i < got.size() ? got[i] : Json(),
                        path + "[" + std::to_string(i) + "]", out);
        return;
    }
    if (expected != got) out[path] = expected.dump() + " -> " + got.dump();
}

// Records keyed by a text field (each of the couple's events and accounts has its own), with
// the order apart.
Json ByField(const Json& records, const char* field)
{
    Json byName = Json::object();
    for (const Json& e : records) byName[e[field].get<std::string>()] = e;
    return byName;
}

// Every difference between two plans in their text form, the events and accounts matched by
// description and name: the order of the tables follows the sorts of the events list and the
// projection, and is no part of what the user entered.
std::map<std::string, std::string> PlanDifferences(Json expected, Json got)
{
    std::map<std::string, std::string> diff;
    for (const auto& [table, key] : {std::pair{"events", "description"}, std::pair{"accounts", "name"}}) {
        Differences(ByField(expected[table], key), ByField(got[table], key), table, diff);
        expected.erase(table);
        got.erase(table);
    }
    Differences(expected, got, "", diff);
    return diff;
}

// The differences a plan built by hand has from the example, once saved: what the last
// projection left in the records (balances and rates reached, amounts reached, the mortgage's
// months paid and paid-off flag, the first distribution ages, budget items' inflated amounts, the events list's
// line numbers), the window width a save records, and an access order left blank, which the
// dialog stores empty where a new record (and so the example) holds a single blank.
bool Expected(const std::string& path, const std::string& change)
{
    static const std::set<std::string> runState = {"balance",   "currentAmount", "done",         "listLine",
                                                   "runField1", "runField2",     "runField3",    "itemCurrent",
                                                   "firstWithdrawalAge"};
    std::string leaf = path.substr(path.rfind('.') + 1);
    leaf = leaf.substr(0, leaf.find('['));
    if (runState.count(leaf)) return true;
    if (path.rfind("accounts.", 0) == 0 && leaf == "rate") return true; // the rate reached, not the one entered
    if (path == "events.Family home.stored.allFunds" || path == "events.Family home.stored.oneTime") return true;
    if (path == ".settings.windowWidth") return true;
    // Where an account's settings are stored follows the order the list was last sorted in.
    if (path.rfind("accounts.", 0) == 0 && path.ends_with(".stored.slot")) return true;
    return leaf == "accessOrder" && change == "null -> \"\"";
}

// The description and results journal of a scenario file, the run files kept in `work`.
std::string Journal(const std::filesystem::path& file, const TempDir& work)
{
    CliRun r = RunCli("run " + Quoted(file.string()) + " --workdir " + Quoted(work.path().string()));
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
}

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class CoupleWalk : public ShellFixture {
protected:
    app::MainWindow& w() { return *window; }

    void AddAccount(const AccountEntry& a)
    {
        OnNextDialog("Account Information", [&a](QDialog& d) {
            Type(d, "name", QString::fromLatin1(a.name));
            Pick(d, "kind", QString::fromLatin1(a.kind));
            Pick(d, "group", QString::fromLatin1(a.group));
            Type(d, "amount", QString::fromLatin1(a.amount));
            Type(d, "rate", QString::fromLatin1(a.rate));
            Type(d, "accessOrder", QString::fromLatin1(a.accessOrder));
            if (a.penalty) Tick(d, "penalty");
            if (a.rmdTable) Pick(d, "rmdTable", QString::fromLatin1(a.rmdTable));
            PressOk(d);
        });
        ChooseMenu(w(), {"Edit", "Add Account"});
    }

    void AddEvent(const EventEntry& e)
    {
        OnNextDialog(e.title, [&e](QDialog& d) {
            Fill(d, e.input);
            PressOk(d);
        });
        ChooseMenu(w(), {"Edit", "Add Event To Scenario", e.menuItem});
    }

    // The Scenario folder's Add button and the entry of the chooser that follows.
    void AddFromEventsList(const char* entry)
    {
        ShowFolder(w(), app::ScenarioFolder);
        QWidget* list = w().findChild<QWidget*>(QStringLiteral("event_list"));
        ASSERT_NE(list, nullptr);
        const std::size_t asked = choiceRequests.size();
        // The chooser's answer is found by its text once it is asked.
        platform::SetChoiceHook([this, entry](const platform::ChoiceRequest& request) {
            choiceRequests.push_back(request);
            for (std::size_t i = 0; i < request.choices.size(); ++i)
                if (request.choices[i] == entry) return std::optional<int>(static_cast<int>(i));
            ADD_FAILURE() << "the chooser offers no " << entry;
            return std::optional<int>{};
        });
        Press(*list, "add");
        EXPECT_EQ(choiceRequests.size(), asked + 1);
    }

    std::vector<std::string> UndoTexts() const
    {
        std::vector<std::string> texts;
        QUndoStack* stack = state->UndoStack();
        for (int i = 0; i < stack->count(); ++i) texts.push_back(stack->text(i).toStdString());
        return texts;
    }

    // The plan as its file would hold it, with the window settings apart.
    Json Plan() const
    {
        Json j = ScenarioToJson(state->scenario);
        j.erase("settings");
        return j;
    }
};

TEST_F(CoupleWalk, BuiltThroughTheDialogsItSavesTheExampleAndUndoesToTheEmptyPlan)
{
    Start();
    choices = {2}; // "Create New Accounts By Hand"
    // Initial Values open at once; this user closes them and comes back from the Edit menu.
    OnNextDialog("Initial Values", [](QDialog& d) { d.reject(); });
    ChooseMenu(w(), {"File", "New"});
    ASSERT_TRUE(state->ScenarioOpen);
    const Json emptyPlan = Plan();

    OnNextDialog("Initial Values", [](QDialog& d) {
        Fill(d, {{}, {}, {{"startAge", "60"}, {"endAge", "95"}, {"birthMonth", "4"}, {"birthDay", "17"},
                          {"taxRate", "22"}, {"inflationRate", "3"}}});
        PressOk(d);
    });
    ChooseMenu(w(), {"Edit", "Initial Values"});

    OnNextDialog("Group Names", [](QDialog& d) {
        Fill(d, {{}, {}, {{"groupName1", "Taxable"}, {"groupMin1", "-8"}, {"groupMax1", "18"},
                          {"groupName2", "Retirement plans"}, {"groupMin2", "-6"}, {"groupMax2", "15"},
                          {"groupName3", "Property"}, {"groupMin3", "-2"}, {"groupMax3", "6"}}});
        PressOk(d);
    });
    ChooseMenu(w(), {"Edit", "Group Names"});

    for (const AccountEntry& a : CoupleAccounts) {
        SCOPED_TRACE(a.name);
        AddAccount(a);
    }
    ASSERT_EQ(state->scenario.accountCount(), 7);

    for (const EventEntry& e : EventsBeforeBudget) {
        SCOPED_TRACE(e.input.typed.front().text);
        if (std::string(e.title) == "Mortgage") {
            // The payment follows the fields as they are typed.
            OnNextDialog(e.title, [&e](QDialog& d) {
                Fill(d, e.input);
                EXPECT_EQ(Child<QLineEdit>(d, "payment")->text().trimmed().toStdString(), "$977.96");
                PressOk(d);
            });
            ChooseMenu(w(), {"Edit", "Add Event To Scenario", e.menuItem});
            continue;
        }
        AddEvent(e);
    }

    OnNextDialog("Budget", [](QDialog& d) {
        Fill(d, {{}, {"active"}, {{"name", "Retirement Living"}, {"startAge", "65"}, {"endAge", "95"}}});
        for (const BudgetItemEntry& item : RetirementLiving) {
            Type(d, "itemName", QString::fromLatin1(item.name));
            Type(d, "itemAmount", QString::fromLatin1(item.amount));
            Tick(d, "itemMonthly", item.monthly);
            Type(d, "itemInflation", QString::fromLatin1(item.inflation));
            Tick(d, "itemTrack", item.track);
            Press(d, "enter");
        }
        EXPECT_EQ(Child<QLineEdit>(d, "total")->text().toStdString(), "45000.00");
        PressOk(d);
    });
    AddFromEventsList("Budget: Budget 1");

    for (const EventEntry& e : EventsAfterBudget) {
        SCOPED_TRACE(e.input.typed.front().text);
        AddEvent(e);
    }

    // The change of rates at retirement lowers the 401(k)'s rate through the account rate dialog.
    OnNextDialog("Fundamentals", [](QDialog& d) {
        Fill(d, {{{"account", "401(k) (Pat)"}},
                 {},
                 {{"description", "Retirement: lower tax, safer 401(k)"},
                  {"startAge", "66"},
                  {"taxRate", "18"},
                  {"inflationRate", "3"}}});
        OnNextDialog("Account Rate", [](QDialog& rate) {
            Type(rate, "rate", QStringLiteral("5"));
            PressOk(rate);
        });
        Press(d, "changeRate");
        PressOk(d);
    });
    ChooseMenu(w(), {"Edit", "Add Event To Scenario", "Fundamentals"});

    OnNextDialog("Required Minimum Distribution Options", [](QDialog& d) {
        Fill(d, {{{"account", "Joint Brokerage"}}, {"proportional"}, {{"penaltyRate", "50"}}});
        OnNextDialog("Life Expectancy Values From IRS Tables", [](QDialog& table) {
            Type(table, "description", QStringLiteral("IRA"));
            Type(table, "startAge", QStringLiteral("73"));
            PressOk(table);
        });
        Press(d, "table1");
        PressOk(d);
    });
    ChooseMenu(w(), {"Edit", "Add Event To Scenario", "Required Minimum Distributions"});

    OnNextDialog("Reports Options", [](QDialog& d) {
        // The example's report options are a new plan's; a first run starts with them off.
        Fill(d, {{},
                 {"useTitle1", "reportBanding", "reportBoxes"},
                 {{"title1", "Pat and Sam Morgan - Retirement Plan"}}});
        PressOk(d);
    });
    ChooseMenu(w(), {"Reports", "Report Options"});
    const Json builtPlan = Plan();

    EXPECT_TRUE(messages.empty()) << "first message: " << (messages.empty() ? "" : messages.front().text);

    // Saving an untitled plan asks for its name.
    const std::filesystem::path saved = dir / "couple-by-hand.RET";
    files = {saved};
    ChooseMenu(w(), {"File", "Save"});
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(state->ScenarioModified());

    // The saved file against the example, both as the command line dumps them.
    TempDir work;
    const std::filesystem::path examples(TV_EXAMPLES_BIN);
    Json expected = Dump(examples / "couple.RET");
    Json got = Dump(saved);
    ASSERT_TRUE(expected.is_object() && got.is_object());
    for (const auto& [path, change] : PlanDifferences(expected, got))
        if (!Expected(path, change)) ADD_FAILURE() << path << ": " << change;

    // What is left apart changes nothing: both project to the same lines (the two deposits of
    // age 60 come in table order, which the Scenario folder sorted by name).
    const std::vector<std::string> journal = SortedLines(Journal(saved, work));
    EXPECT_GT(journal.size(), 500u);
    EXPECT_EQ(journal, SortedLines(Journal(examples / "couple.RET", work)));

    // The Edit menu names every change, oldest first.
    std::vector<std::string> steps = {"Edit Initial Values", "Group Names"};
    for (int i = 0; i < 7; ++i) steps.push_back("Add Account");
    for (const EventEntry& e : EventsBeforeBudget) steps.push_back(std::string("Add ") + e.menuItem);
    steps.push_back("Edit Budget");
    for (const EventEntry& e : EventsAfterBudget) steps.push_back(std::string("Add ") + e.menuItem);
    for (const char* s : {"Add Fundamentals", "Edit RMD Options", "Report Options"}) steps.push_back(s);
    EXPECT_EQ(UndoTexts(), steps);

    // Undo back to the empty plan, then redo to the saved one, from the Edit menu.
    QAction* undo = MenuItem(w(), {"Edit", "Undo Report Options"});
    ASSERT_NE(undo, nullptr);
    int undone = 0;
    while (undo->isEnabled() && undone < 100) {
        undo->trigger();
        ++undone;
        EXPECT_TRUE(state->ScenarioModified());
    }
    EXPECT_EQ(undone, static_cast<int>(steps.size()));
    for (const auto& [path, change] : PlanDifferences(emptyPlan, Plan()))
        ADD_FAILURE() << "after undo " << path << ": " << change;
    EXPECT_EQ(state->scenario.accountCount(), 0);
    EXPECT_EQ(state->scenario.eventCount, 0);

    QAction* redo = MenuItem(w(), {"Edit", "Redo Edit Initial Values"});
    ASSERT_NE(redo, nullptr);
    int redone = 0;
    while (redo->isEnabled() && redone < 100) {
        redo->trigger();
        ++redone;
    }
    EXPECT_EQ(redone, undone);
    for (const auto& [path, change] : PlanDifferences(builtPlan, Plan()))
        if (!Expected(path, change)) ADD_FAILURE() << "after redo " << path << ": " << change;
    EXPECT_FALSE(state->ScenarioModified()) << "back at the saved state";
    EXPECT_TRUE(messages.empty()) << "first message: " << (messages.empty() ? "" : messages.front().text);
}

} // namespace
} // namespace tv::test
