// Reads an OFX or QFX statement file with libofx into the values the import assistant uses. Runs
// only inside the OFX reader program (and its fuzz target), never in the desktop program itself.
#pragma once

#include "model/OfxStatement.h"

namespace tv {

OfxStatement ReadStatementWithLibofx(const char* path);

} // namespace tv
