// Required minimum distributions from the retirement accounts assigned to a life-expectancy
// table into the receiving account.
#include "engine/EventSupport.h"
#include "model/RmdTables.h"

#include <algorithm>

namespace tv {

namespace {

// The RMD table (1..3, 0 for none) an account is assigned to: the tens digit of its slot's assignment.
int TableOf(const Scenario& s, std::uint16_t slot)
{
    return s.slots.rmdAssignment[slot] / 10;
}

int Method(const Scenario& s)
{
    const int m = s.accounts.tail.rmdMethod;
    return (m == 1 || m == 2) ? m : 3;
}

} // namespace

void Engine::distributionStep(int index)
{
    const ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    // An RMD event starting before the projection's start age distributes nothing.
    if (currentAge <= ev.endAge && WholeEventAge(ev.startAge) >= static_cast<int>(projectionStartAge))
        distributeMinimum(index, ev::distributionTable(ev));
}

float Engine::distributionBase(int table)
{
    const int method = Method(s);
    double sum = 0;
    int n = 0;
    for (int i = 0; i < accountCount; ++i) {
        const Account& a = s.account(i);
        if (TableOf(s, slotOf(a)) == table && a.balance > 0.0f) {
            sum += a.balance;
            ++n;
        }
    }
    shares.fill(0.0f);
    if (sum <= 0.0) return 0;
    if (method != 3) {
        for (int i = 0; i < accountCount; ++i) {
            const Account& a = s.account(i);
            if (TableOf(s, slotOf(a)) != table || !(a.balance > 0.0f)) continue;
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
    const int starts[RmdTableCount] = {s.slots.table1StartAge, s.slots.table2StartAge, s.slots.table3StartAge};
    const int start = starts[table - 1];
    const int age = wholeAge();
    long position = static_cast<long>(age) - start;
    if (position < 0) {
        journal.distributionStartProblem(index, table, age, start);
        return;
    }
    if (position >= RmdTableValues) {
        position = RmdTableValues - 1;
        journal.distributionEndProblem(index, table, age, start);
    }
    const float value = LifeExpectancyValue(s.slots, table - 1, static_cast<int>(position));
    if (!(value > 0.0f)) {
        journal.lifeExpectancyProblem(index, table, start + static_cast<int>(position));
        return;
    }
    const float amount = distributionBase(table) / value;
    const std::string description = journaling() ? GetText(s.slots.tableDescription[table - 1]) : std::string();
    if (!(amount > 0.0f)) {
        journal.distributionDepleted(index, description, table);
        if (!res.redFlags.rmdDepleted.raised) res.redFlags.rmdDepleted = {true, age};
        return;
    }
    Account* receiver = accountById(static_cast<std::uint16_t>(s.slots.rmdToAccount));
    journal.distribution(index, description, table, amount, receiver);

    auto give = [&](Account& a, float t) {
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
    auto assigned = [&](const Account& a) { return TableOf(s, slotOf(a)) == table; };

    float due = amount;
    if (Method(s) == 3) {
        for (int i = 0; i < accountCount && due > 0.0f; ++i) {
            Account& a = s.account(i);
            if (!assigned(a) || !(a.balance > 0.0f)) continue;
            const float t = std::min(a.balance, due);
            give(a, t);
            due -= t;
        }
        return;
    }
    float carry = 0;
    for (int i = 0; i < accountCount; ++i) {
        Account& a = s.account(i);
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
    for (int i = 0; i < accountCount && carry > 0.0f; ++i) {
        Account& a = s.account(i);
        if (!assigned(a) || a.kind != KindRetirement || !(a.balance > 0.0f)) continue;
        const float t = std::min(a.balance, carry);
        give(a, t);
        carry -= t;
    }
}

} // namespace tv
