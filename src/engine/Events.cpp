// What each event does in a projection year.
#include "engine/EngineState.h"
#include "engine/MoneyText.h"

#include <cmath>

namespace tv {

namespace {

bool IsLiquid(unsigned kind)
{
    return kind == KindInvestment || kind == KindTaxFree || kind == KindRetirement;
}

std::string Name(const Account* a)
{
    return a ? GetText(a->name) : std::string();
}

// The yearly rise of a deposit's, transfer's or withdrawal's current amount.
void RaiseCurrentAmount(ScenarioEvent& ev, float inflationRate)
{
    double factor = ev.applyRate * 0.01;
    if (ev.applyInflation != 0) factor += inflationRate * 0.01;
    if (factor != 0.0) ev.currentAmount = static_cast<float>(ev.currentAmount * (1.0 + factor));
}

// This year's amount of a deposit or transfer: the base amount unless it changes over the years;
// a yearly amount covers only the part of the year projected.
float YearAmount(ScenarioEvent& ev, float inflationRate, float fraction)
{
    float amount = (ev.applyRate == 0.0f && ev.applyInflation == 0) ? ev.amount : ev.currentAmount;
    RaiseCurrentAmount(ev, inflationRate);
    if (ev.oneTime == 0) amount = static_cast<float>(static_cast<double>(amount) * fraction);
    return amount;
}

float MonthlyRate(const ScenarioEvent& ev)
{
    return static_cast<float>(ev.rate * 0.01 * (1.0 / 12.0));
}

// Terms run from 0 to 100 years; a longer stored term is read as 100 so that no loan walks
// more months than a projection can reach.
int Months(const ScenarioEvent& ev)
{
    return 12 * (ev.years > 100 ? 100 : static_cast<int>(ev.years));
}

// The whole part of an event age, kept within 0..120 whatever the record holds.
int WholeEventAge(float age)
{
    if (!(age >= 0.0f)) return 0;
    return age >= static_cast<float>(MaxAge) ? MaxAge : static_cast<int>(age);
}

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

void Engine::payFromAccounts(int index, float amount, unsigned chosenId, bool chosen)
{
    const int purpose = static_cast<int>(ctx.mode);
    float left = amount;
    if (chosen && static_cast<std::int16_t>(chosenId) >= 0) left = withdrawFromAccount(amount, index, purpose, chosenId);
    if (left > 0.0f) withdrawFromAccounts(left, purpose, index);
}

void Engine::processEvent(int index)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    std::uint16_t& state = ev::state(ev);
    // Finished events and those still to come have nothing to do this year.
    if (state > 1 || (state == 0 && !(ev.startAge <= currentAge))) return;
    // The texts are made only when some journal or run file takes them.
    const std::string name = textsWanted() ? GetText(ev.description) : std::string();
    const char* desc = name.c_str();
    const double fraction = firstYearFraction;
    const bool card = ev::isCreditCard(ev);
    const bool budget = ev.kind == EventWithdrawal && ev.option == 1;
    // Chosen paying account: the event's own for withdrawals and cards, the payment account for
    // loans and mortgages.
    const bool loanLike = (ev.kind == EventLoan && !card) || ev.kind == EventMortgage;
    const unsigned payId = loanLike ? ev.paymentAccount : ev.account;
    const bool payChosen = loanLike ? ev.paymentAccountMark == AccountChosenMark : ev.years == AccountChosenMark;
    auto pay = [&](float amount) { payFromAccounts(index, amount, payId, payChosen); };

    // Activation.
    if (state == 0 && ev.startAge <= currentAge) {
        if (budget) {
            if (Budget* b = BudgetOf(s, ev))
                for (int k = 0; k < ItemCount(*b); ++k) b->itemCurrent[k] = b->itemYearly[k];
        }
        ev.currentAmount = ev.amount;
        state = 1;
        sold[static_cast<std::size_t>(index)] = false;
        settled[static_cast<std::size_t>(index)] = false;
        if (ev.kind == EventRateChange) {
            if (journaling()) line(index, "  %s - Rate Changes: ", desc);
            if (Account* a = accountById(ev.account); a && a->rate != ev.rate) {
                a->rate = ev.rate;
                writeLine(RateText("     " + GetText(a->name) + " = ", ev.rate).c_str(), index);
            }
            if (taxRate != ev.amount) {
                taxRate = ev.amount;
                writeLine(RateText("     Tax Rate = ", ev.amount).c_str(), index);
            }
            if (inflationRate != ev.secondAmount) {
                inflationRate = ev.secondAmount;
                writeLine(RateText("     Inflation Rate = ", ev.secondAmount).c_str(), index);
            }
            state = 2;
        } else if (ev.kind == EventLoan || ev.kind == EventMortgage) {
            const float down = ev::downPayment(ev);
            // The walk keeps its single-precision schedule; the stored payment is the one figure,
            // to the cent, that every view shows.
            if (!card) {
                walks[static_cast<std::size_t>(index)] = StartLoanWalk(ev.amount - down, MonthlyRate(ev), Months(ev));
                ev.payment = PaymentToTheCent(ev.amount - down, ev.rate, Months(ev));
            }
            if (ev.kind == EventLoan && !card) {
                Account* a = accountById(ev.account);
                if (a) {
                    a->balance += ev.amount;
                    kindTotal(a->kind) += ev.amount;
                }
                liabilities += ev.amount;
                flows.totalIncoming += ev.amount;
                flows.loans += ev.amount;
                if (!a || IsLiquid(a->kind)) {
                    ev::appreciationRate(ev) = 0;
                    if (journaling()) line(index, "  %s - Deposit %s to %s from loan", desc, Money11(ev.amount).c_str(), Name(a).c_str());
                } else {
                    if (journaling()) line(index, "  %s - Transfer %s to %s from loan", desc, Money11(ev.amount).c_str(), Name(a).c_str());
                }
                if (down > 0.0f) {
                    if (journaling()) line(index, "  %s - Withdraw %s for down payment", desc, Money11(down).c_str());
                    liabilities -= down;
                    flows.totalIncoming -= down;
                    flows.loans -= down;
                    pay(down);
                }
            } else if (ev.kind == EventMortgage) {
                liabilities += ev.amount - down;
                totals.asset += ev.amount - down;
                if (down > 0.0f) {
                    if (ev.account == 0) {
                        if (journaling()) line(index, "  %s - Withdraw %s for down payment", desc, Money11(down).c_str());
                        totals.equity += down;
                        pay(down);
                    } else {
                        if (journaling()) line(index, "  %s - %s to equity.", desc, Money11(down).c_str());
                        totals.equity += down;
                    }
                }
                if (ev.closingCosts > 0.0f) {
                    if (journaling()) line(index, "  %s - Withdraw %s for closing costs", desc, Money11(ev.closingCosts).c_str());
                    flows.closingCosts += ev.closingCosts;
                    pay(ev.closingCosts);
                }
            }
        }
    }
    if (state != 1) return;

    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    switch (ev.kind) {
    case EventDeposit: {
        if (ev.oneTime == 0) {
            if (ev.endAge <= currentAge) state = 2;
        } else if (wholeStart >= whole) {
            state = 2;
        }
        if (currentAge > ev.endAge && !(ev.oneTime != 0 && whole == wholeStart)) return;
        bigFile.record(currentAge, desc, ev.kind, ev.currentAmount);
        float amount = YearAmount(ev, inflationRate, firstYearFraction);
        float tax = 0;
        const bool taxed = ev.otherAccount != 0;
        if (taxed) {
            tax = static_cast<float>(taxRate * 0.01 * amount);
            flows.depositTaxes += tax;
            amount = static_cast<float>((1.0 - taxRate * 0.01) * amount);
        }
        flows.totalIncoming += amount;
        flows.deposits += amount;
        Account* a = accountById(ev.account);
        if (projected() && a) {
            a->balance += amount;
            kindTotal(a->kind) += amount;
        }
        if (!textsWanted()) break;
        inFile.item(currentAge, Name(a), amount);
        if (!journaling()) break;
        if (taxed)
            line(index, "  %s - Deposit %s to %s. %s tax deducted from deposit.", desc, Money11(amount).c_str(),
                 Name(a).c_str(), Money11(tax).c_str());
        else
            line(index, "  %s - Deposit %s to %s", desc, Money11(amount).c_str(), Name(a).c_str());
        break;
    }
    case EventLoan:
    case EventMortgage: {
        const bool mortgage = ev.kind == EventMortgage;
        const float down = ev::downPayment(ev);
        const float principal = ev.amount - down;
        const int monthsBefore = std::max(0, 12 * (static_cast<int>(projectionStartAge) - wholeStart));
        std::uint16_t& paidOff = ev::paidOff(ev);
        if (!card && ev.startAge + static_cast<float>(ev.years) <= currentAge) paidOff = 1;
        // A card keeps its months to pay off where loans keep their sale age: cards are never sold.
        if ((card || currentAge != ev::saleAge(ev)) && currentAge < ev.endAge && paidOff == 0) {
            if (card) {
                float paid = 0;
                if (ev.currentAmount > 0.0f) {
                    const int months = static_cast<int>(12.0 * fraction);
                    for (int m = 0; m < months; ++m) {
                        ev.currentAmount += ev.thirdAmount;
                        const float balance = ev.currentAmount;
                        const float interest = static_cast<float>(balance * ev.rate * (1.0 / 365.0) * 30.0 * 0.01);
                        if (balance - ev.payment < ev.payment) {
                            flows.interestPaid += interest;
                            paid += balance;
                            flows.withdrawals += balance;
                            liabilities -= balance;
                            ev.currentAmount = 0;
                            break;
                        }
                        const float part = ev.payment - interest;
                        ev.currentAmount -= part;
                        flows.interestPaid += interest;
                        liabilities -= part;
                        paid += ev.payment;
                        flows.withdrawals += ev.payment;
                    }
                    if (journaling()) line(index, "  %s - Withdraw %s to pay off credit card.", desc, Money11(paid).c_str());
                    if (paid > 0.0f) pay(paid);
                }
            } else {
                const float r = MonthlyRate(ev);
                const int first = ev::monthsPaid(ev);
                float extra = 0;
                int extraFrom = 0;
                if (ev.option == 1) {
                    extra = ev.acceleratedPayment;
                } else if (ev.option == 2 && whole >= static_cast<int>(projectionStartAge)) {
                    extra = ev.acceleratedPayment;
                    extraFrom = monthsBefore;
                }
                LoanWalk& walk = walks[static_cast<std::size_t>(index)];
                if (walk.next != first || walk.principal != principal || walk.r != r || walk.months != Months(ev))
                    walk = StartLoanWalk(principal, r, Months(ev));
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
                    if (journaling()) line(index, "  %s - Withdraw %s for monthly payments - principal=%s interest=%s", desc,
                         Money11(paying).c_str(), Money11(static_cast<float>(year.principal * fraction)).c_str(),
                         Money11(static_cast<float>(year.interest * fraction)).c_str());
                    pay(paying);
                }
                // The term's last payment made: the loan is repaid.
                if (!walk.cleared && walk.next >= walk.months) settleAtTerm(index);
            }
        }
        if (mortgage && !sold[static_cast<std::size_t>(index)] &&
            static_cast<float>(ev.thirdAmount * fraction) >= 1.0f) {
            float tax = static_cast<float>(ev.thirdAmount * fraction);
            if (ev.applyInflation != 0)
                for (int y = wholeStart; y < whole; ++y) tax = static_cast<float>(tax * (1.0 + inflationRate * 0.01));
            if (journaling()) line(index, "  Withdraw %s for property taxes", Money11(tax).c_str());
            flows.propertyTaxes += tax;
            flows.taxes += tax;
            pay(tax);
        }
        if (ev.endAge <= currentAge && paidOff == 0) {
            paidOff = 1;
            if (card) {
                if (ev.currentAmount > 0.0f) {
                    const float balance = ev.currentAmount;
                    if (journaling()) line(index, "   %s - Paid off credit card with %s", desc, Money11(balance).c_str());
                    liabilities -= balance;
                    flows.withdrawals += balance;
                    ev.currentAmount = 0;
                    pay(balance);
                }
            } else {
                const float payoff = principal - ev::principalPaid(ev);
                const Account* a = accountById(ev.account);
                const bool assetLoan = !mortgage && a && a->kind == KindAsset;
                const bool propertyLoan = !mortgage && a && (a->kind == KindAsset || a->kind == KindEquity);
                if (mortgage) {
                    if (journaling()) line(index, "   %s - Paid off mortgage with %s", desc, Money11(payoff).c_str());
                    ev::ownedValue(ev) = ev.currentAmount;
                    liabilities -= payoff;
                    totals.asset -= payoff;
                    totals.equity += payoff;
                } else {
                    if (journaling()) line(index, "   %s - Paid off loan with %s", desc, Money11(payoff).c_str());
                    if (assetLoan) ev::ownedValue(ev) = ev.currentAmount;
                    liabilities -= payoff;
                }
                pay(payoff);
                if (journaling()) line(index, "    Total Principal=%s Total Interest=%s", Money11(ev::principalPaid(ev)).c_str(),
                     Money11(ev::interestPaid(ev)).c_str());
                // Once paid off, nothing of the principal is owed any more; a later sale must not
                // take it off the liabilities a second time.
                if (propertyLoan || mortgage) ev::principalPaid(ev) = principal;
                settled[static_cast<std::size_t>(index)] = true;
                clearSettledLiabilities();
            }
        }
        const float saleAge = ev::saleAge(ev);
        if (!card && saleAge > 0.0f && saleAge <= currentAge && saleAge > ev.startAge) sell(index);
        break;
    }
    case EventTransfer: {
        const bool lump = ev.oneTime != 0 || ev.allFunds != 0;
        if (!lump) {
            if (ev.endAge <= currentAge) state = 2;
        } else if (currentAge <= ev.startAge) {
            state = 2;
        }
        if (currentAge > ev.endAge && !(lump && whole == wholeStart)) return;
        if (ev.allFunds != 0) transferFunds(index, 0);
        else transferFunds(index, YearAmount(ev, inflationRate, firstYearFraction));
        break;
    }
    case EventWithdrawal: {
        if (ev.oneTime == 0) {
            if (ev.endAge <= currentAge) state = 2;
        } else if (currentAge <= ev.startAge) {
            state = 2;
        }
        if (currentAge > ev.endAge && !(ev.oneTime != 0 && whole == wholeStart)) return;
        bigFile.record(currentAge, desc, ev.kind, ev.currentAmount);
        float amount = budget ? ev.currentAmount
                              : ((ev.applyRate == 0.0f && ev.applyInflation == 0) ? ev.amount : ev.currentAmount);
        if (ev.oneTime == 0) amount = static_cast<float>(amount * fraction);
        const float requested = amount;
        if (ev.otherAccount != 0 && shortfallFlag == 1) {
            const float worth = totals.investment + totals.taxFree + totals.retirement + totals.asset +
                                totals.equity + propertyAssetSum + propertyEquitySum - liabilities;
            if (13.0 * amount > worth) {
                const double p = ctx.shortfallYears < 2 ? shortfallAmount : 15.0;
                amount = static_cast<float>(amount - 2.66 * amount * p * 0.01);
            }
            if (amount < ev.thirdAmount) amount = ev.thirdAmount;
            if (amount > requested) amount = requested;
        }
        flows.withdrawals += amount;
        if (budget) line(index, "  Budget - %s - Withdraw %s", desc, Money11(amount).c_str());
        else line(index, "  %s - Withdraw %s", desc, Money11(amount).c_str());
        Budget* b = budget ? BudgetOf(s, ev) : nullptr;
        if (b) {
            bool tracked = false;
            for (int k = 0; k < ItemCount(*b); ++k) tracked = tracked || b->itemTrack[k] == 1;
            if (tracked) {
                writeLine("           Tracking budget item(s):", index);
                for (int k = 0; k < ItemCount(*b); ++k) {
                    if (b->itemTrack[k] != 1) continue;
                    float item = b->itemCurrent[k];
                    if (ev.oneTime == 0) item = static_cast<float>(item * fraction);
                    if (journaling()) line(index, "                %s - %s", GetText(b->itemName[k]).c_str(), Money11(item).c_str());
                }
            }
            float sum = 0;
            for (int k = 0; k < ItemCount(*b); ++k) {
                b->itemCurrent[k] = static_cast<float>(b->itemCurrent[k] * (1.0 + b->itemInflation[k] * 0.01));
                sum += b->itemCurrent[k];
            }
            ev.currentAmount = sum;
        } else if (!budget) {
            RaiseCurrentAmount(ev, inflationRate);
        }
        pay(amount);
        break;
    }
    case EventRmd:
        if (currentAge <= ev.endAge && wholeStart >= static_cast<int>(projectionStartAge))
            distributeMinimum(index, ev.otherAccount);
        break;
    default:
        break;
    }
}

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
        payFromAccounts(index, unpaid, ev.paymentAccount, ev.paymentAccountMark == AccountChosenMark);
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
