// Taking money out of the accounts: the chosen account, access order and asset allocation, with
// early-withdrawal penalties and income tax on retirement money.
#include "engine/EventSupport.h"

namespace tv {

float Engine::takeFromAccount(int position, float amount, int purpose, int code)
{
    RunAccount& a = account(position);
    if (!IsLiquidKind(a.kind) || !(a.balance > 0.0f)) return amount;
    float taken;
    if (a.balance - amount > 0.0f) {
        taken = amount;
        a.balance -= amount;
        kindTotal(a.kind) -= amount;
        amount = 0;
    } else {
        taken = a.balance;
        kindTotal(a.kind) -= a.balance;
        a.balance = 0;
        amount -= taken;
    }
    const bool early = currentAge < a.penaltyAge && a.penalty;
    if (a.kind == KindRetirement && purpose < PurposePenalties && purpose != PurposeTaxes) {
        const float tax = static_cast<float>(taxRate * 0.01 * taken);
        flows.taxes += tax;
        flows.withdrawalTaxes += tax;
    }
    if ((a.kind == KindTaxFree || a.kind == KindRetirement) && purpose < PurposePenalties && early)
        flows.penalties += static_cast<float>(static_cast<double>(taken) * a.penaltyPercent * 0.01);
    // Every retirement account keeps the age it was first drawn on, with or without an early
    // withdrawal penalty: the warning at 72 looks at it.
    if (a.kind == KindRetirement && a.firstWithdrawalAge == 0) a.firstWithdrawalAge = wholeAge();
    if (opt.detailedResults && journaling()) journal.takenFrom(code, taken, a);
    keepOutgoing(a, taken);
    return amount;
}

float Engine::withdrawFromAccount(float amount, int index, int purpose, unsigned id)
{
    const int position = positionOf(id);
    if (position < 0) return amount;
    RunAccount& a = account(position);
    if (IsLiquidKind(a.kind) && a.balance > 0.0f) amount = takeFromAccount(position, amount, purpose, index);
    if (amount > 0.0f) {
        journal.withdrawalAccountDepleted(index, a, amount);
        if (wholeAge() > static_cast<int>(projectionStartAge) && !res.redFlags.withdrawalAccountDepleted.raised)
            res.redFlags.withdrawalAccountDepleted = {true, wholeAge()};
        return amount;
    }
    return 0;
}

void Engine::withdrawFromAccounts(float amount, int purpose, int code)
{
    if (currentAge < projectionStartAge) return;
    const plan::AssetAllocation& allocation = plan.assetAllocation;
    const bool allocating = allocation.method == plan::AllocationMethod::Proportional ||
                            allocation.method == plan::AllocationMethod::Equal;
    // The run indexes the accounts once they are in their final order, before the first year; a
    // withdrawal ahead of that indexes them here.
    if (!positionsIndexed) indexAccounts();
    for (int k = 0; k < liquidCount; ++k) {
        const int i = liquidPositions[static_cast<std::size_t>(k)];
        const RunAccount& a = account(i);
        if (!(a.balance > 0.0f)) continue;
        if (allocating && currentAge >= allocation.startAge && amount >= allocation.minimum && a.allocation) {
            const float left = withdrawByAllocation(i, amount, purpose, code);
            if (left <= 0.0f) return;
            amount = left;
        }
        amount = takeFromAccount(i, amount, purpose, code);
        if (amount <= 0.0f) return;
    }
    if (!(amount > 0.0f)) return;
    // What no account could give is charged to the first Investment account.
    const int first = firstInvestmentAccount();
    if (first >= 0) {
        RunAccount& inv = account(first);
        inv.balance -= amount;
        totals.investment -= amount;
        journal.savingsDepleted(code, amount, inv);
        keepOutgoing(inv, amount);
    }
    // Without an Investment account the rest is lost, but the shortage is still flagged.
    if (!res.redFlags.liquidDepleted.raised) {
        res.redFlags.liquidDepleted = {true, wholeAge()};
        res.firstShortfallAmount = amount;
    }
}

void Engine::allocationShares()
{
    const bool proportional = plan.assetAllocation.method == plan::AllocationMethod::Proportional;
    double total = 0;
    int n = 0;
    for (int i = 0; i < accountCount; ++i) {
        const RunAccount& a = account(i);
        if (a.allocation && a.balance > 0.0f) {
            total += a.balance;
            ++n;
        }
    }
    shares.fill(0.0f);
    if (total <= 0.0) return;
    for (int i = 0; i < accountCount; ++i) {
        const RunAccount& a = account(i);
        if (!a.allocation || !(a.balance > 0.0f)) continue;
        shares[static_cast<std::size_t>(i)] =
            proportional ? static_cast<float>(a.balance / total) : static_cast<float>((100.0 / n) * 0.01);
    }
}

float Engine::withdrawByAllocation(int firstPosition, float amount, int purpose, int code)
{
    allocationShares();
    float withdrawn = 0;
    float carry = 0;
    for (int i = firstPosition; i < accountCount; ++i) {
        const RunAccount& a = account(i);
        const float share = shares[static_cast<std::size_t>(i)];
        if (!a.allocation || !(share > 0.0f) || !(a.balance > 0.0f)) continue;
        const float portion = static_cast<float>(static_cast<double>(amount) * share + carry);
        const float left = takeFromAccount(i, portion, purpose, code);
        carry = left;
        withdrawn += portion - left;
        if (withdrawn >= amount) return 0;
    }
    if (amount - withdrawn <= 1.0f) return 0;
    return amount - withdrawn;
}

} // namespace tv
