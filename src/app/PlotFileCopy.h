// Save Graphs: a checked copy of the plot information file the last projection wrote.
#pragma once

#include "model/Message.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tv::app {

// Copies `plotFile` to `target` line by line, following its structure: five header lines (the
// fifth the number of years), the series count, the series lines, a block per year, the group
// names, the series lines again, then "Done" and, for a random run, the line after it that says so
// ("Run: One run with random group rates"). A target whose name starts like the plot file's
// own ("plotinf") is refused; an existing target is overwritten only when `ask` says Yes.
// Returns the message to show, or nothing when the copy was made or declined.
std::optional<Message> CopyPlotFile(const std::filesystem::path& plotFile, const std::filesystem::path& target,
                                    const std::string& plotFileName, const AskYesNo& ask);

} // namespace tv::app
