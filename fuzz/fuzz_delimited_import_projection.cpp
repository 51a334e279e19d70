// The tab and comma import on any text (FuzzDelimitedImport.h), then a projection of the
// accounts that result: they must stay within the table and project.
// (fuzz_delimited_import fuzzes the reading alone, many times faster.)
#include "FuzzDelimitedImport.h"
#include "FuzzProjection.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    tv::Scenario s = tv::fuzz::ImportDelimited(data, size);
    tv::fuzz::Project(s, tv::fuzz::Dir().path());
    return 0;
}
