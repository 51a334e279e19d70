// The report kinds of the REPORTS dialog and the one entry that builds any of them.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"
#include "reports/PageFiles.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace tv {

enum class ReportKind : int {
    NetWorth = 1,
    Incoming = 2,
    Outgoing = 3,
    Accounts = 4,
    Groups = 5,
    IncomingEvents = 6,
    OutgoingEvents = 7,
    AccountMoney = 8,
};

struct ReportInfo {
    ReportKind kind;
    int command;         // menu command id
    const char* title;   // title in the dialog
    const char* cliName; // name on the command line
};

// The eight reports of the menu, in print-type order.
const std::array<ReportInfo, 8>& ReportTable();
const ReportInfo* FindReportByCommand(int command);
const ReportInfo* FindReportByName(std::string_view cliName);

// The report's title as the dialog and the printout show it: the kind's title, and for a run
// with random rates "<title> - One run with random account rates".
std::string ReportTitle(ReportKind kind, const RunResults& results);

// Builds the screen or print pages of a report from a finished run: `scenario` as the run left
// it, its results, and the working directory holding the run files; the pages go there too.
PageBuild BuildReport(ReportKind kind, const Scenario& scenario, const RunResults& results,
                      PageVariant variant, const std::filesystem::path& dir);

} // namespace tv
