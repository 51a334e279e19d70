// A withdrawal's year, and a budget's: the amount (cut back in shortfall years when the event
// allows it) paid from the accounts; a budget's items are tracked and grow by their own rates.
#include "engine/EventSupport.h"

namespace tv {

namespace {

// The budget (0..4) a budget withdrawal draws on, or -1 for a number that names none.
int BudgetOf(const RunEvent& ev)
{
    if (!ev.budget) return -1;
    const int n = ev.as<plan::BudgetWithdrawal>().budget;
    return n >= 1 && n <= BudgetCount ? n - 1 : -1;
}

// The flow fields of a plain withdrawal; a budget withdrawal is never cut back, once only or
// grown by a rate of its own.
struct WithdrawalFlow {
    bool smart = false;
    float smartMinimum = 0;
    plan::Growth growth;
};

WithdrawalFlow FlowOf(const RunEvent& ev)
{
    if (ev.budget) return {};
    const plan::Withdrawal& w = ev.as<plan::Withdrawal>();
    return {w.smart, w.smartMinimum, w.growth};
}

} // namespace

void Engine::startBudget(int index)
{
    const int b = BudgetOf(event(index));
    if (b < 0) return;
    const plan::Budget& budget = plan.budgets[static_cast<std::size_t>(b)];
    auto& current = budgetItems[static_cast<std::size_t>(b)];
    for (std::size_t k = 0; k < budget.items.size() && k < BudgetItemMax; ++k) current[k] = budget.items[k].yearly;
}

void Engine::withdrawalStep(int index, const char* desc)
{
    RunEvent& ev = event(index);
    const WithdrawalFlow w = FlowOf(ev);
    const double fraction = firstYearFraction;
    const bool budget = ev.budget;
    if (!w.growth.oneTime) {
        if (ev.endAge <= currentAge) ev.state = 2;
    } else if (currentAge <= ev.startAge) {
        ev.state = 2;
    }
    if (currentAge > ev.endAge && !(w.growth.oneTime && wholeAge() == WholeEventAge(ev.startAge))) return;
    keepEventRecord(index, ev.current);
    float amount = budget ? ev.current
                          : ((w.growth.applyRatePercent == 0.0f && !w.growth.inflate) ? ev.amount : ev.current);
    if (!w.growth.oneTime) amount = static_cast<float>(amount * fraction);
    const float requested = amount;
    if (w.smart && shortfallFlag == 1) {
        const float worth = totals.investment + totals.taxFree + totals.retirement + totals.asset +
                            totals.equity + propertyAssetSum + propertyEquitySum - liabilities;
        if (13.0 * amount > worth) {
            const double p = ctx.shortfallYears < 2 ? shortfallAmount : 15.0;
            amount = static_cast<float>(amount - 2.66 * amount * p * 0.01);
        }
        if (amount < w.smartMinimum) amount = w.smartMinimum;
        if (amount > requested) amount = requested;
    }
    flows.withdrawals += amount;
    journal.withdrawal(index, desc, amount, budget);
    const int b = BudgetOf(ev);
    if (b >= 0) {
        trackBudget(index, b);
        const plan::Budget& budgetOfPlan = plan.budgets[static_cast<std::size_t>(b)];
        auto& current = budgetItems[static_cast<std::size_t>(b)];
        float sum = 0;
        for (std::size_t k = 0; k < budgetOfPlan.items.size() && k < BudgetItemMax; ++k) {
            current[k] = static_cast<float>(current[k] * (1.0 + budgetOfPlan.items[k].inflationPercent * 0.01));
            sum += current[k];
        }
        ev.current = sum;
    } else if (!budget) {
        RaiseCurrentAmount(ev, w.growth, inflationRate);
    }
    payForEvent(index, amount);
}

void Engine::trackBudget(int index, int b)
{
    const plan::Budget& budget = plan.budgets[static_cast<std::size_t>(b)];
    const auto& current = budgetItems[static_cast<std::size_t>(b)];
    const std::size_t count = std::min<std::size_t>(budget.items.size(), BudgetItemMax);
    const double fraction = firstYearFraction;
    bool tracked = false;
    for (std::size_t k = 0; k < count; ++k) tracked = tracked || budget.items[k].track;
    if (!tracked) return;
    journal.budgetTracking(index);
    for (std::size_t k = 0; k < count; ++k) {
        if (!budget.items[k].track) continue;
        // A budget's items are yearly amounts: the first year takes its projected part.
        const float item = static_cast<float>(current[k] * fraction);
        if (journaling()) journal.budgetItem(index, budget.items[k].name, item);
    }
}

} // namespace tv
