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
#include "model/PlanCodec.h"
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

// The kind code of a typed event: the first key of the run's event order, and the category its
// records carry.
std::int16_t KindCode(const plan::Event& e)
{
    return std::visit(
        [](const auto& d) -> std::int16_t {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, plan::Deposit>) return EventDeposit;
            else if constexpr (std::is_same_v<T, plan::Withdrawal> || std::is_same_v<T, plan::BudgetWithdrawal>)
                return EventWithdrawal;
            else if constexpr (std::is_same_v<T, plan::Transfer>) return EventTransfer;
            else if constexpr (std::is_same_v<T, plan::RateChange>) return EventRateChange;
            else if constexpr (std::is_same_v<T, plan::Loan> || std::is_same_v<T, plan::CreditCard>) return EventLoan;
            else if constexpr (std::is_same_v<T, plan::Mortgage>) return EventMortgage;
            else if constexpr (std::is_same_v<T, plan::AssetAllocationWithdrawal>) return EventAssetAllocation;
            else if constexpr (std::is_same_v<T, plan::OldBudgetWithdrawal>) return EventOldBudget;
            else if constexpr (std::is_same_v<T, plan::RequiredDistributions>) return EventRmd;
            else return d.kind;
        },
        e.detail);
}

// The run's record of an event: what the year loop reads of it most, and its run state cleared.
RunEvent MakeRunEvent(const plan::Event& e)
{
    RunEvent r;
    r.event = &e;
    r.kind = KindCode(e);
    r.startAge = e.startAge;
    r.endAge = e.endAge;
    std::visit(
        [&r](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, plan::Deposit> || std::is_same_v<T, plan::Transfer> ||
                          std::is_same_v<T, plan::OldBudgetWithdrawal>) {
                r.amount = d.amount;
            } else if constexpr (std::is_same_v<T, plan::Withdrawal> || std::is_same_v<T, plan::BudgetWithdrawal>) {
                r.amount = d.amount;
                r.paying = d.account;
                r.budget = std::is_same_v<T, plan::BudgetWithdrawal>;
            } else if constexpr (std::is_same_v<T, plan::RateChange>) {
                r.amount = d.taxPercent;
            } else if constexpr (std::is_same_v<T, plan::Loan>) {
                r.amount = d.amount;
                r.paying = d.paymentAccount;
            } else if constexpr (std::is_same_v<T, plan::CreditCard>) {
                r.amount = d.balance;
                r.paying = d.paymentAccount;
                r.card = true;
            } else if constexpr (std::is_same_v<T, plan::Mortgage>) {
                r.amount = d.price;
                r.paying = d.paymentAccount;
                r.appreciationPercent = d.appreciationPercent;
            } else if constexpr (std::is_same_v<T, plan::AssetAllocationWithdrawal>) {
                r.amount = d.minimum;
            } else if constexpr (std::is_same_v<T, plan::OtherEvent>) {
                // A record of no kind this program makes does nothing, even one whose code is
                // that of a kind it knows (a plan written by hand may say so): it has none of
                // that kind's values.
                if (d.kind >= EventOldBudget && d.kind <= EventAssetAllocation) r.kind = EventEmpty;
            }
        },
        e.detail);
    return r;
}

// The plan's events (at most MaxEvents) by kind, then start age; equal events keep their order.
// Exchange passes stay sound whatever the ages hold.
int SortEventsByKindAndAge(Engine& e)
{
    const int count = static_cast<int>(std::min<std::size_t>(e.plan.events.size(), MaxEvents));
    std::array<std::int16_t, MaxEvents> order{};
    std::array<std::int16_t, MaxEvents> kinds{};
    for (int i = 0; i < count; ++i) {
        order[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
        kinds[static_cast<std::size_t>(i)] = KindCode(e.plan.events[static_cast<std::size_t>(i)]);
    }
    auto after = [&](std::int16_t a, std::int16_t b) {
        const auto ka = kinds[static_cast<std::size_t>(a)];
        const auto kb = kinds[static_cast<std::size_t>(b)];
        return ka > kb || (ka == kb && e.plan.events[static_cast<std::size_t>(a)].startAge >
                                           e.plan.events[static_cast<std::size_t>(b)].startAge);
    };
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < count - pass; ++i) {
            auto& a = order[static_cast<std::size_t>(i)];
            auto& b = order[static_cast<std::size_t>(i) + 1];
            if (after(a, b)) {
                std::swap(a, b);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    e.res.eventOrder.clear();
    for (int i = 0; i < count; ++i) {
        const std::int16_t k = order[static_cast<std::size_t>(i)];
        e.events[static_cast<std::size_t>(i)] = MakeRunEvent(e.plan.events[static_cast<std::size_t>(k)]);
        e.res.eventOrder.push_back(k);
    }
    return count;
}

// The plan's accounts (at most MaxAccounts) by access order (a stable insertion sort: at most 50,
// usually in order already), each with its typed values and its run state at the start.
int SortAccountsForRun(Engine& e)
{
    const plan::Plan& p = e.plan;
    const int count = static_cast<int>(std::min<std::size_t>(p.accounts.size(), MaxAccounts));
    std::array<std::int8_t, MaxAccounts> order{};
    auto key = [&p](int i) { return std::string_view(p.accounts[static_cast<std::size_t>(i)].accessOrder); };
    for (int i = 0; i < count; ++i) {
        int j = i;
        for (; j > 0 && CompareAccessOrder(key(order[static_cast<std::size_t>(j) - 1]), key(i)) > 0; --j)
            order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j) - 1];
        order[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(i);
    }
    e.res.accountOrder.clear();
    for (int k = 0; k < count; ++k) {
        const int i = order[static_cast<std::size_t>(k)];
        const plan::Account& a = p.accounts[static_cast<std::size_t>(i)];
        RunAccount& r = e.account(k);
        r = RunAccount{};
        r.plan = &a;
        r.name = a.name;
        r.accessOrder = a.accessOrder;
        r.kind = static_cast<std::uint16_t>(a.kind);
        r.id = a.id;
        r.amount = a.amount;
        r.ratePercent = a.ratePercent;
        r.randomMin = a.randomMinPercent;
        r.randomMax = a.randomMaxPercent;
        r.penalty = a.earlyWithdrawalPenalty;
        r.penaltyAge = a.penaltyAge;
        r.penaltyPercent = a.penaltyPercent;
        r.allocation = a.assetAllocation;
        r.rmdTable = a.rmdTable;
        // Only a group with a name of two characters or more is in use.
        r.group = a.group >= 0 && a.group < GroupCount && p.groups[static_cast<std::size_t>(a.group)].name.size() >= 2
                      ? a.group
                      : -1;
        if (static_cast<std::size_t>(i) < e.ctx.marketMix.size()) r.mix = e.ctx.marketMix[static_cast<std::size_t>(i)];
        r.balance = a.amount;
        r.rate = a.ratePercent;
        e.res.accountOrder.push_back(i);
    }
    return count;
}

const char* const MonthNames[12] = {"January", "February", "March", "April", "May", "June",
                                    "July", "August", "September", "October", "November", "December"};

const char Dashes[] =
    "----------------------------------------------------------------------------------------------------"
    "----------------------------------------------------------------------------------------------------";

// The scenario description at the head of a results or print file, made from the plan's records.
void WriteScenarioDescription(Engine& e)
{
    Scenario described = plan::EncodePlan(e.plan);
    DescribeEvents(described, [&e](const std::string& text, int) {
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

void WritePlotHeader(Engine& e, const DateTime& today, std::string_view fileName)
{
    const auto& titles = e.plan.titles;
    RunFile& f = e.plotFile;
    f.print("%d\n", e.opt.chartKind);
    if (titles[0].use) f.print("%s\n", titles[0].text.c_str());
    else f.print("File: %.*s\n", static_cast<int>(fileName.size()), fileName.data());
    const int month = today.month >= 1 && today.month <= 12 ? today.month : 1;
    if (titles[1].use) f.print("%s\n", titles[1].text.c_str());
    else f.print("Date: %s %d, %d\n", MonthNames[month - 1], today.day, 2000 + ((today.year % 100) + 100) % 100);
    int hour = today.hour % 12;
    if (hour == 0) hour = 12;
    if (titles[2].use) f.print("%s\n", titles[2].text.c_str());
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
        for (int i = 0; i < accountCount; ++i) balances.push_back(account(i).balance);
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
        const RunAccount& a = account(i);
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

int RunProjection(const plan::Plan& plan, const RunOptions& opt, RunContext& ctx, RunResults& res,
                  std::string_view fileName)
{
    // The run reads the plan and keeps everything it changes in its own state: every run of one
    // plan starts from the same values.
    Engine e(plan, opt, ctx, res);
    res.returned = 0;
    res.rates = opt.randomAccountRates ? RunRates::RandomAccounts
                : opt.randomGroupRates ? RunRates::RandomGroups
                                       : RunRates::Plan;
    res.failure.reset();
    res.warnings.clear();
    res.plotFailure.reset();
    res.items.clear();
    res.eventPayments.clear();
    res.accountRates.fill(AccountRateStats{});
    if (opt.seed) ctx.random.seed(*opt.seed);
    const DateTime today = opt.today ? *opt.today : LocalNow();
    const plan::Initial& iv = plan.initial;

    // The plan's totals per kind and the mean rate of its equity accounts, in the plan's order.
    std::array<float, AccountKindCount> kindTotals{};
    float equityRateSum = 0;
    int equityCount = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(plan.accounts.size(), MaxAccounts); ++i) {
        const plan::Account& a = plan.accounts[i];
        const auto kind = static_cast<std::uint16_t>(a.kind);
        if (kind >= AccountKindCount) continue;
        kindTotals[kind] += a.amount;
        if (kind == KindEquity) {
            equityRateSum += a.ratePercent;
            ++equityCount;
        }
    }
    const float equityRate = equityCount ? equityRateSum / static_cast<float>(equityCount) : 0.0f;

    // 1. Red flags, shortfall and the results list.
    res.redFlags = RedFlags{};
    res.firstShortfallAmount = 0;
    e.shortfallFlag = 0;
    e.shortfallAmount = 0;
    res.list.clear();

    // 2. Totals and working rates.
    e.totals = KindTotals{};
    e.depositTaxTotal = 0;
    e.taxRate = iv.taxPercent;
    e.inflationRate = iv.inflationPercent;

    // 3. Events, files, description and plot header.
    if (ctx.mode == RunMode::ResultsFile) {
        e.resultsFileOpen = e.resultsFile.open(ctx.resultsPath);
        if (!e.resultsFileOpen) res.failure = Message{"FILE ERROR", "Cannot open " + ctx.resultsPath.string()};
    } else if (ctx.mode == RunMode::PrintFile) {
        e.resultsFileOpen = e.resultsFile.open(ctx.workDir / "ptmpsch.dat");
        if (!e.resultsFileOpen) res.failure = Message{"FILE ERROR", "Cannot open temporary print file"};
    }
    if (e.resultsFileOpen) WriteScenarioDescription(e);
    if (!opt.setupOnly && ctx.writeRunFiles) {
        if (e.plotFile.open(ctx.workDir / opt.plotInfoFileName)) WritePlotHeader(e, today, fileName);
        else if (!res.failure) res.failure = Message{"FILE ERROR", "Cannot open plot file."};
    }
    if (opt.detailedResults) {
        e.writeLine("Initial Rates:", LineHeading);
        const std::size_t shown = std::min<std::size_t>(plan.accounts.size(), MaxAccounts);
        for (std::size_t i = 0; i < shown; ++i) {
            const plan::Account& a = plan.accounts[i];
            e.writeLine(RateText(" " + a.name + " = ", a.ratePercent).c_str(), LineRate);
        }
        e.writeLine(RateText(" Tax = ", iv.taxPercent).c_str(), LineInitialRate);
        e.writeLine(RateText(" Inflation = ", iv.inflationPercent).c_str(), LineInitialRate);
        e.writeLine(RateText(" Appreciation = ", equityRate).c_str(), LineInitialRate);
    }
    e.eventCount = SortEventsByKindAndAge(e);
    e.liabilities = 0;
    e.propertyEquitySum = 0;
    e.propertyAssetSum = 0;
    e.projectionStartAge = ClampAge(iv.startAge);
    e.projectionEndAge = ClampAge(iv.endAge);
    e.loopStartAge = std::trunc(e.projectionStartAge);
    float earliest = std::trunc(e.projectionEndAge);
    for (int i = 0; i < e.eventCount; ++i) {
        const float start = e.event(i).startAge;
        if (start < earliest) earliest = std::trunc(ClampAge(start));
    }
    if (earliest < e.projectionStartAge) e.loopStartAge = earliest;
    // A card's balance is owed from the opening of its first year.
    for (int i = 0; i < e.eventCount; ++i)
        if (e.event(i).card) e.event(i).current = e.event(i).amount;
    e.flows = YearFlows{};
    float plotYears = 0;
    const PlotRangeBounds range = PlotYears(e, plotYears);
    e.plotRangeActive = range.active;
    e.plotFrom = range.from;
    e.plotTo = range.to;
    e.plotFile.print("%.2f\n", static_cast<double>(plotYears));
    e.accountCount = SortAccountsForRun(e);
    res.accountNameTable.clear();
    e.plotFile.print("%d\n", e.accountCount);
    for (int i = 0; i < e.accountCount; ++i) {
        res.accountNameTable.emplace_back(e.account(i).name);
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
    res.startAge = iv.startAge;
    if (res.failure || opt.setupOnly) return 0;

    // 5, 6. Account order (sorted above) and the start age.
    e.indexAccounts();
    float start = std::trunc(ClampAge(iv.startAge));
    if (iv.useBirthday) start += BirthdayFraction(iv.birthMonth, iv.birthDay, today.month, today.day);
    res.startAge = start;
    e.startAge = start;
    e.projectionStartAge = std::trunc(start);
    e.kindTotals = kindTotals;

    // 7. Rate statistics.
    res.yearRowIndex = -1;
    for (int i = 0; i < e.accountCount; ++i) {
        RunAccount& a = e.account(i);
        a.stats = AccountRateStats{0, 0, a.randomMax, a.randomMin};
    }
    res.groupRates.fill(GroupRateStats{});

    // 8. The items of the run, kept for the reports and the run files written at its end.
    e.keepingItems = ctx.writeRunFiles || ctx.keepItems;
    res.items.kept = e.keepingItems;
    if (e.keepingItems)
        for (int i = 0; i < e.eventCount; ++i) res.items.eventNames.push_back(e.event(i).description());

    // The loans and mortgages, whose financed property changes value at each year's close.
    e.propertyEventCount = 0;
    for (int i = 0; i < e.eventCount; ++i) {
        const int kind = e.event(i).kind;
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
        const bool birthdayYear = iv.useBirthday && e.currentAge == e.projectionStartAge;
        const float shownAge = birthdayYear ? ShownStartAge(e.startAge) : e.currentAge;
        if (e.projected()) {
            // Cards are loans: the property list holds them, in event order.
            for (int k = 0; k < e.propertyEventCount; ++k) {
                const RunEvent& ev = e.event(e.propertyEvents[static_cast<std::size_t>(k)]);
                if (ev.card && std::trunc(ev.startAge) == std::trunc(e.currentAge)) e.liabilities += ev.current;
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
            RunEvent& ev = e.event(i);
            if (ev.state == 1 && ev.endAge < e.currentAge && ev.kind != EventLoan && ev.kind != EventMortgage)
                ev.state = 2;
            if (ev.state != 2) live[static_cast<std::size_t>(kept++)] = i;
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
                const RunAccount& a = e.account(i);
                if (a.stats.count <= 0) continue;
                e.line(LineRate, "Average %s Rate = %-6.2f Number = %-3d Min = %-6.2f Max = %-6.2f",
                       a.plan->name.c_str(), static_cast<double>(a.stats.sum / static_cast<float>(a.stats.count)),
                       a.stats.count, static_cast<double>(a.stats.min), static_cast<double>(a.stats.max));
            }
        } else {
            for (int g = 0; g < GroupCount; ++g) {
                const GroupRateStats& st = res.groupRates[static_cast<std::size_t>(g)];
                if (st.count <= 0) continue;
                e.line(LineRate, "Average %s Rate    = %-6.2f Number = %-3d Min = %-6.2f Max = %-6.2f",
                       plan.groups[static_cast<std::size_t>(g)].name.c_str(), static_cast<double>(st.sum / st.count),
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
    for (int g = 0; g < GroupCount; ++g) e.plotFile.print("%s\n", plan.groups[static_cast<std::size_t>(g)].name.c_str());
    for (int i = 0; i < e.accountCount; ++i) e.plotFile.print("%d\n", e.account(i).plan->group);
    e.plotFile.write("Done\n", 5);
    // After the end, where readers of the layout above stop: the graphs of a random run say so.
    if (res.rates != RunRates::Plan) e.plotFile.print("%s%s\n", PlotRunNoteKey, RunRatesNote(res.rates));
    e.plotFile.close();
    if (e.plotFile.error != 0) res.plotFailure = CannotWriteFile(e.plotFile.openedAt, e.plotFile.error);
    if (ctx.exportStream) ctx.exportStream->flush();

    for (int i = 0; i < e.accountCount; ++i) res.accountRates[static_cast<std::size_t>(i)] = e.account(i).stats;
    res.eventPayments.resize(static_cast<std::size_t>(e.eventCount));
    for (int i = 0; i < e.eventCount; ++i)
        if (e.event(i).paymentSet) res.eventPayments[static_cast<std::size_t>(i)] = e.event(i).payment;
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

std::vector<MarketMix> PlanMarketMixes(const Scenario& scenario)
{
    std::vector<MarketMix> mixes;
    for (int i = 0; i < scenario.accountCount(); ++i) mixes.push_back(AccountMarketMix(scenario, scenario.account(i)));
    return mixes;
}

namespace {

// The scenario's records in the run's order, with the values the run used in place of the
// stored ones (the start age with its birthday fraction, loan payments to the cent).
void RecordsInRunOrder(const Scenario& scenario, const RunResults& res, Scenario& out)
{
    out.initial = scenario.initial;
    out.eventCount = scenario.eventCount;
    out.accounts = scenario.accounts;
    out.groups = scenario.groups;
    out.titles = scenario.titles;
    out.slots = scenario.slots;
    out.fonts = scenario.fonts;
    out.settings = scenario.settings;
    out.budgets = scenario.budgets;
    out.marketMix = scenario.marketMix;
    out.fileName = scenario.fileName;
    out.eventIds = scenario.eventIds;
    for (std::size_t k = 0; k < res.accountOrder.size(); ++k)
        out.accounts.accounts[k] = scenario.accounts.accounts[res.accountOrder[k]];
    for (std::size_t k = 0; k < res.eventOrder.size(); ++k) {
        const auto from = static_cast<std::size_t>(res.eventOrder[k]);
        out.events[k] = scenario.events[from];
        out.eventIds[k] = scenario.eventIds[from];
        if (k < res.eventPayments.size() && res.eventPayments[k]) out.events[k].payment = *res.eventPayments[k];
    }
    // Events past those the run read are not copied: a results value reused run after run need
    // not copy them again.
    RecomputeInitialTotals(out);
    out.initial.startAge = res.startAge;
}

} // namespace

int RunProjection(const Scenario& scenario, const RunOptions& opt, RunContext& ctx, RunResults& res)
{
    const plan::Plan plan = plan::DecodePlan(scenario);
    std::vector<MarketMix> mixes;
    const std::span<const MarketMix> given = ctx.marketMix;
    if (given.empty()) {
        mixes = PlanMarketMixes(scenario);
        ctx.marketMix = mixes;
    }
    const int returned = RunProjection(plan, opt, ctx, res, scenario.fileName);
    ctx.marketMix = given;
    if (&scenario == &res.scenario) {
        const Scenario copy = scenario;
        RecordsInRunOrder(copy, res, res.scenario);
    } else {
        RecordsInRunOrder(scenario, res, res.scenario);
    }
    return returned;
}

} // namespace tv
