// Plans at the edges of what the dialogs accept: every figure the run writes is a number, and
// nothing prints as nan, inf or -0.00.
#include "EngineFixture.h"

#include "CliRun.h"
#include "model/ScenarioFile.h"

#include "engine/MoneyText.h"
#include "model/NumberText.h"
#include "model/PlanRules.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

namespace tv::test {
namespace {

// A plan with an account of every kind at `rate`, and one event of each kind at the limits.
Scenario EdgePlan(float start, float end, float rate, float amount)
{
    // Tax is 100 %, and inflation takes the sign of the rate: a rate of 0 gives -20 % inflation.
    Scenario s = MakeScenario(start, end, 100.0f, rate > 0 ? 20.0f : -20.0f);
    const unsigned savings = AddAccount(s, "Savings", KindInvestment, amount, rate);
    const unsigned free = AddAccount(s, "Tax free", KindTaxFree, amount, rate);
    AddAccount(s, "Retirement", KindRetirement, amount, rate);
    AddAccount(s, "House", KindAsset, amount, rate);
    // The equity account starts at minus the amount, so negative balances are part of every edge
    // plan.
    AddAccount(s, "Shares", KindEquity, -amount, rate);
    // Events run over whole years, from trunc(start) to trunc(end); for example 20 to 119, or 65
    // to 66.
    const float a0 = std::trunc(start), a1 = std::trunc(end);
    ScenarioEvent& deposit = AddEvent(s, EventDeposit, "Pay", a0, a1);
    deposit.amount = amount;
    deposit.applyRate = 20;
    deposit.account = static_cast<std::uint16_t>(savings);
    ScenarioEvent& out = AddEvent(s, EventWithdrawal, "Living", a0, a1);
    out.amount = amount;
    out.applyRate = -20;
    out.applyInflation = 1;
    // With no account, the withdrawal draws from the accounts in their access order.
    out.account = NoAccount;
    ScenarioEvent& move = AddEvent(s, EventTransfer, "Move", a0, a1);
    move.amount = amount;
    move.otherAccount = static_cast<std::uint16_t>(savings);
    move.account = static_cast<std::uint16_t>(free);
    ScenarioEvent& loan = AddEvent(s, EventLoan, "Loan", a0, a1);
    loan.amount = amount;
    // Nonnegative rates give a 1000 % loan over 100 years; a negative rate gives an interest-free
    // one.
    loan.rate = rate < 0 ? 0 : 1000;
    loan.years = 100;
    loan.account = static_cast<std::uint16_t>(savings);
    loan.paymentAccount = NoAccount;
    ScenarioEvent& home = AddEvent(s, EventMortgage, "Home", a0, a1);
    home.amount = amount;
    home.secondAmount = amount;
    // The mortgage sits at its limits: a one-year term, an appreciation of ±100 % following the
    // rate's sign, 100 % selling expenses, a 100000 extra payment and a sale at the last age.
    home.rate = rate < 0 ? 0 : 1000;
    home.years = 1;
    home.secondRate = rate < 0 ? -100 : 100;
    home.sellingExpenses = 100;
    home.thirdAmount = amount;
    home.acceleratedPayment = 100000;
    home.applyRate = a1;
    home.paymentAccount = NoAccount;
    ScenarioEvent& card = AddEvent(s, EventLoan, "Card", a0, a1);
    // A credit card at 1000 % whose monthly payment equals the whole debt.
    card.applyInflation = CreditCardMark;
    card.amount = amount;
    card.rate = 1000;
    card.payment = amount;
    card.account = NoAccount;
    // The rate change falls on the middle age, truncated: (20 + 119) / 2 = 69.5 becomes 69. Its
    // amount 0 sets tax to 0 and its second amount sets inflation to 20.
    ScenarioEvent& change = AddEvent(s, EventRateChange, "Change", std::trunc((a0 + a1) / 2), 0);
    change.endAge = change.startAge;
    change.amount = 0;
    change.secondAmount = 20;
    change.account = NoAccount;
    return s;
}

TEST(EdgePlans, NoResultIsNotANumberOrMinusZero)
{
    // "nan", "inf", "-inf" as words ("Inf.=" is the event list's short form of inflation).
    const std::regex notNumber("(^|[^A-Za-z])(nan|inf)(?![A-Za-z]|\\.=)", std::regex::icase);
    // Flags "-0.00" and "-$0.00" only when no further digit follows, so "-0.001" does not match.
    const std::regex minusZero("-\\$?0\\.00(?![0-9])");
    // 3 rates × 3 age ranges × 2 amounts gives 18 plans, each run once.
    const float rates[] = {-100, 0, 200};
    const float ages[][2] = {{20, 119}, {21, 120}, {65, 66}};
    const float amounts[] = {1, 100000000};
    for (float rate : rates)
        for (const auto& age : ages)
            for (float amount : amounts) {
                SCOPED_TRACE(testing::Message() << "rate " << rate << " ages " << age[0] << "-" << age[1]
                                                << " amount " << amount);
                Scenario s = EdgePlan(age[0], age[1], rate, amount);
                // CheckPlanRules returns nothing for a plan the dialogs accept; the second call
                // only supplies the message when it fails.
                ASSERT_FALSE(CheckPlanRules(s)) << CheckPlanRules(s)->text;
                RunOptions options;
                options.savingResults = true;
                // In ResultsFile mode the run writes its text to the resultsPath that Project
                // placed in the run's own directory.
                auto run = Project(s, options, RunMode::ResultsFile);
                ASSERT_EQ(run->returned, 1);
                const std::string text = ReadFile(run->context.resultsPath);
                std::smatch m;
                EXPECT_FALSE(std::regex_search(text, m, notNumber)) << m.str();
                EXPECT_FALSE(std::regex_search(text, m, minusZero)) << m.str();
                // Beyond the text, every cell of every year row must be a finite float.
                for (int r = 0; r < run->results->rowCount(); ++r)
                    for (float v : run->results->yearTable[static_cast<std::size_t>(r)])
                        ASSERT_TRUE(std::isfinite(v)) << "row " << r;
            }
}

// The edge plans, and an empty one, written as scenario files once for the scans below. Their
// accounts carry random ranges and groups so that random and Monte Carlo runs reach the edges too.
struct EdgeFiles {
    // Owned here, so the written files last as long as this object does.
    TempDir dir;
    std::vector<std::filesystem::path> files;
    EdgeFiles()
    {
        Scenario empty = MakeScenario(40, 90, 0);
        add(empty, "empty");
        for (float rate : {-100.0f, 0.0f, 200.0f})
            for (const auto& age : {std::array<float, 2>{20, 119}, std::array<float, 2>{21, 120}, std::array<float, 2>{65, 66}})
                for (float amount : {1.0f, 100000000.0f}) {
                    Scenario s = EdgePlan(age[0], age[1], rate, amount);
                    // Group 1 and every account draw random rates from [rate, max(rate, 0)]: -100
                    // to 0, 0 to 0, or 200 to 200.
                    SetText(s.groups.groupName[1], "Edge");
                    s.groups.groupRandomMin[1] = rate;
                    s.groups.groupRandomMax[1] = rate < 0 ? 0 : rate;
                    for (int i = 0; i < s.accounts.count; ++i) {
                        Account& a = s.accounts.accounts[i];
                        a.randomMinRate = rate;
                        a.randomMaxRate = rate < 0 ? 0 : rate;
                        a.group = 1;
                    }
                    // %g keeps stems short and distinct, for example r200-a65-66-m1e+08.
                    add(s, Format("r%g-a%g-%g-m%g", static_cast<double>(rate), static_cast<double>(age[0]),
                                  static_cast<double>(age[1]), static_cast<double>(amount)));
                }
    }
    void add(Scenario& s, const std::string& stem)
    {
        const std::filesystem::path file = dir.path() / (stem + ".RET");
        // A write failure is reported, but the path is still listed.
        if (auto error = WriteScenario(s, file)) ADD_FAILURE() << error->text;
        files.push_back(file);
    }
};

const EdgeFiles& Edges()
{
    // A function-local static is built on first use, so all parameterised cases share one set of
    // files, written once.
    static const EdgeFiles edges;
    return edges;
}

// Fails for every "nan", "inf" or "-0.00" in `text` (a figure that rounds to zero has no sign).
void ExpectOnlyNumbers(const std::string& text, const std::string& where)
{
    // Adds "infinity" to the words the single-plan test looks for.
    static const std::regex notNumber("(^|[^A-Za-z])(nan|inf|infinity)(?![A-Za-z]|\\.=)", std::regex::icase);
    // Also catches "-0", "-0.0" or "-$0.000" when no digit or dot follows, so "-0" at the end of a
    // field is flagged but "-0.5" is not.
    static const std::regex minusZero("-\\$?0(\\.0+)?(?![0-9.])|-\\$?0\\.00(?![0-9])");
    std::smatch m;
    if (std::regex_search(text, m, notNumber))
        ADD_FAILURE() << where << ": \"" << m.str() << "\" in ..." << text.substr(std::max<std::ptrdiff_t>(0, m.position() - 80), 160);
    if (std::regex_search(text, m, minusZero))
        ADD_FAILURE() << where << ": \"" << m.str() << "\" in ..." << text.substr(std::max<std::ptrdiff_t>(0, m.position() - 80), 160);
}

// Runs the command line (FILE stands for the plan, OUT for an output file) on every edge plan and
// scans what it prints and every file it writes.
struct OutputCase {
    const char* name;
    std::vector<std::string> commands;
    // Lets gtest print a case by its name rather than by its bytes.
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

void ScanOutputs(const OutputCase& c)
{
    for (const std::filesystem::path& file : Edges().files) {
        for (const std::string& pattern : c.commands) {
            // The empty plan has no event to solve for.
            if (file.stem() == "empty" && pattern.find("--solve-event") != std::string::npos) continue;
            TempDir out;
            std::string command = pattern;
            // OUTDIR is replaced before OUT because OUT is a prefix of OUTDIR; the other order
            // would leave "DIR" after the substituted path.
            for (auto [from, to] : {std::pair<std::string, std::string>{"FILE", Quoted(file.string())},
                                    {"OUTDIR", Quoted(out.path().string())},
                                    {"OUT", Quoted((out.path() / "out").string())}}) {
                // Searches again from the start after each replacement, so every occurrence of the
                // placeholder is replaced.
                for (std::size_t at; (at = command.find(from)) != std::string::npos;) command.replace(at, from.size(), to);
            }
            const std::string where = file.stem().string() + ": " + pattern;
            const CliRun r = RunCli(command);
            EXPECT_EQ(r.code, 0) << where << "\n" << r.err;
            ExpectOnlyNumbers(r.out, where + " (printed)");
            ExpectOnlyNumbers(r.err, where + " (messages)");
            // Every regular file the command wrote, at any depth under the output directory, is
            // scanned as well as what it printed.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path()))
                if (entry.is_regular_file())
                    ExpectOnlyNumbers(TempDir::ReadFile(entry.path()), where + " (" + entry.path().filename().string() + ")");
        }
    }
}

class EdgeOutputs : public testing::TestWithParam<OutputCase> {};

TEST_P(EdgeOutputs, ShowNoNanInfOrMinusZero) { ScanOutputs(GetParam()); }

// Builds one report command for each of the eight report kinds, each with `variant` appended
// (empty or " --print").
std::vector<std::string> ReportCommands(const char* variant)
{
    std::vector<std::string> out;
    for (const char* kind : {"networth", "incoming", "outgoing", "accounts", "groups", "incoming-events",
                             "outgoing-events", "account-money"})
        out.push_back(std::string("report ") + kind + " FILE" + variant);
    return out;
}

std::vector<std::string> ChartCommands(std::initializer_list<const char*> kinds)
{
    std::vector<std::string> out;
    // Each chart command writes its SVG into the case's output directory.
    for (const char* kind : kinds) out.push_back(std::string("chart ") + kind + " FILE -o OUT.svg");
    return out;
}

// The last argument names each instance after its case, for example
// Scan/EdgeOutputs.ShowNoNanInfOrMinusZero/Charts.
INSTANTIATE_TEST_SUITE_P(
    Scan, EdgeOutputs,
    testing::Values(
        // The results with every option, and the run files (the plot file Save Graphs copies).
        OutputCase{"Results", {"run FILE --detailed --accounts --summary --workdir OUTDIR -o OUT.SCH",
                               "run FILE --random-accounts --seed 7", "run FILE --random-groups --seed 7",
                               "schedule FILE", "describe FILE"}},
        OutputCase{"Exports", {"export FILE --csv -o OUT.csv", "export FILE --tab -o OUT.txt"}},
        OutputCase{"ReportsOnScreen", ReportCommands("")}, OutputCase{"ReportsPrinted", ReportCommands(" --print")},
        OutputCase{"Charts", ChartCommands({"networth", "incoming-outgoing", "incoming", "outgoing"})},
        OutputCase{"ChartsOfAccounts", [] {
                       // The lambda is called at once, so the case gets the three chart kinds plus
                       // one bar chart with a composition option.
                       auto c = ChartCommands({"accounts", "groups", "summary"});
                       c.push_back("chart accounts FILE -o OUT.svg --style bar --composition 66");
                       return c;
                   }()},
        OutputCase{"MonteCarlo", {"montecarlo FILE --trials 20 --seed 3",
                                  "montecarlo FILE --trials 20 --seed 3 --json",
                                  "montecarlo FILE --trials 20 --seed 3 --rates groups --model lognormal --csv OUT.csv",
                                  "montecarlo FILE --trials 10 --seed 3 --model historical --json",
                                  "montecarlo FILE --trials 10 --seed 3 --model bootstrap --solve-event 2 --target 0.5"}}),
    [](const testing::TestParamInfo<OutputCase>& p) { return std::string(p.param.name); });

// Money13 puts the sign after the dollar ("$-1.50"). Printable drops the sign only when the value
// rounds to zero at two places: -0.004 prints as 0.00, while -0.006 prints as -0.01.
TEST(EdgePlans, AmountsThatRoundToZeroPrintWithoutASign)
{
    for (float v : {-0.0f, -0.001f, -0.004999f})
        EXPECT_EQ(Money13(v), "$0.00") << v;
    EXPECT_EQ(Money13(-1.5f), "$-1.50");
    EXPECT_EQ(Format("%.2f", Printable(-0.004)), "0.00");
    EXPECT_EQ(Format("%.2f", Printable(-0.006)), "-0.01");
}

} // namespace
} // namespace tv::test
