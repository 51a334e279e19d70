// tallyvale-cli import --assistant, and what it shares with the classic import.
#pragma once

#include "cli/Commands.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tv::cli {

// Why the output must not be written: it is the input, an existing file (unless force), or a
// directory. Nothing when writing it is fine.
std::optional<std::string> OutputRefusal(const std::filesystem::path& input, const std::filesystem::path& output,
                                         bool force);

int RunImportAssistant(const Args& args);

// tallyvale-cli update --assistant SCENARIO.RET INPUT: account amounts from any export.
int RunUpdateAssistant(const Args& args);

} // namespace tv::cli
