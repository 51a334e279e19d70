// Selling the property of a mortgage or of a loan on an asset or equity account at the sale age:
// the proceeds go to the first Investment account and what is still owed is paid off.
#include "engine/EventSupport.h"
#include "engine/MoneyText.h"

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
            if (journaling()) line(index, "      Deposited %s to %s", Money11(proceeds).c_str(), GetText(inv.name).c_str());
        } else {
            if (journaling()) line(index, "      Deposited %s to Investment Savings", Money11(proceeds).c_str());
        }
        totals.investment += proceeds;
    };

    if (mortgage) {
        const float expenses = static_cast<float>(ev.sellingExpenses * 0.01 * value);
        sold[static_cast<std::size_t>(index)] = true;
        liabilities -= unpaid;
        totals.asset -= unpaid;
        totals.equity -= ev::principalPaid(ev) + down + (value - ev.amount);
        if (journaling()) line(index, "  %s - Sold property for %s", desc, Money11(value).c_str());
        if (journaling()) line(index, "     Selling expenses = %s", Money11(expenses).c_str());
        if (value - ev.amount > 0.0f) {
            flows.totalIncoming += value - unpaid - expenses;
            flows.assetSales += value - unpaid - expenses;
        }
        deposit(value - expenses);
        ev.currentAmount = 0;
    } else if (a && (a->kind == KindAsset || a->kind == KindEquity)) {
        const bool asset = a->kind == KindAsset;
        if (journaling()) line(index, asset ? "  %s - Sold asset for %s" : "  %s - Sold equity for %s", desc, Money11(value).c_str());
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
        if (journaling()) line(index, mortgage ? "   Paid off mortgage with %s" : "   Paid off loan with %s", Money11(unpaid).c_str());
        payForEvent(index, unpaid);
    }
    const float principal = ev.amount - down;
    if (ev::principalPaid(ev) < principal)
        line(index, "    Total Principal=%s Total Interest=%s", Money11(ev::principalPaid(ev)).c_str(),
             Money11(ev::interestPaid(ev)).c_str());
    paidOff = 1;
    if (!mortgage && a && a->kind == KindAsset) ev::principalPaid(ev) = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

} // namespace tv
