// The event step of a projection year: each event is started in the year it begins, then handed
// to the step of its kind.
#include "engine/EngineState.h"
#include "model/Text.h"

namespace tv {

void Engine::payFromAccounts(int index, float amount, plan::AccountRef chosen)
{
    const int purpose = static_cast<int>(ctx.mode);
    float left = amount;
    if (chosen) left = withdrawFromAccount(amount, index, purpose, *chosen);
    if (left > 0.0f) withdrawFromAccounts(left, purpose, index);
}

void Engine::payForEvent(int index, float amount)
{
    payFromAccounts(index, amount, event(index).paying);
}

void Engine::processEvent(int index)
{
    RunEvent& ev = event(index);
    const int state = ev.state;
    // Finished events and those still to come have nothing to do this year.
    if (state > 1 || (state == 0 && !(ev.startAge <= currentAge))) return;
    // The description is made only when some journal line takes it.
    const char* desc = journaling() ? description(index) : "";
    if (state == 0) startEvent(index, desc);
    if (ev.state != 1) return;

    switch (ev.kind) {
    case EventDeposit: depositStep(index, desc); break;
    case EventLoan:
        if (ev.card) creditCardStep(index, desc);
        else loanStep(index, desc);
        break;
    case EventMortgage: loanStep(index, desc); break;
    case EventTransfer: transferStep(index); break;
    case EventWithdrawal: withdrawalStep(index, desc); break;
    case EventRmd: distributionStep(index); break;
    default: break;
    }
}

void Engine::startEvent(int index, const char* desc)
{
    RunEvent& ev = event(index);
    if (ev.budget) startBudget(index);
    ev.current = ev.amount;
    cardBalance[static_cast<std::size_t>(index)] = ev.amount;
    ev.state = 1;
    sold[static_cast<std::size_t>(index)] = false;
    settled[static_cast<std::size_t>(index)] = false;
    switch (ev.kind) {
    case EventRateChange: changeRates(index, desc); break;
    case EventLoan:
    case EventMortgage: startLoan(index, desc); break;
    default: break;
    }
}

} // namespace tv
