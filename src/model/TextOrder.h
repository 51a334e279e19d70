// The order a person expects names in: letters without regard to case or accents ("Émile" beside
// "Emma", not after "Zoe"), accented after plain only where the letters are otherwise the same.
// Names are the records' 8-bit Windows-1252 text.
#pragma once

#include <string_view>

namespace tv {

// The plain lower-case letter an 8-bit character is sorted as (itself when it has none).
unsigned char SortLetter(unsigned char c);

// Below, at or above zero as `a` sorts before, with or after `b`.
int CompareNames(std::string_view a, std::string_view b);

} // namespace tv
