// Small rules shared by the yearly steps of the event kinds.
#pragma once

#include "engine/EngineState.h"
#include "model/Text.h"

#include <string>

namespace tv {

inline bool IsLiquidKind(unsigned kind)
{
    return kind == KindInvestment || kind == KindTaxFree || kind == KindRetirement;
}

inline FieldCopy<sizeof(Account::name)> AccountName(const Account* a)
{
    if (a) return FieldCString(a->name);
    FieldCopy<sizeof(Account::name)> none;
    none.text[0] = '\0';
    return none;
}

// The yearly rise of a deposit's, transfer's or withdrawal's current amount.
inline void RaiseCurrentAmount(ScenarioEvent& ev, float inflationRate)
{
    double factor = ev.applyRate * 0.01;
    if (ev.applyInflation != 0) factor += inflationRate * 0.01;
    if (factor != 0.0) ev.currentAmount = static_cast<float>(ev.currentAmount * (1.0 + factor));
}

// This year's amount of a deposit or transfer: the base amount unless it changes over the years;
// a yearly amount covers only the part of the year projected.
inline float YearAmount(ScenarioEvent& ev, float inflationRate, float fraction)
{
    float amount = (ev.applyRate == 0.0f && ev.applyInflation == 0) ? ev.amount : ev.currentAmount;
    RaiseCurrentAmount(ev, inflationRate);
    if (ev.oneTime == 0) amount = static_cast<float>(static_cast<double>(amount) * fraction);
    return amount;
}

inline float MonthlyRate(const ScenarioEvent& ev)
{
    return static_cast<float>(ev.rate * 0.01 * (1.0 / 12.0));
}

// Terms run from 0 to 100 years; a longer stored term is read as 100 so that no loan walks
// more months than a projection can reach.
inline int TermMonths(const ScenarioEvent& ev)
{
    return 12 * (ev.years > 100 ? 100 : static_cast<int>(ev.years));
}

// The whole part of an event age, kept within 0..120 whatever the record holds.
inline int WholeEventAge(float age)
{
    if (!(age >= 0.0f)) return 0;
    return age >= static_cast<float>(MaxAge) ? MaxAge : static_cast<int>(age);
}

} // namespace tv
