// Loans and mortgages: the money a loan brings in, the monthly payments of each year walked
// month by month, paying off at the end age and settling at the end of the term.
#include "engine/EventSupport.h"

#include <algorithm>
#include <cmath>

namespace tv {

void Engine::startLoan(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    // A card has no schedule; its balance is walked by its own step.
    if (ev::isCreditCard(ev)) return;
    const float down = ev::downPayment(ev);
    // The walk keeps its single-precision schedule; the stored payment is the one figure, to the
    // cent, that every view shows.
    walks[static_cast<std::size_t>(index)] = StartLoanWalk(ev.amount - down, MonthlyRate(ev), TermMonths(ev));
    ev.payment = PaymentToTheCent(ev.amount - down, ev.rate, TermMonths(ev));
    if (ev.kind == EventMortgage) {
        startMortgage(index, desc);
        return;
    }
    Account* a = accountById(ev.account);
    liabilities += ev.amount;
    if (!a) {
        // The loan is owed, but its money reached no account: nothing of it is counted as
        // incoming, and the red flags say which loan to mend.
        if (projected()) flagMissingAccount(index, false, true);
        ev::appreciationRate(ev) = 0;
    } else {
        a->balance += ev.amount;
        kindTotal(a->kind) += ev.amount;
        flows.totalIncoming += ev.amount;
        flows.loans += ev.amount;
        if (IsLiquidKind(a->kind)) {
            ev::appreciationRate(ev) = 0;
            journal.loanDeposit(index, desc, ev.amount, a);
        } else {
            journal.loanTransfer(index, desc, ev.amount, a);
        }
    }
    if (down > 0.0f) {
        journal.downPayment(index, desc, down);
        liabilities -= down;
        if (a) {
            flows.totalIncoming -= down;
            flows.loans -= down;
        }
        payForEvent(index, down);
    }
}

void Engine::loanStep(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const double fraction = firstYearFraction;
    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    const bool mortgage = ev.kind == EventMortgage;
    const float principal = ev.amount - ev::downPayment(ev);
    std::uint16_t& paidOff = ev::paidOff(ev);
    if (ev.startAge + static_cast<float>(ev.years) <= currentAge) paidOff = 1;
    if (currentAge != ev::saleAge(ev) && currentAge < ev.endAge && paidOff == 0) {
        const int monthsBefore = std::max(0, 12 * (static_cast<int>(projectionStartAge) - wholeStart));
        const float r = MonthlyRate(ev);
        const int first = ev::monthsPaid(ev);
        float extra = 0;
        int extraFrom = 0;
        if (ev::extraPaymentOption(ev) == 1) {
            extra = ev.acceleratedPayment;
        } else if (ev::extraPaymentOption(ev) == 2 && whole >= static_cast<int>(projectionStartAge)) {
            extra = ev.acceleratedPayment;
            extraFrom = monthsBefore;
        }
        LoanWalk& walk = walks[static_cast<std::size_t>(index)];
        if (walk.next != first || walk.principal != principal || walk.r != r || walk.months != TermMonths(ev))
            walk = StartLoanWalk(principal, r, TermMonths(ev));
        const AmortizedRange year = ContinueLoanWalk(walk, first, first + 11, extra, extraFrom);
        ev::monthsPaid(ev) = static_cast<std::uint16_t>(std::min(first + 12, 65535));
        ev::principalPaid(ev) += year.principal;
        ev::interestPaid(ev) += year.interest;
        const float payment = year.principal + year.interest;
        if (mortgage) mortgagePrincipalYear += year.principal;
        else loanPrincipalYear += year.principal;
        flows.interestPaid += static_cast<float>((payment - year.principal) * fraction);
        liabilities -= year.principal;
        if (mortgage) {
            totals.asset -= year.principal;
            totals.equity += year.principal;
            propertyEquitySum += year.principal;
        }
        if (projected() && year.principal > 0.0f) {
            const float paying = static_cast<float>(payment * fraction);
            journal.monthlyPayments(index, desc, paying, static_cast<float>(year.principal * fraction),
                                    static_cast<float>(year.interest * fraction));
            payForEvent(index, paying);
        }
        // The term's last payment made: the loan is repaid.
        if (!walk.cleared && walk.next >= walk.months) settleAtTerm(index);
    }
    if (mortgage) payPropertyTaxes(index);
    if (ev.endAge <= currentAge && paidOff == 0) {
        paidOff = 1;
        payOffLoan(index, desc);
    }
    const float saleAge = ev::saleAge(ev);
    if (saleAge > 0.0f && saleAge <= currentAge && saleAge > ev.startAge) sell(index);
}

void Engine::payOffLoan(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const bool mortgage = ev.kind == EventMortgage;
    const float principal = ev.amount - ev::downPayment(ev);
    const float payoff = principal - ev::principalPaid(ev);
    const Account* a = accountById(ev.account);
    const bool assetLoan = !mortgage && a && a->kind == KindAsset;
    const bool propertyLoan = !mortgage && a && (a->kind == KindAsset || a->kind == KindEquity);
    if (mortgage) {
        journal.loanPaidOff(index, desc, payoff, true);
        ev::ownedValue(ev) = ev.currentAmount;
        liabilities -= payoff;
        totals.asset -= payoff;
        totals.equity += payoff;
    } else {
        journal.loanPaidOff(index, desc, payoff, false);
        if (assetLoan) ev::ownedValue(ev) = ev.currentAmount;
        liabilities -= payoff;
    }
    payForEvent(index, payoff);
    journal.loanTotals(index, ev::principalPaid(ev), ev::interestPaid(ev));
    // Once paid off, nothing of the principal is owed any more; a later sale must not take it
    // off the liabilities a second time.
    if (propertyLoan || mortgage) ev::principalPaid(ev) = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

void Engine::settleAtTerm(int index)
{
    // With the last payment of its term a loan is repaid; what the walk leaves owing is the
    // rounding of single-precision payments and is no debt.
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const float principal = ev.amount - ev::downPayment(ev);
    const float residue = principal - ev::principalPaid(ev);
    if (residue != 0.0f) {
        liabilities -= residue;
        if (ev.kind == EventMortgage) {
            totals.asset -= residue;
            totals.equity += residue;
        }
        ev::principalPaid(ev) = principal;
    }
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

void Engine::clearSettledLiabilities()
{
    // Once nothing is owed on any loan, mortgage or card, the liabilities are exactly 0 rather
    // than what float sums of their payments left over.
    for (int i = 0; i < eventCount; ++i) {
        const ScenarioEvent& ev = s.events[static_cast<std::size_t>(i)];
        if (ev.kind != EventLoan && ev.kind != EventMortgage) continue;
        if (ev::isCreditCard(ev)) {
            // A card's balance is owed from the opening of its first year.
            if (ev.currentAmount > 0.0f && std::trunc(ev.startAge) <= std::trunc(currentAge)) return;
        } else if (ev::state(ev) == 1 && !settled[static_cast<std::size_t>(i)]) {
            return;
        }
    }
    liabilities = 0;
}

} // namespace tv
