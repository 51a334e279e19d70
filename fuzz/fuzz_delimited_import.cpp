// The tab and comma import on any text: normalising into the intermediate file, then creating
// the accounts of a new scenario or updating a scenario's accounts from it (FuzzDelimitedImport.h).
// The accounts that result must stay within the table (projecting them is
// fuzz_delimited_import_projection's part).
#include "FuzzDelimitedImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    tv::fuzz::ImportDelimited(data, size);
    return 0;
}
