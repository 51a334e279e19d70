// Shared by the delimited-import fuzz targets: the tab and comma import of one input, every
// question answered Yes and every account accepted. The first byte chooses the delimiter and the
// command (new scenario or update); the rest is the file.
#pragma once

#include "FuzzInput.h"

#include "model/DelimitedImport.h"
#include "model/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tv::fuzz {

// A scenario with a few accounts for the update to find, two of them neighbours of one name.
inline Scenario ScenarioToUpdate()
{
    Scenario s;
    NewScenario(s);
    const char* names[] = {"Checking", "Savings", "Savings", "Brokerage", "401k"};
    for (int i = 0; i < 5; ++i) {
        SetText(s.account(i).name, names[i]);
        s.account(i).id = static_cast<std::uint16_t>(i);
        s.account(i).kind = KindInvestment;
        s.account(i).initialAmount = 1000.0f * static_cast<float>(i + 1);
    }
    s.accounts.count = 5;
    s.accounts.tail.nextAccountId = 5;
    return s;
}

// The scenario the import of `data` leaves; aborts when its accounts leave the table.
inline Scenario ImportDelimited(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = Dir();
    const char delimiter = (data[0] & 1) ? CommaDelimiter : TabDelimiter;
    const bool update = (data[0] & 2) != 0;
    const auto input = dir.put("input.txt", data + 1, size - 1);

    Scenario s;
    if (update) {
        s = ScenarioToUpdate();
        UpdateAccountsFromFile(s, input, delimiter, dir.path(), ImportCallbacks{});
    } else {
        NewScenario(s);
        CreateAccountsFromFile(s, input, delimiter, dir.path(), ImportCallbacks{});
    }
    if (s.accounts.count < 0 || s.accounts.count > MaxAccounts) std::abort();
    return s;
}

} // namespace tv::fuzz
