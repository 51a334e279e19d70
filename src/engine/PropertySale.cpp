// Selling the property of a mortgage or of a loan on an asset or equity account at the sale age:
// the proceeds go to the first Investment account and what is still owed is paid off.
#include "engine/EventSupport.h"

namespace tv {

void Engine::sell(int index)
{
    RunEvent& ev = event(index);
    const LoanTerms terms = LoanTermsOf(ev);
    const char* desc = ev.description().c_str();
    const bool mortgage = terms.mortgage;
    const float down = terms.downPayment;
    const float unpaid = terms.amount - down - ev.principalPaid;
    const float value = ev.current;
    RunAccount* a = mortgage ? nullptr : accountById(terms.account);
    ev.state = 2;
    ev.ownedValue = 0;

    auto deposit = [&](float proceeds) {
        const int first = firstInvestmentAccount();
        if (first >= 0) {
            RunAccount& inv = account(first);
            inv.balance += proceeds;
            journal.proceedsDeposited(index, proceeds, &inv);
        } else {
            journal.proceedsDeposited(index, proceeds, nullptr);
        }
        totals.investment += proceeds;
    };

    if (mortgage) {
        const float expenses = static_cast<float>(ev.as<plan::Mortgage>().sellingExpensesPercent * 0.01 * value);
        sold[static_cast<std::size_t>(index)] = true;
        liabilities -= unpaid;
        totals.asset -= unpaid;
        totals.equity -= ev.principalPaid + down + (value - terms.amount);
        journal.propertySold(index, desc, value, expenses);
        if (value - terms.amount > 0.0f) {
            flows.totalIncoming += value - unpaid - expenses;
            flows.assetSales += value - unpaid - expenses;
        }
        deposit(value - expenses);
        ev.current = 0;
    } else if (a && (a->kind == KindAsset || a->kind == KindEquity)) {
        const bool asset = a->kind == KindAsset;
        journal.holdingSold(index, desc, value, asset);
        (asset ? totals.asset : totals.equity) -= value;
        liabilities -= unpaid;
        deposit(value);
        a->balance -= value;
        ev.current = 0;
    }
    if (!ev.paidOff) {
        ev.paidOff = true;
        // A loan paid into a savings account owes what is unpaid until this sale pays it off.
        if (!mortgage && !(a && (a->kind == KindAsset || a->kind == KindEquity))) liabilities -= unpaid;
        journal.paidOffAtSale(index, unpaid, mortgage);
        payForEvent(index, unpaid);
    }
    const float principal = terms.principal();
    if (ev.principalPaid < principal) journal.loanTotals(index, ev.principalPaid, ev.interestPaid);
    ev.paidOff = true;
    if (!mortgage && a && a->kind == KindAsset) ev.principalPaid = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

} // namespace tv
