// The OFX reader's answer as the program reads it, on any bytes: refused or read, and what is
// read is written back to the same answer.
#include "model/OfxStatement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = tv::ReadOfxStatement(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    const std::string again = tv::WriteOfxStatement(*read);
    const auto twice = tv::ReadOfxStatement(again);
    if (!twice || tv::WriteOfxStatement(*twice) != again) std::abort();
    return 0;
}
