// Closing a year: interest, appreciation, random rates, taxes and penalties, the summaries and
// the year's row of flows.
#include "engine/EngineState.h"
#include "engine/JournalLine.h"
#include "engine/NetWorthCents.h"
#include "engine/MoneyText.h"
#include "model/GroupRules.h"
#include "model/MarketMix.h"
#include "model/Text.h"

#include <cmath>

namespace tv {

namespace {

// Compounding at the highest rates for a century would carry a balance past what a float holds
// (1 at 200 % for 99 years is 1.7e47): growth stops at this limit, so every table and text keeps a
// number.
constexpr double BalanceLimit = 1e30;

// Returns the change as it is when balance plus change stays within plus or minus BalanceLimit.
// Otherwise it returns the amount that takes the balance exactly to the limit on the side the sum
// went. Example: balance 9e29 and change 2e29 sum to 1.1e30, so the result is 1e30 - 9e29 = 1e29.
float WithinBalanceLimit(float balance, float change)
{
    // The sum is taken in double, so it can be compared with the limit even where a float sum
    // would lose precision or overflow.
    const double to = static_cast<double>(balance) + change;
    if (to <= BalanceLimit && to >= -BalanceLimit) return change;
    return static_cast<float>((to > 0 ? BalanceLimit : -BalanceLimit) - balance);
}

// balance x rate x 0.01, stored as a float.
float Interest(float balance, float rate)
{
    // The product is formed in double and narrowed once: a balance of 2000 at 3.5 gives 70.
    return static_cast<float>(static_cast<double>(balance) * rate * 0.01);
}

// These are the three savings kinds, and closeYear counts only these in its random-rate shortfall
// averages.
bool IsLiquid(unsigned kind)
{
    return kind == KindInvestment || kind == KindTaxFree || kind == KindRetirement;
}

} // namespace

// Sets the running totals at the start of the projection. The three savings totals are replaced by
// their kind totals, while equity and asset are added to. Each account's working balance and rate
// are reset to its plan values, and firstWithdrawalAge is set to 0.
void Engine::openBalances()
{
    totals.investment = kindTotals[KindInvestment];
    totals.taxFree = kindTotals[KindTaxFree];
    totals.retirement = kindTotals[KindRetirement];
    // Events before the start age may already have put property into these two.
    totals.equity += kindTotals[KindEquity];
    totals.asset += kindTotals[KindAsset];
    for (int i = 0; i < accountCount; ++i) {
        RunAccount& a = account(i);
        a.balance = a.amount;
        a.rate = a.ratePercent;
        a.firstWithdrawalAge = 0;
    }
}

// Zeroes the year's flow accumulators and the loan principal of the year. Withdrawal taxes,
// property taxes, savings interest taxes and closing costs are not cleared here; closeYear zeroes
// them after it has written the year.
void Engine::clearYearFlows()
{
    flows.totalIncoming = 0;
    flows.deposits = 0;
    flows.taxableIncome = 0;
    flows.nonTaxableIncome = 0;
    flows.loans = 0;
    flows.assetSales = 0;
    flows.appreciation = 0;
    flows.depreciation = 0;
    flows.withdrawals = 0;
    flows.interestPaid = 0;
    flows.taxes = 0;
    flows.penalties = 0;
    loanPrincipalYear = 0;
}

void Engine::checkRetirementAge()
{
    // Reaching 72 with money in a retirement account that nothing has drawn on, and no
    // distribution event in the scenario, is worth a warning.
    if (res.redFlags.retirementAge72.raised || wholeAge() != 72 || !projected()) return;
    for (int i = 0; i < eventCount; ++i)
        if (event(i).kind == EventRmd) return;
    for (int i = 0; i < accountCount; ++i) {
        const RunAccount& a = account(i);
        // openBalances sets firstWithdrawalAge to 0, and a 0 here is read as an account that has
        // never been drawn on.
        if (a.kind == KindRetirement && a.balance > 0.0f && a.firstWithdrawalAge == 0) {
            res.redFlags.retirementAge72 = {true, 72};
            return;
        }
    }
}

// Runs the end of one year in a fixed order: draw group rates, grow every account, update the
// shortfall state, revalue property events, pay the year's taxes and penalties from the accounts,
// write the summaries and the flow row, then clear the tax flows. Account growth and mortgage
// appreciation are scaled by firstYearFraction. The taxes must be paid before the summaries and
// writeYearFlows report them, and cleared only after that.
void Engine::closeYear()
{
    const double fraction = firstYearFraction;
    flows.appreciation = 0;
    flows.depreciation = 0;
    flows.savingsInterestTaxes = 0;
    propertyEquitySum = 0;
    propertyAssetSum = 0;
    shortfallRandomSum = 0;
    shortfallFixedSum = 0;
    shortfallCount = 0;

    // Group draws happen every year, so the random sequence depends only on the ranges.
    for (int g = 0; g < GroupCount; ++g) {
        // Cleared each year so that each group's rate is printed and counted once, at the first
        // funded account of the group that uses it.
        groupRateShown[static_cast<std::size_t>(g)] = false;
        const plan::Group& group = plan.groups[static_cast<std::size_t>(g)];
        const float lo = group.randomMinPercent;
        const float hi = group.randomMaxPercent;
        // A group without a range draws nothing (its rate is never read).
        groupRandomRate[static_cast<std::size_t>(g)] = (lo != 0.0f || hi != 0.0f) ? RandomRate(lo, hi, ctx.random) : 0.0f;
    }

    if (projected()) {
        if (opt.detailedResults) {
            if (opt.randomAccountRates) writeLine("  Account random interest rates in effect.", LineOrdinary);
            else if (opt.randomGroupRates) writeLine("  Group random interest rates in effect.", LineOrdinary);
        }
        const MarketYearRates* market = marketYear();
        for (int i = 0; i < accountCount; ++i) {
            RunAccount& a = account(i);
            // Only an account of a group in use takes that group's random rate.
            const int group = a.group;
            // A negative group only indexes slot 0 here; the group random branch tests group >= 0
            // before it takes a rate.
            const std::size_t g = group < 0 ? 0 : static_cast<std::size_t>(group);
            float r = a.rate;
            if (market) {
                // The mixed shares earn the market's returns, the rest the account's own rate.
                const MarketMix& mix = a.mix;
                // Example: own rate 4, stocks 60, bonds 30, market stocks 10 and bonds 3 give (4 x
                // 10 + 10 x 60 + 3 x 30) x 0.01 = 7.3.
                if (mix.any())
                    r = static_cast<float>((static_cast<double>(r) * (100.0 - mix.stocks - mix.bonds) +
                                            static_cast<double>(market->stocks) * mix.stocks +
                                            static_cast<double>(market->bonds) * mix.bonds) * 0.01);
            }
            bool random = false;
            // Group random rates take precedence over account random rates when both options are
            // set, and either one replaces the market-mixed rate.
            if (opt.randomGroupRates) {
                if (group >= 0 && (plan.groups[g].randomMinPercent != 0.0f || plan.groups[g].randomMaxPercent != 0.0f)) {
                    r = groupRandomRate[g];
                    random = true;
                }
            } else if (opt.randomAccountRates) {
                if (a.randomMin != 0.0f || a.randomMax != 0.0f) {
                    // The draw is made before the balance test, so accounts at or below zero still
                    // use up a draw and the sequence does not depend on balances. Only funded
                    // accounts enter the statistics.
                    r = RandomRate(a.randomMin, a.randomMax, ctx.random);
                    random = true;
                    if (a.balance > 0.0f) {
                        ++a.stats.count;
                        if (r < a.stats.min) a.stats.min = r;
                        if (r > a.stats.max) a.stats.max = r;
                        a.stats.sum += r;
                    }
                }
            }
            // From here on, an account without a positive balance neither grows nor counts toward
            // the shortfall or the printed rates.
            if (a.balance <= 0.0f) continue;
            if (random) {
                if (IsLiquid(a.kind)) {
                    shortfallRandomSum += r;
                    // The drawn rate is set against the account's own rate, not the market-mixed
                    // one.
                    shortfallFixedSum += a.rate;
                    shortfallCount += 1.0f;
                }
                if (opt.detailedResults) {
                    if (opt.randomAccountRates) {
                        writeLine(("      " + std::string(a.name) + RateText(" rate=", r)).c_str(), LineRate);
                    } else if (!groupRateShown[g]) {
                        writeLine(("      " + plan.groups[g].name + RateText(" rate=", r)).c_str(), LineRate);
                        GroupRateStats& st = res.groupRates[g];
                        st.count += 1.0f;
                        st.sum += r;
                        if (r < st.min) st.min = r;
                        if (r > st.max) st.max = r;
                        groupRateShown[g] = true;
                    }
                }
            }
            switch (a.kind) {
            case KindInvestment:
            case KindTaxFree:
            case KindRetirement: {
                const float i1 = Interest(a.balance, r);
                const float interest = WithinBalanceLimit(a.balance, static_cast<float>(i1 * fraction));
                // Only investment interest is taxable. A positive amount is taxed at taxRate
                // percent, so interest 100 at 25 gives 25, which is paid out of the accounts
                // further down. A negative amount carries no tax but still lowers taxableIncome.
                if (a.kind == KindInvestment) {
                    if (interest > 0.0f) {
                        const float tax = static_cast<float>(static_cast<double>(interest) * taxRate * 0.01);
                        flows.savingsInterestTaxes += tax;
                        flows.taxes += tax;
                    }
                    totals.investment += interest;
                    flows.taxableIncome += interest;
                } else {
                    // Tax-free and retirement interest go to their own kind total.
                    kindTotal(a.kind) += interest;
                    flows.nonTaxableIncome += interest;
                }
                a.balance += interest;
                flows.totalIncoming += interest;
                keepIncoming(&a, interest);
                break;
            }
            case KindAsset:
            case KindEquity: {
                const float grown = static_cast<float>(static_cast<double>(a.balance) * r * 0.01 * fraction);
                const float change = WithinBalanceLimit(a.balance, grown);
                // A zero rate adds to neither appreciation nor depreciation. Depreciation is
                // stored as a negative amount, so the summary and writeYearFlows take its absolute
                // value.
                if (r > 0.0f) {
                    flows.appreciation += change;
                    flows.totalIncoming += change;
                    if (a.kind == KindAsset) keepIncoming(&a, change);
                } else if (r < 0.0f) {
                    flows.depreciation += change;
                    if (a.kind == KindAsset) keepOutgoing(a, -change);
                }
                // Equity keeps its change as incoming whatever its sign, while an asset is kept as
                // incoming only on a rise and as outgoing on a fall.
                if (a.kind == KindEquity) {
                    totals.equity += change;
                    keepIncoming(&a, change);
                } else {
                    totals.asset += change;
                }
                // Without a cap, the balance is multiplied by (1 + r x 0.01 x fraction), so 1000
                // at 5 for a whole year becomes 1050. A capped change is added instead, so the
                // balance lands on the limit.
                a.balance = change == grown ? static_cast<float>((r * 0.01 * fraction + 1.0) * a.balance)
                                            : a.balance + change;
                break;
            }
            default:
                break;
            }
        }
        // Compares the average drawn rate with the average own rate over funded liquid accounts;
        // with none, both sums stay 0 and no shortfall is raised. Example: own rates 6 and 4
        // against drawn rates 3 and 5 give 5 against 4, so shortfallAmount is 1.
        // ctx.shortfallYears counts consecutive shortfall years and restarts at 0 after any year
        // without one.
        if (opt.randomAccountRates || opt.randomGroupRates) {
            float avgRandom = shortfallRandomSum;
            float avgFixed = shortfallFixedSum;
            if (shortfallCount > 0.0f) {
                avgRandom = shortfallRandomSum / shortfallCount;
                avgFixed = shortfallFixedSum / shortfallCount;
            }
            if (avgFixed > avgRandom) {
                shortfallFlag = 1;
                shortfallAmount = avgFixed - avgRandom;
                ++ctx.shortfallYears;
            } else {
                shortfallFlag = 0;
                shortfallAmount = 0;
                ctx.shortfallYears = 0;
            }
        }
    }

    // Financed assets and property change value every year from their start.
    for (int k = 0; k < propertyEventCount; ++k) {
        RunEvent& ev = event(propertyEvents[static_cast<std::size_t>(k)]);
        if (!(ev.startAge <= currentAge)) continue;
        // A loan's value grows by its deposit account's rate for a whole year, without
        // firstYearFraction, and only when that account is an asset or equity.
        if (ev.kind == EventLoan && !ev.card) {
            // A card's account is where its payments come from, not an asset it bought.
            const RunAccount* a = accountById(ev.as<plan::Loan>().depositAccount);
            if (a && (a->kind == KindAsset || a->kind == KindEquity))
                ev.current = static_cast<float>((a->rate * 0.01 + 1.0) * ev.current);
        } else if (ev.kind == EventMortgage) {
            const float rate = ev.appreciationPercent;
            float value = ev.current;
            // Mortgage property changes by its appreciation percent scaled by fraction, and the
            // change goes to the equity total whatever its sign.
            const float change = static_cast<float>(rate * 0.01 * value * fraction);
            totals.equity += change;
            if (rate > 0.0f) {
                flows.appreciation += change;
                flows.totalIncoming += change;
            } else if (rate < 0.0f) {
                flows.depreciation += change;
            }
            value += change;
            ev.current = value;
            const plan::Mortgage& m = ev.as<plan::Mortgage>();
            // Owned value is the full value once the mortgage is paid off. Otherwise it is the
            // value less the price plus the down payment and principal paid: 300000 - 250000 +
            // 50000 + 20000 = 120000.
            ev.ownedValue = ev.paidOff ? value : value - m.price + m.downPayment + ev.principalPaid;
        }
    }

    // Taxes and penalties of the year.
    if (flows.savingsInterestTaxes > 0.0f) {
        if (journaling()) {
            JournalLine l;
            l << "  Pay ";
            l.money(flows.savingsInterestTaxes) << " Tax On Savings Interest";
            writeLine(l, LineOrdinary);
        }
        // The tax is taken out of the accounts through withdrawFromAccounts, after the growth
        // above.
        withdrawFromAccounts(flows.savingsInterestTaxes, PurposeTaxes, LineOrdinary);
    }
    if (flows.withdrawalTaxes > 0.0f) {
        if (journaling()) {
            JournalLine l;
            l << "  Withdrawal Taxes = ";
            l.money(flows.withdrawalTaxes);
            writeLine(l, LineOrdinary);
        }
        withdrawFromAccounts(flows.withdrawalTaxes, PurposeTaxes, LineOrdinary);
    }
    if (flows.penalties > 0.0f) {
        if (journaling()) {
            JournalLine l;
            l << "  Penalties Paid = ";
            l.money(flows.penalties);
            writeLine(l, LineOrdinary);
        }
        // The flag keeps the age of the first year that had a penalty.
        if (!res.redFlags.penaltyPaid.raised) res.redFlags.penaltyPaid = {true, wholeAge()};
        withdrawFromAccounts(flows.penalties, PurposePenalties, LineOrdinary);
    }
    // Deposit taxes are only reported here; this method withdraws nothing for them.
    if (flows.depositTaxes > 0.0f && journaling()) {
        JournalLine l;
        l << "  Deposit Taxes = ";
        l.money(flows.depositTaxes);
        writeLine(l, LineOrdinary);
    }

    if (opt.showSummary || opt.alwaysSummary) {
        // Every part that is not 0 to the cent is listed, a loss too (a random rate below 0 makes
        // interest negative), and each total is its listed parts added up to the cent.
        struct Part {
            const char* label;
            float amount;
        };
        auto block = [&](const char* totalLabel, std::initializer_list<Part> parts) {
            std::int64_t total = 0;
            for (const Part& p : parts) total += ToCents(p.amount);
            JournalLine t;
            t << totalLabel << MoneyOfCents(total);
            writeLine(t, LineOrdinary);
            for (const Part& p : parts) {
                if (ToCents(p.amount) == 0) continue;
                JournalLine l;
                l << p.label;
                l.money(p.amount);
                writeLine(l, LineOrdinary);
            }
        };
        if (journaling()) {
            writeLine("Summary:", LineOrdinary);
            block("    Total Incoming=", {{"       Deposits=", flows.deposits},
                                          {"       Taxable Income=", flows.taxableIncome},
                                          {"       Non Taxable Income=", flows.nonTaxableIncome},
                                          {"       Loans=", flows.loans},
                                          {"       Selling Assets/Property=", flows.assetSales},
                                          {"       Appreciation=", flows.appreciation}});
            block("    Total Outgoing=", {{"       Withdrawals=", flows.withdrawals},
                                          {"       Interest Paid=", flows.interestPaid},
                                          {"       Taxes on withdrawals=", flows.withdrawalTaxes},
                                          {"       Taxes on savings interest=", flows.savingsInterestTaxes},
                                          {"       Property taxes=", flows.propertyTaxes},
                                          {"       Closing costs=", flows.closingCosts},
                                          {"       Penalties Paid=", flows.penalties},
                                          {"       Depreciation=", std::fabs(flows.depreciation)}});
        }
    }
    // The heading is written whenever the option is set, but each account line also needs
    // journaling().
    if (opt.showAccounts) {
        writeLine("End Of Year Account Summary:", LineOrdinary);
        for (int i = 0; i < accountCount; ++i) {
            const RunAccount& a = account(i);
            if (!journaling()) continue;
            JournalLine l;
            l << "  " << nameOf(a) << "=";
            l.moneyLeft(a.balance, 20);
            writeLine(l, LineOrdinary);
        }
    }
    // writeYearFlows reads the tax and closing-cost flows, so they are cleared only after it has
    // run.
    writeYearFlows();
    flows.withdrawalTaxes = 0;
    flows.propertyTaxes = 0;
    flows.savingsInterestTaxes = 0;
    flows.taxes = 0;
    flows.closingCosts = 0;
}

// Builds the year's outgoing total, with lost being the absolute depreciation plus closing costs.
// It then hands the flows to the plot file, the year table and the running year totals. With a
// plot range set, only the plot line is written, for projected years inside the range or when no
// range is active, and nothing goes to the table or the totals. Otherwise only projected years are
// written at all.
void Engine::writeYearFlows()
{
    const float lost = std::fabs(flows.depreciation) + flows.closingCosts;
    const float outgoing = flows.withdrawals + flows.taxes + flows.interestPaid + flows.penalties + lost;
    auto plotFlows = [&] {
        if (!plotFile.file) return;
        // Thirteen values, each with two decimals, separated by single spaces and ended by a
        // newline.
        const float values[] = {flows.totalIncoming, flows.deposits, flows.taxableIncome, flows.nonTaxableIncome,
                                outgoing, flows.withdrawals, flows.taxes, flows.interestPaid, flows.penalties,
                                flows.loans, flows.assetSales, flows.appreciation, lost};
        for (std::size_t i = 0; i < std::size(values); ++i) {
            if (i) plotFile.write(" ", 1);
            plotFile.fixed(values[i], 0, 2);
        }
        plotFile.write("\n", 1);
    };
    if (opt.plotRange) {
        // The flows complete a plot line only where its balances part was written.
        const bool inRange = !plotRangeActive || (currentAge >= plotFrom && currentAge <= plotTo);
        if (inRange && projected()) plotFlows();
        return;
    }
    if (!projected()) return;
    plotFlows();
    const int row = res.yearRowIndex;
    // A row index outside the table leaves the table untouched, while the year totals below are
    // still kept.
    if (row >= 0 && row < MaxYearRows) {
        YearRow& r = res.yearTable[static_cast<std::size_t>(row)];
        r[ColTotalIncoming] = flows.totalIncoming;
        r[ColDeposits] = flows.deposits;
        r[ColTaxableIncome] = flows.taxableIncome;
        r[ColNonTaxableIncome] = flows.nonTaxableIncome;
        r[ColTotalOutgoing] = outgoing;
        r[ColWithdrawals] = flows.withdrawals;
        r[ColTaxes] = flows.taxes;
        r[ColInterestPaid] = flows.interestPaid;
        r[ColPenalties] = flows.penalties;
        r[ColLoans] = flows.loans;
        r[ColAssetSales] = flows.assetSales;
        r[ColAppreciation] = flows.appreciation;
        r[ColDepreciation] = lost;
    }
    // InterestEarned takes both income flows, and Equity takes the asset sales.
    keepYearTotal(YearTotal::InterestEarned, flows.taxableIncome + flows.nonTaxableIncome);
    keepYearTotal(YearTotal::Equity, flows.assetSales);
    keepYearTotal(YearTotal::Appreciation, flows.appreciation);
    keepYearTotal(YearTotal::Taxes, flows.taxes);
    keepYearTotal(YearTotal::InterestPaid, flows.interestPaid);
    keepYearTotal(YearTotal::Penalties, flows.penalties);
}

} // namespace tv
