// Required minimum distributions from the retirement accounts assigned to a life-expectancy
// table into the receiving account.
#include "engine/EventSupport.h"
#include "model/RmdTables.h"

#include <algorithm>

namespace tv {

namespace {

// 1 proportional, 2 equal, 3 account order (also for a method the plan does not know).
int Method(const plan::Plan& p)
{
    // The plan's method code is read as an int and only the codes 1 and 2 pass through, so any
    // other code, 0 included, takes the account-order path in distributeMinimum.
    const int m = static_cast<int>(p.rmd.method);
    return (m == 1 || m == 2) ? m : 3;
}

// The life-expectancy divisor of a table at a position; the standard one where none is given.
float LifeExpectancy(const plan::RmdTable& table, int position)
{
    // Out-of-range positions return 0, which distributeMinimum reports as a missing life
    // expectancy; it clamps the position before calling, so in practice only a zero divisor
    // reaches that report.
    if (position < 0 || position >= RmdTableValues) return 0.0f;
    const float given = table.divisors[static_cast<std::size_t>(position)];
    // A plan divisor of zero or less falls back to the standard table at the same position.
    return given > 0.0f ? given : StandardLifeExpectancy[static_cast<std::size_t>(position)];
}

} // namespace

// The end age is inclusive here: an event ending at 80 still distributes in the year whose age is
// 80.
void Engine::distributionStep(int index)
{
    const RunEvent& ev = event(index);
    // An RMD event starting before the projection's start age distributes nothing.
    if (currentAge <= ev.endAge && WholeEventAge(ev.startAge) >= static_cast<int>(projectionStartAge))
        distributeMinimum(index, ev.as<plan::RequiredDistributions>().table);
}

// Sums the positive balances of every account on this table; for methods 1 and 2 it also fills
// shares with each one's part, while method 3 leaves shares at zero because distributeMinimum then
// walks account order instead.
float Engine::distributionBase(int table)
{
    const int method = Method(plan);
    double sum = 0;
    int n = 0;
    for (int i = 0; i < accountCount; ++i) {
        const RunAccount& a = account(i);
        if (a.rmdTable == table && a.balance > 0.0f) {
            sum += a.balance;
            ++n;
        }
    }
    // Cleared before the empty check, so no share left from an allocated withdrawal survives, even
    // when the table holds nothing.
    shares.fill(0.0f);
    if (sum <= 0.0) return 0;
    if (method != 3) {
        for (int i = 0; i < accountCount; ++i) {
            const RunAccount& a = account(i);
            if (a.rmdTable != table || !(a.balance > 0.0f)) continue;
            // Proportional takes balance / sum (300 and 100 give 0.75 and 0.25); equal takes (100
            // / n) * 0.01 (two accounts take 0.5 each).
            shares[static_cast<std::size_t>(i)] =
                method == 1 ? static_cast<float>(a.balance / sum) : static_cast<float>((100.0 / n) * 0.01);
        }
    }
    return static_cast<float>(sum);
}

void Engine::distributeMinimum(int index, int table)
{
    // A table number outside 1..3 names no table: nothing to distribute.
    if (table < 1 || table > RmdTableCount) return;
    const plan::RmdTable& rmd = plan.rmd.tables[static_cast<std::size_t>(table - 1)];
    const int start = rmd.startAge;
    const int age = wholeAge();
    // Years since the table's start age: at whole age 75, a table starting at 72 reads position 3.
    long position = static_cast<long>(age) - start;
    if (position < 0) {
        journal.distributionStartProblem(index, table, age, start);
        return;
    }
    // Ages past the table's end reuse its last divisor and journal that the table ran out.
    if (position >= RmdTableValues) {
        position = RmdTableValues - 1;
        journal.distributionEndProblem(index, table, age, start);
    }
    const float value = LifeExpectancy(rmd, static_cast<int>(position));
    if (!(value > 0.0f)) {
        journal.lifeExpectancyProblem(index, table, start + static_cast<int>(position));
        return;
    }
    // For example, 100000 held on the table with a divisor of 25 gives 4000.
    const float amount = distributionBase(table) / value;
    const std::string description = journaling() ? rmd.description : std::string();
    if (!(amount > 0.0f)) {
        journal.distributionDepleted(index, description, table);
        // Only the first depleted age is raised; later depleted years leave the flag as it is.
        if (!res.redFlags.rmdDepleted.raised) res.redFlags.rmdDepleted = {true, age};
        return;
    }
    RunAccount* receiver = accountById(plan.rmd.toAccount);
    journal.distribution(index, description, table, amount, receiver);

    // Moves t from a to the receiver, keeping both kind totals in step, and taxes t at the working
    // rate into both the taxes and the withdrawal-tax flows.
    auto give = [&](RunAccount& a, float t) {
        a.balance -= t;
        kindTotal(a.kind) -= t;
        if (receiver) {
            receiver->balance += t;
            kindTotal(receiver->kind) += t;
        }
        const float tax = static_cast<float>(taxRate * 0.01 * t);
        flows.taxes += tax;
        flows.withdrawalTaxes += tax;
        journal.takenFrom(index, t, a);
        keepOutgoing(a, t);
    };
    auto assigned = [&](const RunAccount& a) { return a.rmdTable == table; };

    float due = amount;
    // Account order: each assigned account with money pays in run order until the amount is met;
    // whatever they cannot cover is not distributed.
    if (Method(plan) == 3) {
        for (int i = 0; i < accountCount && due > 0.0f; ++i) {
            RunAccount& a = account(i);
            if (!assigned(a) || !(a.balance > 0.0f)) continue;
            const float t = std::min(a.balance, due);
            give(a, t);
            due -= t;
        }
        return;
    }
    // Each retirement account pays its share plus the gap left by the accounts before it. With
    // shares of 2000 each and the first holding 1500, the carry is 500 and the second pays 2500.
    float carry = 0;
    for (int i = 0; i < accountCount; ++i) {
        RunAccount& a = account(i);
        if (!assigned(a) || a.kind != KindRetirement || !(a.balance > 0.0f)) continue;
        const float portion = static_cast<float>(static_cast<double>(amount) * shares[static_cast<std::size_t>(i)] + carry);
        if (a.balance < portion) {
            carry = portion - a.balance;
            give(a, a.balance);
        } else {
            carry = 0;
            give(a, portion);
        }
    }
    // A carry still left after the last account is taken again from the start, in account order,
    // out of what the accounts still hold.
    for (int i = 0; i < accountCount && carry > 0.0f; ++i) {
        RunAccount& a = account(i);
        if (!assigned(a) || a.kind != KindRetirement || !(a.balance > 0.0f)) continue;
        const float t = std::min(a.balance, carry);
        give(a, t);
        carry -= t;
    }
}

} // namespace tv
