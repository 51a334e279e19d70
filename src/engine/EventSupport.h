// Small rules shared by the yearly steps of the event kinds.
#pragma once

#include "engine/EngineState.h"
#include "model/Text.h"

#include <algorithm>
#include <string>

namespace tv {

inline bool IsLiquidKind(unsigned kind)
{
    return kind == KindInvestment || kind == KindTaxFree || kind == KindRetirement;
}

// An account's name for a "%s" of a journal line; empty for none.
inline const char* AccountName(const RunAccount* a)
{
    return a ? a->plan->name.c_str() : "";
}

// The yearly rise of a deposit's, transfer's or withdrawal's current amount.
inline void RaiseCurrentAmount(RunEvent& ev, const plan::Growth& growth, float inflationRate)
{
    double factor = growth.applyRatePercent * 0.01;
    if (growth.inflate) factor += inflationRate * 0.01;
    if (factor != 0.0) ev.current = static_cast<float>(ev.current * (1.0 + factor));
}

// This year's amount of a deposit or transfer: the base amount unless it changes over the years;
// a yearly amount covers only the part of the year projected.
inline float YearAmount(RunEvent& ev, const plan::Growth& growth, float inflationRate, float fraction)
{
    float amount = (growth.applyRatePercent == 0.0f && !growth.inflate) ? ev.amount : ev.current;
    RaiseCurrentAmount(ev, growth, inflationRate);
    if (!growth.oneTime) amount = static_cast<float>(static_cast<double>(amount) * fraction);
    return amount;
}

inline float MonthlyRate(float ratePercent)
{
    return static_cast<float>(ratePercent * 0.01 * (1.0 / 12.0));
}

// Terms run from 0 to 100 years; a longer term is read as 100 so that no loan walks more months
// than a projection can reach.
inline int TermMonths(int years)
{
    return 12 * (years > 100 ? 100 : std::max(years, 0));
}

// What loans and mortgages share, from the typed event.
struct LoanTerms {
    bool mortgage = false;
    float amount = 0;           // a loan's amount, a mortgage's price
    float downPayment = 0;
    float ratePercent = 0;
    int years = 0;
    float saleAge = 0;          // 0 never
    plan::AccountRef account;   // a loan's: the account its money goes to
    int accelerated = 0;        // a mortgage's: 1 extra payments from its start, 2 from the projection's
    float acceleratedPayment = 0;
    float principal() const { return amount - downPayment; }
};

inline LoanTerms LoanTermsOf(const RunEvent& ev)
{
    LoanTerms t;
    if (ev.kind == EventMortgage) {
        const plan::Mortgage& m = ev.as<plan::Mortgage>();
        t = {true, m.price, m.downPayment, m.ratePercent, m.years, m.saleAge, {},
             static_cast<int>(m.accelerated), m.acceleratedPayment};
    } else {
        const plan::Loan& l = ev.as<plan::Loan>();
        t = {false, l.amount, l.downPayment, l.ratePercent, l.years, l.saleAge, l.depositAccount, 0, 0};
    }
    return t;
}

// The whole part of an event age, kept within 0..120 whatever the record holds.
inline int WholeEventAge(float age)
{
    if (!(age >= 0.0f)) return 0;
    return age >= static_cast<float>(MaxAge) ? MaxAge : static_cast<int>(age);
}

} // namespace tv
