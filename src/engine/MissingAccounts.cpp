// Events that need an account and name none the plan holds (its account was deleted, or the
// scenario file names an id no account has): nothing of theirs is moved, and each gets a red-flag
// line saying which event it is and what to fix.
#include "engine/EventSupport.h"

namespace tv {

void Engine::flagMissingAccount(int index, bool source, bool target)
{
    std::vector<MissingAccountFlag>& flags = res.redFlags.missingAccounts;
    for (const MissingAccountFlag& f : flags)
        if (f.event == index) return;
    const RunEvent& ev = event(index);
    MissingAccountFlag flag;
    flag.event = index;
    flag.age = wholeAge();
    flag.kind = ev.kind;
    flag.description = ev.description();
    flag.source = source;
    flag.target = target;
    flags.push_back(std::move(flag));
}

void Engine::writeMissingAccountFlags()
{
    for (const MissingAccountFlag& f : res.redFlags.missingAccounts) {
        const double age = static_cast<double>(f.age);
        const char* name = f.description.c_str();
        switch (f.kind) {
        case EventDeposit:
            line(LineOrdinary,
                 " %-5.1f  The deposit \"%s\" names no account, so nothing was deposited. Choose its account in the "
                 "Scenario folder.",
                 age, name);
            break;
        case EventLoan:
            line(LineOrdinary,
                 " %-5.1f  The loan \"%s\" names no account to receive it, so its money reached no account. Choose "
                 "its account in the Scenario folder.",
                 age, name);
            break;
        default: {
            const char* which = f.source && f.target ? "accounts to move money from and to"
                                : f.source           ? "account to move money from"
                                                     : "account to move money to";
            line(LineOrdinary,
                 " %-5.1f  The transfer \"%s\" names no %s, so nothing was moved. Choose its accounts in the "
                 "Scenario folder.",
                 age, name, which);
            break;
        }
        }
    }
}

} // namespace tv
