// The tab and comma import on any text: normalising into the intermediate file, then creating
// the accounts of a new scenario or updating a scenario's accounts from it, every question
// answered Yes and every account accepted. The first byte chooses the delimiter and the command;
// the rest is the file. The accounts that result must stay within the table and project.
// (fuzz_delimited_import fuzzes the reading alone, many times faster.)
#include "FuzzInput.h"
#include "FuzzProjection.h"

#include "model/DelimitedImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A scenario with a few accounts for the update to find, two of them neighbours of one name.
tv::Scenario ScenarioToUpdate()
{
    tv::Scenario s;
    tv::NewScenario(s);
    const char* names[] = {"Checking", "Savings", "Savings", "Brokerage", "401k"};
    for (int i = 0; i < 5; ++i) {
        tv::SetText(s.account(i).name, names[i]);
        s.account(i).id = static_cast<std::uint16_t>(i);
        s.account(i).kind = tv::KindInvestment;
        s.account(i).initialAmount = 1000.0f * static_cast<float>(i + 1);
    }
    s.accounts.count = 5;
    s.accounts.tail.nextAccountId = 5;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const auto& dir = tv::fuzz::Dir();
    const char delimiter = (data[0] & 1) ? tv::CommaDelimiter : tv::TabDelimiter;
    const bool update = (data[0] & 2) != 0;
    const auto input = dir.put("input.txt", data + 1, size - 1);

    tv::Scenario s;
    if (update) {
        s = ScenarioToUpdate();
        tv::UpdateAccountsFromFile(s, input, delimiter, dir.path(), tv::ImportCallbacks{});
    } else {
        tv::NewScenario(s);
        tv::CreateAccountsFromFile(s, input, delimiter, dir.path(), tv::ImportCallbacks{});
    }
    if (s.accounts.count < 0 || s.accounts.count > tv::MaxAccounts) std::abort();
    tv::fuzz::Project(s, dir.path());
    return 0;
}
