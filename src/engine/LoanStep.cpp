// Loans and mortgages: the money a loan brings in, the monthly payments of each year walked
// month by month, paying off at the end age and settling at the end of the term.
#include "engine/EventSupport.h"

#include <algorithm>
#include <cmath>

namespace tv {

void Engine::startLoan(int index, const char* desc)
{
    RunEvent& ev = event(index);
    // A card has no schedule; its balance is walked by its own step.
    if (ev.card) return;
    const LoanTerms terms = LoanTermsOf(ev);
    const float down = terms.downPayment;
    // The walk keeps its single-precision schedule; the payment to the cent is the one figure
    // every view shows, and the run's results keep it.
    const int months = TermMonths(terms.years);
    walks[static_cast<std::size_t>(index)] = StartLoanWalk(terms.principal(), MonthlyRate(terms.ratePercent), months);
    ev.payment = PaymentToTheCent(terms.principal(), terms.ratePercent, months);
    ev.paymentSet = true;
    if (terms.mortgage) {
        startMortgage(index, desc);
        return;
    }
    RunAccount* a = accountById(terms.account);
    liabilities += terms.amount;
    if (!a) {
        // The loan is owed, but its money reached no account: nothing of it is counted as
        // incoming, and the red flags say which loan to mend.
        if (projected()) flagMissingAccount(index, false, true);
    } else {
        a->balance += terms.amount;
        kindTotal(a->kind) += terms.amount;
        flows.totalIncoming += terms.amount;
        flows.loans += terms.amount;
        if (IsLiquidKind(a->kind)) journal.loanDeposit(index, desc, terms.amount, a);
        else journal.loanTransfer(index, desc, terms.amount, a);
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
    RunEvent& ev = event(index);
    const LoanTerms terms = LoanTermsOf(ev);
    const double fraction = firstYearFraction;
    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    const bool mortgage = terms.mortgage;
    const float principal = terms.principal();
    const int months = TermMonths(terms.years);
    if (ev.startAge + static_cast<float>(terms.years) <= currentAge) ev.paidOff = true;
    if (currentAge != terms.saleAge && currentAge < ev.endAge && !ev.paidOff) {
        const int monthsBefore = std::max(0, 12 * (static_cast<int>(projectionStartAge) - wholeStart));
        const float r = MonthlyRate(terms.ratePercent);
        const int first = ev.monthsPaid;
        float extra = 0;
        int extraFrom = 0;
        if (terms.accelerated == 1) {
            extra = terms.acceleratedPayment;
        } else if (terms.accelerated == 2 && whole >= static_cast<int>(projectionStartAge)) {
            extra = terms.acceleratedPayment;
            extraFrom = monthsBefore;
        }
        LoanWalk& walk = walks[static_cast<std::size_t>(index)];
        if (walk.next != first || walk.principal != principal || walk.r != r || walk.months != months)
            walk = StartLoanWalk(principal, r, months);
        const AmortizedRange year = ContinueLoanWalk(walk, first, first + 11, extra, extraFrom);
        ev.monthsPaid = first + 12;
        ev.principalPaid += year.principal;
        ev.interestPaid += year.interest;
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
    if (ev.endAge <= currentAge && !ev.paidOff) {
        ev.paidOff = true;
        payOffLoan(index, desc);
    }
    const float saleAge = terms.saleAge;
    if (saleAge > 0.0f && saleAge <= currentAge && saleAge > ev.startAge) sell(index);
}

void Engine::payOffLoan(int index, const char* desc)
{
    RunEvent& ev = event(index);
    const LoanTerms terms = LoanTermsOf(ev);
    const bool mortgage = terms.mortgage;
    const float principal = terms.principal();
    const float payoff = principal - ev.principalPaid;
    const RunAccount* a = mortgage ? nullptr : accountById(terms.account);
    const bool assetLoan = !mortgage && a && a->kind == KindAsset;
    const bool propertyLoan = !mortgage && a && (a->kind == KindAsset || a->kind == KindEquity);
    if (mortgage) {
        journal.loanPaidOff(index, desc, payoff, true);
        ev.ownedValue = ev.current;
        liabilities -= payoff;
        totals.asset -= payoff;
        totals.equity += payoff;
    } else {
        journal.loanPaidOff(index, desc, payoff, false);
        if (assetLoan) ev.ownedValue = ev.current;
        liabilities -= payoff;
    }
    payForEvent(index, payoff);
    journal.loanTotals(index, ev.principalPaid, ev.interestPaid);
    // Once paid off, nothing of the principal is owed any more; a later sale must not take it
    // off the liabilities a second time.
    if (propertyLoan || mortgage) ev.principalPaid = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

void Engine::settleAtTerm(int index)
{
    // With the last payment of its term a loan is repaid; what the walk leaves owing is the
    // rounding of single-precision payments and is no debt.
    RunEvent& ev = event(index);
    const LoanTerms terms = LoanTermsOf(ev);
    const float principal = terms.principal();
    const float residue = principal - ev.principalPaid;
    if (residue != 0.0f) {
        liabilities -= residue;
        if (terms.mortgage) {
            totals.asset -= residue;
            totals.equity += residue;
        }
        ev.principalPaid = principal;
    }
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

void Engine::clearSettledLiabilities()
{
    // Once nothing is owed on any loan, mortgage or card, the liabilities are exactly 0 rather
    // than what float sums of their payments left over.
    for (int i = 0; i < eventCount; ++i) {
        const RunEvent& ev = event(i);
        if (ev.kind != EventLoan && ev.kind != EventMortgage) continue;
        if (ev.card) {
            // A card's balance is owed from the opening of its first year.
            if (ev.current > 0.0f && std::trunc(ev.startAge) <= std::trunc(currentAge)) return;
        } else if (ev.state == 1 && !settled[static_cast<std::size_t>(i)]) {
            return;
        }
    }
    liabilities = 0;
}

} // namespace tv
