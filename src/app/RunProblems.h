// Files a projection could not write (the plot file, the results or print file, the journal's run
// files) are told to the user: a run that leaves an empty results list says why.
#pragma once

#include "engine/Projection.h"

namespace tv::app {

// Shows the run's failure and each of its warnings once, in message boxes over the active window.
void TellRunProblems(const RunResults& results);

} // namespace tv::app
