// tallyvale-cli import --assistant, and what it shares with the classic import.
#pragma once

#include "cli/Commands.h"
#include "cli/Output.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tv::cli {

int ImportAssistant(const Parsed& p);
Form ImportAssistantForm();

// tallyvale-cli update --assistant SCENARIO.RET INPUT: account amounts from any export.
int UpdateAssistant(const Parsed& p);
Form UpdateAssistantForm();

} // namespace tv::cli
