// A withdrawal's year, and a budget's: the amount (cut back in shortfall years when the event
// allows it) paid from the accounts; a budget's items are tracked and grow by their own rates.
#include "engine/EventSupport.h"

namespace tv {

namespace {

Budget* BudgetOf(Scenario& s, const ScenarioEvent& ev)
{
    if (ev.budgetNumber < 1 || ev.budgetNumber > BudgetCount) return nullptr;
    return &s.budgets[ev.budgetNumber - 1u];
}

int ItemCount(const Budget& b)
{
    return b.itemCount < 0 ? 0 : (b.itemCount > BudgetItemMax ? BudgetItemMax : b.itemCount);
}

} // namespace

void Engine::startBudget(int index)
{
    if (Budget* b = BudgetOf(s, s.events[static_cast<std::size_t>(index)]))
        for (int k = 0; k < ItemCount(*b); ++k) b->itemCurrent[k] = b->itemYearly[k];
}

void Engine::withdrawalStep(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    std::uint16_t& state = ev::state(ev);
    const double fraction = firstYearFraction;
    const bool budget = ev::isBudget(ev);
    if (ev.oneTime == 0) {
        if (ev.endAge <= currentAge) state = 2;
    } else if (currentAge <= ev.startAge) {
        state = 2;
    }
    if (currentAge > ev.endAge && !(ev.oneTime != 0 && wholeAge() == WholeEventAge(ev.startAge))) return;
    keepEventRecord(index, ev.currentAmount);
    float amount = budget ? ev.currentAmount
                          : ((ev.applyRate == 0.0f && ev.applyInflation == 0) ? ev.amount : ev.currentAmount);
    if (ev.oneTime == 0) amount = static_cast<float>(amount * fraction);
    const float requested = amount;
    if (ev::reducedInShortfall(ev) && shortfallFlag == 1) {
        const float worth = totals.investment + totals.taxFree + totals.retirement + totals.asset +
                            totals.equity + propertyAssetSum + propertyEquitySum - liabilities;
        if (13.0 * amount > worth) {
            const double p = ctx.shortfallYears < 2 ? shortfallAmount : 15.0;
            amount = static_cast<float>(amount - 2.66 * amount * p * 0.01);
        }
        if (amount < ev::minimumAmount(ev)) amount = ev::minimumAmount(ev);
        if (amount > requested) amount = requested;
    }
    flows.withdrawals += amount;
    journal.withdrawal(index, desc, amount, budget);
    Budget* b = budget ? BudgetOf(s, ev) : nullptr;
    if (b) {
        trackBudget(index, *b);
        float sum = 0;
        for (int k = 0; k < ItemCount(*b); ++k) {
            b->itemCurrent[k] = static_cast<float>(b->itemCurrent[k] * (1.0 + b->itemInflation[k] * 0.01));
            sum += b->itemCurrent[k];
        }
        ev.currentAmount = sum;
    } else if (!budget) {
        RaiseCurrentAmount(ev, inflationRate);
    }
    payForEvent(index, amount);
}

void Engine::trackBudget(int index, Budget& b)
{
    const ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const double fraction = firstYearFraction;
    bool tracked = false;
    for (int k = 0; k < ItemCount(b); ++k) tracked = tracked || b.itemTrack[k] == 1;
    if (!tracked) return;
    journal.budgetTracking(index);
    for (int k = 0; k < ItemCount(b); ++k) {
        if (b.itemTrack[k] != 1) continue;
        float item = b.itemCurrent[k];
        if (ev.oneTime == 0) item = static_cast<float>(item * fraction);
        if (journaling()) journal.budgetItem(index, FieldView(b.itemName[k]), item);
    }
}

} // namespace tv
