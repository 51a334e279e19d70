// The accounts file reader on any bytes, read into a scenario that has events, budgets and RMD
// settings naming accounts, followed by a projection of the result.
#include "FuzzInput.h"
#include "FuzzProjection.h"

#include "model/AccountsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Events that name accounts by id: a deposit to id 0, a transfer from 1 to 2, a withdrawal by
// access order, so ids that the file no longer holds are looked up too.
tv::Scenario ScenarioWithEvents()
{
    tv::Scenario s;
    tv::NewScenario(s);
    s.initial.startAge = 60.0f;
    s.initial.endAge = 75.0f;
    auto& deposit = s.events[0];
    deposit.kind = tv::EventDeposit;
    deposit.startAge = 60.0f;
    deposit.endAge = 70.0f;
    deposit.amount = 5000.0f;
    deposit.account = 0;
    auto& transfer = s.events[1];
    transfer.kind = tv::EventTransfer;
    transfer.startAge = 62.0f;
    transfer.endAge = 64.0f;
    transfer.amount = 1000.0f;
    transfer.otherAccount = 1;
    transfer.account = 2;
    auto& withdrawal = s.events[2];
    withdrawal.kind = tv::EventWithdrawal;
    withdrawal.startAge = 65.0f;
    withdrawal.endAge = 75.0f;
    withdrawal.amount = 20000.0f;
    withdrawal.account = tv::NoAccount;
    s.eventCount = 3;
    s.initial.eventCount = 3;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    const auto path = dir.put("input.ACC", data, size);
    tv::Scenario s = ScenarioWithEvents();
    if (!tv::ReadAccountsFile(s, path).ok()) return 0;
    if (s.accounts.count < 0 || s.accounts.count > tv::MaxAccounts) std::abort();
    tv::RecomputeInitialTotals(s);
    tv::fuzz::Project(s, dir.path());
    return 0;
}
