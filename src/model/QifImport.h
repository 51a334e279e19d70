// QIF files (Quicken Interchange Format), still offered by many banks and budgeting programs: an
// account section (!Type:Bank, CCard, Cash, Oth A, Oth L) may begin with an "Opening Balance"
// record, and then lists the transactions. An account with an opening balance is read at that
// balance plus the transactions that follow it; a file without one lists transactions only and
// says so.
#pragma once

#include "model/ImportAssistant.h"

#include <string_view>

namespace tv {

// True when the text (UTF-8) begins like a QIF file: "!Type:", "!Account" or "!Option:".
bool LooksLikeQif(std::string_view text);

// The accounts of a QIF file as the assistant shows them, one row each.
AssistantAnalysis AnalyseQif(std::string_view text, const AssistantLayout& layout);

} // namespace tv
