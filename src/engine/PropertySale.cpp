// Selling the property of a mortgage or of a loan on an asset or equity account at the sale age:
// the proceeds go to the first Investment account and what is still owed is paid off.
#include "engine/EventSupport.h"

namespace tv {

void Engine::sell(int index)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const std::string name = GetText(ev.description);
    const char* desc = name.c_str();
    const bool mortgage = ev.kind == EventMortgage;
    const float down = ev::downPayment(ev);
    const float unpaid = ev.amount - down - ev::principalPaid(ev);
    const float value = ev.currentAmount;
    Account* a = accountById(ev.account);
    ev::state(ev) = 2;
    ev::ownedValue(ev) = 0;

    auto deposit = [&](float proceeds) {
        const int first = firstInvestmentAccount();
        if (first >= 0) {
            Account& inv = s.account(first);
            inv.balance += proceeds;
            journal.proceedsDeposited(index, proceeds, &inv);
        } else {
            journal.proceedsDeposited(index, proceeds, nullptr);
        }
        totals.investment += proceeds;
    };

    if (mortgage) {
        const float expenses = static_cast<float>(ev.sellingExpenses * 0.01 * value);
        sold[static_cast<std::size_t>(index)] = true;
        liabilities -= unpaid;
        totals.asset -= unpaid;
        totals.equity -= ev::principalPaid(ev) + down + (value - ev.amount);
        journal.propertySold(index, desc, value, expenses);
        if (value - ev.amount > 0.0f) {
            flows.totalIncoming += value - unpaid - expenses;
            flows.assetSales += value - unpaid - expenses;
        }
        deposit(value - expenses);
        ev.currentAmount = 0;
    } else if (a && (a->kind == KindAsset || a->kind == KindEquity)) {
        const bool asset = a->kind == KindAsset;
        journal.holdingSold(index, desc, value, asset);
        (asset ? totals.asset : totals.equity) -= value;
        liabilities -= unpaid;
        deposit(value);
        a->balance -= value;
        ev.currentAmount = 0;
    }
    std::uint16_t& paidOff = ev::paidOff(ev);
    if (paidOff == 0) {
        paidOff = 1;
        // A loan paid into a savings account owes what is unpaid until this sale pays it off.
        if (!mortgage && !(a && (a->kind == KindAsset || a->kind == KindEquity))) liabilities -= unpaid;
        journal.paidOffAtSale(index, unpaid, mortgage);
        payForEvent(index, unpaid);
    }
    const float principal = ev.amount - down;
    if (ev::principalPaid(ev) < principal)
        journal.loanTotals(index, ev::principalPaid(ev), ev::interestPaid(ev));
    paidOff = 1;
    if (!mortgage && a && a->kind == KindAsset) ev::principalPaid(ev) = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

} // namespace tv
