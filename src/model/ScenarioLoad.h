// Loading a scenario from either of its forms, for tools and tests that accept both.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <filesystem>
#include <optional>

namespace tv {

// A file whose name ends in ".json" (any case) or whose first non-blank byte is '{' is read as
// the text form, anything else as a scenario file. On success s.fileName is the path. On failure
// the message says why: the scenario file's own "doesn't seem to be a valid" warning,
// "Cannot open <path>: <reason>" or "... is not a regular file" (caption "File Open Error") or the text form's complaint prefixed with
// the path; `s` is then either untouched or reset. Either way the loaded scenario keeps the
// guarantees of EnforceLoadGuarantees.
// A scenario file that opened with a mended optional block (account notes) sets `mended` when
// given; the message returned is only for a file that could not be opened.
std::optional<Message> LoadScenarioAnyFormat(Scenario& s, const std::filesystem::path& path,
                                             std::optional<Message>* mended = nullptr);

} // namespace tv
