// A projection reads the plan and keeps what it works with in its own results: the plan is the
// same after any run, and a second run gives what the first gave.
#include "EngineFixture.h"

#include "model/PlanCodec.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace tv::test {
namespace {

std::unique_ptr<Scenario> Maximal()
{
    auto s = std::make_unique<Scenario>();
    NewScenario(*s);
    const auto error = LoadScenarioAnyFormat(*s, std::string(TV_EXAMPLES_JSON) + "/maximal.json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

// The fifth line of a plot file: the number of years it plots.
std::string PlotYearsLine(const std::string& plot)
{
    std::istringstream in(plot);
    std::string line;
    for (int i = 0; i < 5 && std::getline(in, line);) ++i;
    return line;
}

TEST(RunState, EveryKindOfRunLeavesThePlanByteForByte)
{
    auto s = Maximal();
    ASSERT_EQ(s->initial.useBirthday, 1) << "the example starts on a birthday";
    EnsureEventIds(*s);
    const std::vector<unsigned char> before = ScenarioFileImage(*s);
    const auto ids = s->eventIds;
    struct Case {
        const char* name;
        RunMode mode;
        void (*set)(RunOptions&);
    };
    const Case cases[] = {
        {"list", RunMode::List, [](RunOptions&) {}},
        {"detailed, random accounts", RunMode::List,
         [](RunOptions& o) { o.detailedResults = o.showSummary = o.showAccounts = o.randomAccountRates = true; }},
        {"random groups", RunMode::List, [](RunOptions& o) { o.randomGroupRates = true; }},
        {"results file", RunMode::ResultsFile, [](RunOptions& o) { o.savingResults = true; }},
        {"print file", RunMode::PrintFile, [](RunOptions&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        c.set(options);
        auto run = Project(*s, options, c.mode);
        ASSERT_EQ(run->returned, 1);
        EXPECT_TRUE(ScenarioFileImage(*s) == before);
        EXPECT_EQ(s->eventIds, ids);
        // The run's own copy is where the working values went: accounts in access order, the
        // start age with its birthday fraction (born 31 December, today 15 March: 74 days).
        EXPECT_NE(run->results->scenario.initial.startAge, s->initial.startAge);
        EXPECT_NEAR(run->results->scenario.initial.startAge - std::trunc(s->initial.startAge), 74.0f / 365.0f, 0.01f);
    }
}

TEST(RunState, ASecondRunGivesWhatTheFirstGave)
{
    // The plot file counts its years from the plan's start age, not from one an earlier run
    // worked out, whatever ran before.
    auto s = Maximal();
    RunOptions options;
    options.detailedResults = true;
    options.showAccounts = true;
    auto first = Project(*s, options);
    auto second = Project(*s, options);
    ASSERT_EQ(first->returned, 1);
    ASSERT_EQ(second->returned, 1);
    char years[32];
    std::snprintf(years, sizeof years, "%.2f", static_cast<double>(s->initial.endAge - s->initial.startAge + 1.0f));
    EXPECT_EQ(PlotYearsLine(first->file("plotinf01.tmp")), years);
    EXPECT_EQ(first->file("plotinf01.tmp"), second->file("plotinf01.tmp"));
    EXPECT_EQ(first->results->list.text, second->results->list.text);
    EXPECT_EQ(first->results->yearTable, second->results->yearTable);
    EXPECT_EQ(first->results->accountBalanceTable, second->results->accountBalanceTable);
    for (const char* name : {"bigfile.tmp", "infile.tmp", "outfile.tmp"})
        EXPECT_EQ(first->file(name), second->file(name)) << name;
}

TEST(RunState, TheRunNamesEachEventByItsIdentity)
{
    // The run sorts its copy by kind and age; list line codes are places in that order, and the
    // copy's identities lead back to the plan's events.
    Scenario s = MakeScenario(40, 45, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 1000, 0);
    ScenarioEvent& spend = AddEvent(s, EventWithdrawal, "Spend", 41, 41);
    spend.amount = 100;
    ScenarioEvent& save = AddEvent(s, EventDeposit, "Save", 42, 42);
    save.amount = 50;
    save.account = static_cast<std::uint16_t>(cash);
    EnsureEventIds(s);
    auto run = Project(s);
    const RunResults& r = *run->results;
    for (const char* name : {"Spend", "Save"}) {
        SCOPED_TRACE(name);
        int code = -1;
        for (int i = 0; i < r.list.size(); ++i)
            if (r.list.lineText(i).find(std::string("  ") + name + " -") == 0) code = r.list.line(i).code;
        ASSERT_GE(code, 0);
        const int index = EventIndexById(s, r.scenario.eventIds[static_cast<std::size_t>(code)]);
        ASSERT_GE(index, 0);
        EXPECT_EQ(GetText(s.events[static_cast<std::size_t>(index)].description), name);
    }
    // The deposit (kind 2) runs before the withdrawal (kind 6) whatever the plan's order.
    EXPECT_EQ(GetText(r.scenario.events[0].description), "Save");
    EXPECT_EQ(GetText(s.events[0].description), "Spend");
}

// The typed plan through the projection's own entry: the maximal example (born 31 December) and
// the couple example with Use Birthday switched on and a loan added by hand.
std::vector<std::pair<std::string, plan::Plan>> BirthdayPlans()
{
    std::vector<std::pair<std::string, plan::Plan>> plans;
    plans.emplace_back("maximal", plan::DecodePlan(*Maximal()));
    auto couple = std::make_unique<Scenario>();
    NewScenario(*couple);
    const auto error = LoadScenarioAnyFormat(*couple, std::string(TV_EXAMPLES_JSON) + "/couple.json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    plan::Plan p = plan::DecodePlan(*couple);
    p.initial.useBirthday = true;
    p.initial.birthMonth = 6;
    p.initial.birthDay = 1;
    plan::Event car;
    car.description = "Car";
    car.startAge = std::trunc(p.initial.startAge) + 1;
    car.endAge = car.startAge + 5;
    // 20,000 at 7 % over 5 years; the stored payment is a figure no run should write over.
    car.detail = plan::Loan{20000, 0, 7, 5, 123.45f, 0, p.accounts.front().id, 0, {}};
    p.events.push_back(car);
    plans.emplace_back("couple with a birthday and a loan", std::move(p));
    return plans;
}

TEST(RunState, ARunOnTheTypedPlanLeavesItEqualAndRepeats)
{
    for (const auto& [name, original] : BirthdayPlans()) {
        SCOPED_TRACE(name);
        const plan::Plan p = original;
        ASSERT_TRUE(p.initial.useBirthday);
        struct Case {
            const char* name;
            RunMode mode;
            void (*set)(RunOptions&);
        };
        const Case cases[] = {
            {"list", RunMode::List, [](RunOptions&) {}},
            {"detailed, random accounts", RunMode::List,
             [](RunOptions& o) { o.detailedResults = o.showSummary = o.showAccounts = o.randomAccountRates = true; }},
            {"random groups", RunMode::List, [](RunOptions& o) { o.randomGroupRates = true; }},
            {"results file", RunMode::ResultsFile, [](RunOptions& o) { o.savingResults = true; }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RunOptions options;
            c.set(options);
            options.today = DateTime{2026, 3, 15, 14, 5, 9};
            options.seed = 1;
            std::string plots[2];
            std::unique_ptr<RunResults> runs[2];
            for (int k = 0; k < 2; ++k) {
                TempDir dir;
                RunContext context;
                context.workDir = dir.path();
                context.mode = c.mode;
                context.resultsPath = dir.path() / "results.sch";
                runs[k] = std::make_unique<RunResults>();
                ASSERT_EQ(RunProjection(p, options, context, *runs[k]), 1);
                plots[k] = ReadFile(dir.path() / "plotinf01.tmp");
                EXPECT_TRUE(p == original);
            }
            const RunResults& first = *runs[0];
            const RunResults& second = *runs[1];
            EXPECT_EQ(plots[0], plots[1]);
            EXPECT_EQ(first.list.text, second.list.text);
            EXPECT_EQ(first.yearTable, second.yearTable);
            EXPECT_EQ(first.accountBalanceTable, second.accountBalanceTable);
            EXPECT_EQ(first.accountOrder, second.accountOrder);
            EXPECT_EQ(first.eventOrder, second.eventOrder);
            EXPECT_EQ(first.eventPayments, second.eventPayments);
            // The plot counts its years from the plan's start age, whatever ran before.
            char years[32];
            std::snprintf(years, sizeof years, "%.2f",
                          static_cast<double>(p.initial.endAge - p.initial.startAge + 1.0f));
            EXPECT_EQ(PlotYearsLine(plots[1]), years);
            // The start age with its fraction is the run's, not the plan's.
            const float fraction = first.startAge - std::trunc(p.initial.startAge);
            EXPECT_GT(fraction, 0.0f);
            EXPECT_LT(fraction, 1.0f);
            EXPECT_EQ(p.initial.startAge, original.initial.startAge);
        }
    }
}

TEST(RunState, TheLoanPaymentToTheCentIsTheRunsAndThePlanKeepsItsOwn)
{
    plan::Plan p = BirthdayPlans().back().second;
    const plan::Event& car = p.events.back();
    RunOptions options;
    options.today = DateTime{2026, 3, 15, 14, 5, 9};
    TempDir dir;
    RunContext context;
    context.workDir = dir.path();
    auto results = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(p, options, context, *results), 1);
    // 20,000 at 7 % a year over 60 months: r P / (1 - (1 + r)^-n), to the cent.
    const double r = 0.07 / 12;
    const double payment = std::round(20000 * r / (1 - std::pow(1 + r, -60)) * 100) / 100;
    int found = 0;
    for (std::size_t k = 0; k < results->eventOrder.size(); ++k) {
        if (p.events[static_cast<std::size_t>(results->eventOrder[k])].description != "Car") continue;
        ++found;
        ASSERT_TRUE(results->eventPayments[k].has_value());
        EXPECT_NEAR(*results->eventPayments[k], payment, 0.005);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::get<plan::Loan>(car.detail).monthlyPayment, 123.45f);
}

TEST(RunState, RecordsOfNoKnownKindDoNothing)
{
    // A damaged record decodes to no kind; a plan written by hand may even give such a record the
    // code of a loan. Neither moves money nor fails the run; an earlier start still starts the
    // year loop earlier, as any record's does.
    Scenario s = MakeScenario(40, 45, 0);
    AddAccount(s, "Cash", KindInvestment, 1000, 0);
    const plan::Plan plain = plan::DecodePlan(s);
    plan::Plan p = plain;
    for (const std::int16_t code : {std::int16_t{EventLoan}, std::int16_t{42}}) {
        plan::Event e;
        e.description = "Odd";
        e.startAge = 38;
        e.endAge = 44;
        e.detail = plan::OtherEvent{code};
        p.events.push_back(e);
    }
    RunOptions options;
    options.today = DateTime{2026, 3, 15, 14, 5, 9};
    TempDir dir;
    RunContext context;
    context.workDir = dir.path();
    auto odd = std::make_unique<RunResults>();
    auto none = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(p, options, context, *odd), 1);
    ASSERT_EQ(RunProjection(plain, options, context, *none), 1);
    EXPECT_EQ(odd->yearTable, none->yearTable);
    EXPECT_EQ(odd->liabilities, 0.0f);
    EXPECT_EQ(odd->loopStartAge, 38.0f);
    EXPECT_EQ(none->loopStartAge, 40.0f);
    for (int i = 0; i < odd->list.size(); ++i) EXPECT_EQ(odd->list.lineText(i).find("Odd"), std::string_view::npos);
}

} // namespace
} // namespace tv::test
