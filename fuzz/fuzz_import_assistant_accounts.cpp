// The import assistant on any bytes, through to the scenario: the analysis with every choice
// guessed, then with the choices taken from the first bytes, then the accounts created from the
// rows and matched for an update. The accounts must stay within the scenario.
// fuzz_import_assistant fuzzes the reading with chosen settings alone, fast.
#include "FuzzImportAssistant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const tv::AssistantAnalysis& a)
{
    tv::fuzz::CheckRows(a);
    tv::Scenario s;
    tv::NewScenario(s);
    tv::CreateAccountsFromRows(s, a.rows);
    if (s.accounts.count < 0 || s.accounts.count > tv::MaxAccounts) std::abort();
    auto choices = tv::MatchRows(s, a.rows);
    tv::ApplyUpdateRows(s, a.rows, choices);
    if (s.accounts.count < 0 || s.accounts.count > tv::MaxAccounts) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = tv::fuzz::Bytes(data, size);
    Check(tv::AnalyseImport(bytes, {}));
    if (size >= 4) Check(tv::AnalyseImport(bytes.substr(4), tv::fuzz::ChosenLayout(data)));
    return 0;
}
