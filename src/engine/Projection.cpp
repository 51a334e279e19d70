// The projection driver: set-up, the year loop and the closing of a run.
#include "engine/Projection.h"

#include "engine/EngineState.h"
#include "engine/EventDescriptions.h"
#include "engine/ExportRow.h"
#include "engine/JournalLine.h"
#include "engine/MoneyText.h"
#include "engine/NetWorthCents.h"
#include "model/AccountRules.h"
#include "model/FileReplace.h"
#include "model/Birthday.h"
#include "model/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace tv {

namespace {

// Ages outside 0..120 (or not numbers at all) are brought into range so that no year, row or
// per-age entry can fall outside the tables.
float ClampAge(float age)
{
    if (!(age >= 0.0f)) return 0.0f;
    return age > static_cast<float>(MaxAge) ? static_cast<float>(MaxAge) : age;
}

// Events by kind, then start age; equal events keep their order. Exchange passes stay sound
// whatever the stored ages hold.
void SortEventsByKindAndAge(Scenario& s, int count)
{
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < count - pass; ++i) {
            const ScenarioEvent& a = s.events[static_cast<std::size_t>(i)];
            const ScenarioEvent& b = s.events[static_cast<std::size_t>(i) + 1];
            if (a.kind > b.kind || (a.kind == b.kind && a.startAge > b.startAge)) {
                SwapEvents(s, i, i + 1);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

// The run's copy of the plan, every table but the event records past the count: no run reads
// those (it resets them with the others), and a results value reused run after run (as the Monte
// Carlo trials do) need not copy them again.
void CopyPlanForRun(const Scenario& plan, Scenario& run)
{
    const std::size_t used = static_cast<std::size_t>(std::clamp(plan.eventCount, 0, EventTableSize));
    run.initial = plan.initial;
    run.eventCount = plan.eventCount;
    std::copy_n(plan.events.begin(), used, run.events.begin());
    run.eventIds = plan.eventIds;
    run.accounts = plan.accounts;
    run.groups = plan.groups;
    run.titles = plan.titles;
    run.slots = plan.slots;
    run.fonts = plan.fonts;
    run.settings = plan.settings;
    run.budgets = plan.budgets;
    run.marketMix = plan.marketMix;
    run.fileName = plan.fileName;
}

const char* const MonthNames[12] = {"January", "February", "March", "April", "May", "June",
                                    "July", "August", "September", "October", "November", "December"};

const char Dashes[] =
    "----------------------------------------------------------------------------------------------------"
    "----------------------------------------------------------------------------------------------------";

// The scenario description at the head of a results or print file.
void WriteScenarioDescription(Engine& e)
{
    DescribeEvents(e.s, [&e](const std::string& text, int) {
        e.resultsFile.write(text.data(), text.size());
        e.resultsFile.write("\n", 1);
        return 0;
    });
}

} // namespace

void SortAccountsByAccessOrder(Scenario& scenario)
{
    // A stable insertion sort: at most 50 records, usually in order already, and no buffer to
    // allocate on every run.
    Account* first = scenario.accounts.accounts;
    const int count = scenario.accountCount();
    for (int i = 1; i < count; ++i) {
        if (CompareAccessOrder(FieldView(first[i - 1].accessOrderText), FieldView(first[i].accessOrderText)) <= 0)
            continue;
        const Account moving = first[i];
        const std::string_view key = FieldView(moving.accessOrderText);
        int j = i;
        for (; j > 0 && CompareAccessOrder(FieldView(first[j - 1].accessOrderText), key) > 0; --j) first[j] = first[j - 1];
        first[j] = moving;
    }
}

namespace {

// The year header shows totals below 1 in magnitude as 0.
float ShownAmount(float v) { return std::fabs(v) < 1.0f ? 0.0f : v; }

KindTotals ShownTotals(const KindTotals& t)
{
    return {ShownAmount(t.investment), ShownAmount(t.taxFree), ShownAmount(t.retirement), ShownAmount(t.asset),
            ShownAmount(t.equity)};
}

struct PlotRangeBounds {
    bool active = false;
    float from = 0;
    float to = 0;
};

void WritePlotHeader(Engine& e, const DateTime& today)
{
    const Scenario& s = e.s;
    RunFile& f = e.plotFile;
    f.print("%d\n", e.opt.chartKind);
    if (s.titles.useTitle[0] == 1) f.print("%s\n", FieldCString(s.titles.reportTitle[0]).c_str());
    else f.print("File: %s\n", s.fileName.c_str());
    const int month = today.month >= 1 && today.month <= 12 ? today.month : 1;
    if (s.titles.useTitle[1] == 1) f.print("%s\n", FieldCString(s.titles.reportTitle[1]).c_str());
    else f.print("Date: %s %d, %d\n", MonthNames[month - 1], today.day, 2000 + ((today.year % 100) + 100) % 100);
    int hour = today.hour % 12;
    if (hour == 0) hour = 12;
    if (s.titles.useTitle[2] == 1) f.print("%s\n", FieldCString(s.titles.reportTitle[2]).c_str());
    else f.print("Time: %d:%02d:%02d %s \n", hour, today.minute, today.second, today.hour < 12 ? "AM" : "PM");
}

// The number of plotted years (fifth line of the plot file) and the years the plot receives.
PlotRangeBounds PlotYears(Engine& e, float& years)
{
    PlotRangeBounds range;
    years = e.projectionEndAge - e.projectionStartAge + 1.0f;
    if (!e.opt.plotRange) return range;
    float from = static_cast<float>(e.opt.plotFromAge);
    float to = static_cast<float>(e.opt.plotToAge);
    if (to != 0.0f) {
        if (to - from < 3.0f) to += 1.0f;
        years = to - from + 1.0f;
        range = {true, from, to};
    } else if (from != 0.0f) {
        if (from - e.projectionStartAge < 3.0f) from += 1.0f;
        years = from - e.projectionStartAge + 1.0f;
        range = {true, e.projectionStartAge, from};
    }
    return range;
}

} // namespace

void Engine::writeOpeningRow(float shownAge)
{
    const int row = res.yearRowIndex;
    if (row < 0 || row >= MaxYearRows) return;
    // Export row.
    if (opt.exportKind != ExportKind::None && ctx.exportStream) {
        std::vector<float> balances;
        balances.reserve(static_cast<std::size_t>(accountCount));
        for (int i = 0; i < accountCount; ++i) balances.push_back(s.account(i).balance);
        const std::string out = ExportRow(shownAge, balances, ShownTotals(totals), ShownAmount(liabilities), opt.exportKind);
        ctx.exportStream->write(out.data(), static_cast<std::streamsize>(out.size()));
    }
    const bool plotted = plotsThisYear();
    // The header writes totals under a dollar as 0; the row takes them the same way, so that a
    // residue never draws below zero and the row's parts add up to its net worth.
    for (float* v : {&totals.investment, &totals.taxFree, &totals.retirement, &totals.asset,
                     &totals.equity, &liabilities}) {
        if (std::fabs(*v) < 1.0f) *v = 0.0f;
    }
    for (int i = 0; i < accountCount; ++i) {
        const Account& a = s.account(i);
        if (plotted) {
            plotFile.fixed(a.balance, 0, 2);
            plotFile.write("\n", 1);
        }
        res.accountBalanceTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)] = a.balance;
    }
    const float worth = totals.investment + totals.taxFree + totals.retirement + totals.equity +
                        totals.asset - liabilities;
    if (plotted) {
        const float plotAge = opt.plotRange ? currentAge : shownAge;
        plotFile.fixed(plotAge, 0, 1);
        // The asset total as the table row holds it (asset accounts and financed property).
        for (float v : {totals.investment, totals.taxFree, totals.retirement, totals.asset, totals.equity, worth}) {
            plotFile.write(" ", 1);
            plotFile.fixed(v, 0, 2);
        }
        plotFile.write(" ", 1);
    }
    YearRow& r = res.yearTable[static_cast<std::size_t>(row)];
    r[ColAge] = shownAge;
    r[ColInvestment] = totals.investment;
    r[ColTaxFree] = totals.taxFree;
    r[ColRetirement] = totals.retirement;
    // The asset total as the year header shows it: the asset accounts and the financed part of
    // property, which the liabilities hold as owed; net worth = the five totals - liabilities.
    r[ColAsset] = totals.asset;
    r[ColEquity] = totals.equity;
    r[ColNetWorth] = worth;
}

bool Engine::plotsThisYear() const
{
    return plotFile.file && (!opt.plotRange || !plotRangeActive || (currentAge >= plotFrom && currentAge <= plotTo));
}

void Engine::writeClosingRowEnd()
{
    // The plot line ends after its balances (a reader takes the seven numbers as a row without
    // flows); the table's flow columns are 0.
    if (plotsThisYear()) plotFile.write("\n", 1);
    const int row = res.yearRowIndex;
    if (row < 0 || row >= MaxYearRows) return;
    YearRow& r = res.yearTable[static_cast<std::size_t>(row)];
    for (int c = ColTotalIncoming; c < YearRowSize; ++c) r[static_cast<std::size_t>(c)] = 0.0f;
}

void Engine::writeSeparator(std::size_t width)
{
    // The list leaves out every line with six dashes in a row, so it is only written to a file.
    if (ctx.mode == RunMode::List && width >= 6) return;
    writeLine(Dashes, std::min(width, sizeof Dashes - 1), LineOrdinary);
}

void Engine::writeHeader(int separator, float shownAge)
{
    if (journaling()) writeSeparator(static_cast<std::size_t>(separator));
    for (float* v : {&totals.investment, &totals.taxFree, &totals.retirement, &totals.asset,
                     &totals.equity, &liabilities}) {
        if (std::fabs(*v) < 1.0f) *v = 0.0f;
    }
    const std::size_t age = static_cast<std::size_t>(AgeIndex(currentAge));
    res.investmentByAge[age] = totals.investment;
    res.taxFreeByAge[age] = totals.taxFree;
    res.retirementByAge[age] = totals.retirement;
    res.assetByAge[age] = totals.asset;
    res.equityByAge[age] = totals.equity;
    res.liabilitiesByAge[age] = liabilities;
    if (!journaling()) return;
    // "%-5.1f" of the age, then "\t%15s" of each money figure.
    JournalLine l;
    char ageText[64];
    const std::size_t n = FixedText(ageText, shownAge, 1);
    l << std::string_view(ageText, n);
    l.blanks(n < 5 ? 5 - n : 0);
    for (float v : {totals.investment, totals.taxFree, totals.retirement, totals.asset, totals.equity, liabilities}) {
        l << "\t";
        l.moneyRight(v, 15);
    }
    // Net worth is the figures beside it added up to the cent (as the reports, the Summary and
    // the export show it), not the float sum, which can be a few cents off above a million.
    const NetWorthCents cents = NetWorthOf(totals.investment, totals.taxFree, totals.retirement, totals.asset,
                                           totals.equity, liabilities);
    const std::string shownWorth = MoneyOfCents(cents.netWorth());
    l << "\t";
    l.blanks(shownWorth.size() < 15 ? 15 - shownWorth.size() : 0);
    l << shownWorth;
    writeLine(l, LineOrdinary);
}

const char* RunRatesNote(RunRates rates)
{
    switch (rates) {
    case RunRates::RandomAccounts: return "One run with random account rates";
    case RunRates::RandomGroups: return "One run with random group rates";
    case RunRates::Plan: break;
    }
    return "";
}

int RunProjection(const Scenario& plan, const RunOptions& opt, RunContext& ctx, RunResults& res)
{
    // The run works on its own copy: the plan is never changed by a run, and every run of one
    // plan starts from the same values.
    if (&plan != &res.scenario) CopyPlanForRun(plan, res.scenario);
    Scenario& s = res.scenario;
    Engine e(s, opt, ctx, res);
    res.returned = 0;
    res.rates = opt.randomAccountRates ? RunRates::RandomAccounts
                : opt.randomGroupRates ? RunRates::RandomGroups
                                       : RunRates::Plan;
    res.failure.reset();
    res.warnings.clear();
    res.plotFailure.reset();
    res.items.clear();
    if (opt.seed) ctx.random.seed(*opt.seed);
    const DateTime today = opt.today ? *opt.today : LocalNow();
    e.accountCount = s.accountCount();
    e.eventCount = std::clamp(s.eventCount, 0, MaxEvents);
    RecomputeInitialTotals(s);
    const InitialValues& iv = s.initial;

    // 1. Red flags, shortfall and the results list.
    res.redFlags = RedFlags{};
    res.firstShortfallAmount = 0;
    e.shortfallFlag = 0;
    e.shortfallAmount = 0;
    res.list.clear();

    // 2. Totals and working rates.
    e.totals = KindTotals{};
    e.depositTaxTotal = 0;
    e.investmentRate = iv.investmentRate;
    e.taxFreeRate = iv.taxFreeRate;
    e.retirementRate = iv.retirementRate;
    e.taxRate = iv.taxRate;
    e.inflationRate = iv.inflationRate;
    e.equityRate = iv.equityRate;
    e.assetRate = iv.assetRate;
    e.penaltyRate = iv.defaultPenaltyRate;

    // 3. Events, files, description and plot header.
    ResetEventsForRun(s);
    if (ctx.mode == RunMode::ResultsFile) {
        e.resultsFileOpen = e.resultsFile.open(ctx.resultsPath);
        if (!e.resultsFileOpen) res.failure = Message{"FILE ERROR", "Cannot open " + ctx.resultsPath.string()};
    } else if (ctx.mode == RunMode::PrintFile) {
        e.resultsFileOpen = e.resultsFile.open(ctx.workDir / "ptmpsch.dat");
        if (!e.resultsFileOpen) res.failure = Message{"FILE ERROR", "Cannot open temporary print file"};
    }
    if (e.resultsFileOpen) WriteScenarioDescription(e);
    if (!opt.setupOnly && ctx.writeRunFiles) {
        if (e.plotFile.open(ctx.workDir / opt.plotInfoFileName)) WritePlotHeader(e, today);
        else if (!res.failure) res.failure = Message{"FILE ERROR", "Cannot open plot file."};
    }
    if (opt.detailedResults) {
        e.writeLine("Initial Rates:", LineHeading);
        for (int i = 0; i < e.accountCount; ++i) {
            const Account& a = s.account(i);
            e.writeLine(RateText(" " + GetText(a.name) + " = ", a.initialRate).c_str(), LineRate);
        }
        e.writeLine(RateText(" Tax = ", iv.taxRate).c_str(), LineInitialRate);
        e.writeLine(RateText(" Inflation = ", iv.inflationRate).c_str(), LineInitialRate);
        e.writeLine(RateText(" Appreciation = ", iv.equityRate).c_str(), LineInitialRate);
    }
    SortEventsByKindAndAge(s, e.eventCount);
    e.liabilities = 0;
    e.propertyEquitySum = 0;
    e.propertyAssetSum = 0;
    e.projectionStartAge = ClampAge(iv.startAge);
    e.projectionEndAge = ClampAge(iv.endAge);
    e.loopStartAge = std::trunc(e.projectionStartAge);
    float earliest = std::trunc(e.projectionEndAge);
    for (int i = 0; i < e.eventCount; ++i) {
        const float start = s.events[static_cast<std::size_t>(i)].startAge;
        if (start < earliest) earliest = std::trunc(ClampAge(start));
    }
    if (earliest < e.projectionStartAge) e.loopStartAge = earliest;
    for (int i = 0; i < e.eventCount; ++i) {
        ScenarioEvent& ev = s.events[static_cast<std::size_t>(i)];
        if (ev.kind == EventLoan || ev.kind == EventMortgage) ev::paidOff(ev) = 0;
        if (ev::isCreditCard(ev)) ev.currentAmount = ev.amount;
    }
    e.flows = YearFlows{};
    float plotYears = 0;
    const PlotRangeBounds range = PlotYears(e, plotYears);
    e.plotRangeActive = range.active;
    e.plotFrom = range.from;
    e.plotTo = range.to;
    e.plotFile.print("%.2f\n", static_cast<double>(plotYears));
    SortAccountsByAccessOrder(s);
    res.accountNameTable.clear();
    e.plotFile.print("%d\n", e.accountCount);
    for (int i = 0; i < e.accountCount; ++i) {
        res.accountNameTable.push_back(GetText(s.account(i).name));
        e.plotFile.print("%s\n", res.accountNameTable.back().c_str());
    }
    if (!opt.savingResults) {
        e.writeLine("??", LineHeading);
    } else {
        // A saved results file has no pages to head: its columns are named once, above the journal,
        // aligned with the year headers ("%-5.1f" and seven "\t%15s").
        e.writeLine("     \t     Investment\t       Tax-Free\t     Retirement\t          Asset\t         Equity", LineOrdinary);
        e.writeLine("Age  \t       Accounts\t       Accounts\t       Accounts\t       Accounts\t       Accounts\t"
                    "    Liabilities\t      Net Worth", LineOrdinary);
    }

    // 4. A failed set-up, or a set-up-only run, ends here.
    if (res.failure || opt.setupOnly) return 0;

    // 5, 6. Account order (sorted above) and the start age.
    e.indexAccounts();
    float start = std::trunc(ClampAge(iv.startAge));
    if (iv.useBirthday == 1) start += BirthdayFraction(iv.birthMonth, iv.birthDay, today.month, today.day);
    s.initial.startAge = start;
    e.startAge = start;
    e.projectionStartAge = std::trunc(start);

    // 7. Rate statistics.
    res.yearRowIndex = -1;
    for (int i = 0; i < e.accountCount; ++i) {
        Account& a = s.account(i);
        a.rateStatCount = 0;
        a.rateStatSum = 0;
        a.rateStatMin = a.randomMaxRate;
        a.rateStatMax = a.randomMinRate;
    }
    res.groupRates.fill(GroupRateStats{});

    // 8. The items of the run, kept for the reports and the run files written at its end.
    e.keepingItems = ctx.writeRunFiles || ctx.keepItems;
    res.items.kept = e.keepingItems;
    if (e.keepingItems)
        for (int i = 0; i < e.eventCount; ++i) res.items.eventNames.push_back(GetText(s.events[static_cast<std::size_t>(i)].description));

    // The loans and mortgages, whose financed property changes value at each year's close.
    e.propertyEventCount = 0;
    for (int i = 0; i < e.eventCount; ++i) {
        const int kind = s.events[static_cast<std::size_t>(i)].kind;
        if (kind == EventLoan || kind == EventMortgage)
            e.propertyEvents[static_cast<std::size_t>(e.propertyEventCount++)] = static_cast<std::int16_t>(i);
    }

    // The events that may still do something, in event order.
    std::array<std::int16_t, MaxEvents> live{};
    int liveCount = e.eventCount;
    for (int i = 0; i < liveCount; ++i) live[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);

    // The year loop: at most one pass per whole age 0..120.
    e.inLoop = true;
    int years = 0;
    for (e.currentAge = e.loopStartAge; e.currentAge < e.projectionEndAge && years <= MaxAge;
         e.currentAge += 1.0f, ++years) {
        e.flows.depositTaxes = 0;
        e.firstYearFraction = e.currentAge == e.projectionStartAge ? 1.0f - (e.startAge - e.projectionStartAge) : 1.0f;
        e.clearYearFlows();
        e.mortgagePrincipalYear = 0;
        e.loanPrincipalYear = 0;
        if (e.currentAge == e.projectionStartAge) e.openBalances();
        if (const MarketYearRates* m = e.marketYear()) e.inflationRate = m->inflation;
        const bool birthdayYear = iv.useBirthday == 1 && e.currentAge == e.projectionStartAge;
        const float shownAge = birthdayYear ? ShownStartAge(e.startAge) : e.currentAge;
        if (e.projected()) {
            // Cards are loans: the property list holds them, in event order.
            for (int k = 0; k < e.propertyEventCount; ++k) {
                const ScenarioEvent& ev = s.events[static_cast<std::size_t>(e.propertyEvents[static_cast<std::size_t>(k)])];
                if (ev::isCreditCard(ev) && std::trunc(ev.startAge) == std::trunc(e.currentAge))
                    e.liabilities += ev.currentAmount;
            }
            if (res.yearRowIndex + 1 < MaxYearRows) ++res.yearRowIndex;
            e.writeOpeningRow(shownAge);
        }
        e.writeHeader(184, shownAge);
        e.netWorth = e.totals.investment + e.totals.taxFree + e.totals.retirement + e.totals.asset +
                     e.totals.equity - e.liabilities;
        if (e.journaling()) e.writeSeparator(185);
        if (e.netWorth < 0.0f && !res.redFlags.netWorthNegative.raised)
            res.redFlags.netWorthNegative = {true, e.wholeAge()};
        if (e.journaling()) e.writeLine("Financial Events:", LineOrdinary);
        // A finished event (state 2) is never started again: later years pass it by.
        int kept = 0;
        for (int k = 0; k < liveCount; ++k) {
            const std::int16_t i = live[static_cast<std::size_t>(k)];
            e.processEvent(i);
            ScenarioEvent& ev = s.events[static_cast<std::size_t>(i)];
            if (ev::state(ev) == 1 && ev.endAge < e.currentAge && ev.kind != EventLoan && ev.kind != EventMortgage)
                ev::state(ev) = 2;
            if (ev::state(ev) != 2) live[static_cast<std::size_t>(kept++)] = i;
        }
        liveCount = kept;
        e.checkRetirementAge();
        e.closeYear();
        if (e.liabilities < 1.0f) e.liabilities = 0;
    }
    e.inLoop = false;

    // Closing row.
    if (res.yearRowIndex + 1 < MaxYearRows) ++res.yearRowIndex;
    if (e.projected()) {
        // The closing row holds the balances at the end age only: no year of flows follows it.
        e.writeOpeningRow(e.currentAge);
        e.writeClosingRowEnd();
    }
    e.writeHeader(175, e.currentAge);
    e.writeSeparator(175);
    e.clearYearFlows();

    if (opt.detailedResults && (opt.randomAccountRates || opt.randomGroupRates)) {
        e.writeLine("Rate Statistics:", LineRate);
        if (opt.randomAccountRates) {
            for (int i = 0; i < e.accountCount; ++i) {
                const Account& a = s.account(i);
                if (a.rateStatCount <= 0) continue;
                e.line(LineRate, "Average %s Rate = %-6.2f Number = %-3d Min = %-6.2f Max = %-6.2f",
                       FieldCString(a.name).c_str(), static_cast<double>(a.rateStatSum / a.rateStatCount),
                       a.rateStatCount, static_cast<double>(a.rateStatMin), static_cast<double>(a.rateStatMax));
            }
        } else {
            for (int g = 0; g < GroupCount; ++g) {
                const GroupRateStats& st = res.groupRates[static_cast<std::size_t>(g)];
                if (st.count <= 0) continue;
                e.line(LineRate, "Average %s Rate    = %-6.2f Number = %-3d Min = %-6.2f Max = %-6.2f",
                       FieldCString(s.groups.groupName[g]).c_str(), static_cast<double>(st.sum / st.count),
                       static_cast<int>(st.count), static_cast<double>(st.min), static_cast<double>(st.max));
            }
        }
    }

    const RedFlags& flags = res.redFlags;
    if (flags.any()) {
        e.writeLine("Red flags at age(s):", LineOrdinary);
        auto age = [](int a) { return static_cast<double>(a); };
        if (flags.penaltyPaid.raised)
            e.line(LineOrdinary, " %-5.1f  A penalty was paid starting at this age.", age(flags.penaltyPaid.age));
        if (flags.liquidDepleted.raised)
            e.line(LineOrdinary, " %-5.1f  Liquid accounts were depleted.", age(flags.liquidDepleted.age));
        if (flags.withdrawalAccountDepleted.raised)
            e.line(LineOrdinary, " %-5.1f  A withdrawal account was depleted.", age(flags.withdrawalAccountDepleted.age));
        if (flags.rmdDepleted.raised)
            e.line(LineOrdinary, " %-5.1f  RMD accounts were depleted.", age(flags.rmdDepleted.age));
        if (flags.transferFailures > 0)
            e.line(LineOrdinary,
                   " %-5.1f  There were %d transfer(s) not completed due to insufficient funds starting at this age.",
                   age(flags.transferFailureAge), flags.transferFailures);
        if (flags.netWorthNegative.raised)
            e.line(LineOrdinary, " %-5.1f  Your net worth went negative.", age(flags.netWorthNegative.age));
        e.writeMissingAccountFlags();
        if (flags.retirementAge72.raised)
            e.line(LineOrdinary,
                   " %-5.1f  Minimum age for withdrawal from Retirement Accounts reached. Please check your withdrawal requirements.",
                   age(flags.retirementAge72.age));
    }

    if (ctx.mode == RunMode::List) {
        ResultsList& list = res.list;
        const int last = list.size() - 1;
        switch (opt.listPosition) {
        case ListPosition::FirstLine:
            list.selectedLine = list.size() > 0 ? 0 : -1;
            list.topLine = 0;
            break;
        case ListPosition::LastLine:
            list.selectedLine = last;
            list.topLine = last < 0 ? 0 : last;
            break;
        case ListPosition::GoToAge: {
            const int line = list.ageLineIndex[static_cast<std::size_t>(Engine::AgeIndex(static_cast<float>(opt.goToAge)))];
            list.selectedLine = line;
            list.topLine = line;
            break;
        }
        }
    }

    e.resultsFile.close();
    // A results or print file the disk cut short is no result: say which file and why.
    if (e.resultsFile.error != 0) {
        res.failure = CannotWriteFile(e.resultsFile.openedAt, e.resultsFile.error);
        return 0;
    }
    if (ctx.writeRunFiles) WriteRunFiles(res, ctx.workDir, res.warnings);
    for (int g = 0; g < GroupCount; ++g) e.plotFile.print("%s\n", FieldCString(s.groups.groupName[g]).c_str());
    for (int i = 0; i < e.accountCount; ++i) e.plotFile.print("%d\n", s.account(i).group);
    e.plotFile.write("Done\n", 5);
    // After the end, where readers of the layout above stop: the graphs of a random run say so.
    if (res.rates != RunRates::Plan) e.plotFile.print("%s%s\n", PlotRunNoteKey, RunRatesNote(res.rates));
    e.plotFile.close();
    if (e.plotFile.error != 0) res.plotFailure = CannotWriteFile(e.plotFile.openedAt, e.plotFile.error);
    if (ctx.exportStream) ctx.exportStream->flush();

    res.totals = e.totals;
    res.liabilities = e.liabilities;
    res.netWorth = e.totals.investment + e.totals.taxFree + e.totals.retirement + e.totals.asset +
                   e.totals.equity - e.liabilities;
    res.currentAge = e.currentAge;
    res.projectionStartAge = e.projectionStartAge;
    res.loopStartAge = e.loopStartAge;
    res.returned = 1;
    return 1;
}

} // namespace tv
