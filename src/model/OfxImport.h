// OFX and QFX statements (1.x SGML and 2.x XML), the download most banks and brokers offer, read
// with libofx in a helper program (tallyvale-ofx): a bank or card statement gives one account at its ledger balance, an investment
// statement one account per position at its market value plus one for the cash.
#pragma once

#include "model/ChildProcess.h"
#include "model/ImportAssistant.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// True when the bytes begin like an OFX or QFX file.
bool LooksLikeOfx(std::string_view bytes);

// The program that reads a statement with libofx, apart from this one (its output:
// OfxStatement.h), and the limits it runs under.
struct OfxReader {
    std::vector<std::string> command; // the program and any arguments that come before the file
    ChildLimits limits;
};

// tallyvale-ofx beside the running program, or in ../libexec/tallyvale/ where it is installed.
OfxReader DefaultOfxReader();

// Reads the statement file into rows as the assistant shows them; the layout's grouping decides
// between one account per position and one per investment account. A reader that crashes, runs
// too long or answers garbage gives a failure that says so.
AssistantAnalysis AnalyseOfxFile(const std::filesystem::path& file, const AssistantLayout& layout,
                                 const OfxReader& reader = DefaultOfxReader());

} // namespace tv
