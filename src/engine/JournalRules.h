// What the results list leaves out of the journal.
#pragma once

#include <cstddef>

namespace tv {

// Whether the text holds six dashes in a row ("------"): such lines stay out of the results list.
bool HasDashRun(const char* text, std::size_t size);

} // namespace tv
