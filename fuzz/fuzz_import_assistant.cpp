// The import assistant's reading of any bytes with the choices a person makes in it (encoding,
// delimiter, skip, columns, number format) taken from the first bytes: the reader alone, without
// the guessing of those choices, so that it is fuzzed fast. Every row must stay within the table's
// columns. fuzz_import_assistant_accounts also guesses every choice and goes on to the accounts.
#include "FuzzImportAssistant.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    tv::fuzz::CheckRows(tv::AnalyseImport(tv::fuzz::Bytes(data, size).substr(4), tv::fuzz::ChosenLayout(data)));
    return 0;
}
