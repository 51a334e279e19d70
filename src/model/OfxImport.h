// OFX and QFX statements (1.x SGML and 2.x XML), the download most banks and brokers offer, read
// with libofx: a bank or card statement gives one account at its ledger balance, an investment
// statement one account per position at its market value plus one for the cash.
#pragma once

#include "model/ImportAssistant.h"

#include <filesystem>
#include <string_view>

namespace tv {

// True when the bytes begin like an OFX or QFX file.
bool LooksLikeOfx(std::string_view bytes);

// Reads the statement file into rows as the assistant shows them; the layout's grouping decides
// between one account per position and one per investment account.
AssistantAnalysis AnalyseOfxFile(const std::filesystem::path& file, const AssistantLayout& layout);

} // namespace tv
