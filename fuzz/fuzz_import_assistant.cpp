// The import assistant on any bytes: the analysis with everything guessed, then with choices
// taken from the first bytes (encoding, delimiter, skip, columns, number format), then the
// accounts created from the rows and matched for an update. Every row must stay within the
// table's columns and the accounts within the scenario.
#include "model/ImportAssistant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const tv::AssistantAnalysis& a)
{
    for (const auto& row : a.rows)
        if (row.cells.size() != static_cast<std::size_t>(a.columnCount)) std::abort();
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
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(tv::AnalyseImport(bytes, {}));
    if (size < 4) return 0;
    tv::AssistantLayout layout;
    layout.encoding = static_cast<tv::TextEncoding>(data[0] % 4);
    layout.delimiter = std::string_view("\t;|,")[data[1] % 4];
    layout.skipLines = data[2] % 8;
    layout.numberFormat = static_cast<tv::NumberFormat>(data[3] % 4);
    layout.nameColumns = {data[0] % 5, data[1] % 7};
    layout.amountColumn = data[2] % 6;
    Check(tv::AnalyseImport(bytes.substr(4), layout));
    return 0;
}
