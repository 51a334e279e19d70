#include "reports/Reports.h"

#include "reports/AccountMoneyReport.h"
#include "reports/EventsReport.h"
#include "reports/TableReports.h"

#include <algorithm>

namespace tv {

const std::array<ReportInfo, 8>& ReportTable()
{
    static const std::array<ReportInfo, 8> table = {{
        {ReportKind::NetWorth, 891, "Net Worth Report", "networth"},
        {ReportKind::Incoming, 892, "Incoming Report", "incoming"},
        {ReportKind::Outgoing, 893, "Outgoing Report", "outgoing"},
        {ReportKind::Accounts, 894, "Accounts Report", "accounts"},
        {ReportKind::Groups, 895, "Group Report", "groups"},
        {ReportKind::IncomingEvents, 897, "Incoming Events Report", "incoming-events"},
        {ReportKind::OutgoingEvents, 898, "Outgoing Events Report", "outgoing-events"},
        {ReportKind::AccountMoney, 899, "Accounts/Incoming/Outgoing Report", "account-money"},
    }};
    return table;
}

const ReportInfo* FindReportByCommand(int command)
{
    for (const ReportInfo& r : ReportTable())
        if (r.command == command) return &r;
    return nullptr;
}

const ReportInfo* FindReportByName(std::string_view cliName)
{
    for (const ReportInfo& r : ReportTable())
        if (cliName == r.cliName) return &r;
    return nullptr;
}

PageBuild BuildReport(ReportKind kind, const Scenario& scenario, const RunResults& results,
                      PageVariant variant, const std::filesystem::path& dir)
{
    switch (kind) {
    case ReportKind::NetWorth:
    case ReportKind::Incoming:
    case ReportKind::Outgoing:
        return BuildTableReport(static_cast<int>(kind), results, variant, dir);
    case ReportKind::Accounts: return BuildAccountsReport(results, variant, dir);
    case ReportKind::Groups: return BuildGroupReport(scenario, results, variant, dir);
    case ReportKind::IncomingEvents:
    case ReportKind::OutgoingEvents:
        return BuildEventsReport(kind == ReportKind::IncomingEvents ? EventsSide::Incoming
                                                                    : EventsSide::Outgoing,
                                 results, variant, dir);
    case ReportKind::AccountMoney: return BuildAccountMoneyReport(results, variant, dir);
    }
    return {};
}

} // namespace tv
