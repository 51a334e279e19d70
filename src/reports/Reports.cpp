/*
 * Maps each report kind to its menu command, title and command-line name through one static table,
 * and routes a build request to the matching builder. After a build that reported no failure,
 * every page file written is read back and must end with an end mark. A page without one becomes a
 * write error: ENOSPC when the filesystem reports no available blocks, otherwise EIO.
 */
#include "reports/Reports.h"

#include "model/FileReplace.h"
#include "reports/AccountMoneyReport.h"
#include "reports/EventsReport.h"
#include "reports/TableReports.h"

#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>

namespace tv {

const std::array<ReportInfo, 8>& ReportTable()
{
    // The entries follow the enum values 1 to 8, so ReportTitle can index the table by kind minus
    // 1.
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

std::string ReportTitle(ReportKind kind, const RunResults& results)
{
    // The clamp maps any out-of-range kind to the first or last entry: 0 gives the Net Worth
    // title, 9 the Accounts/Incoming/Outgoing one.
    const int k = std::clamp(static_cast<int>(kind), 1, static_cast<int>(ReportTable().size()));
    std::string title = ReportTable()[static_cast<std::size_t>(k - 1)].title;
    const std::string note = RunRatesNote(results.rates);
    // The note is appended only when RunRatesNote returns text.
    if (!note.empty()) title += " - " + note;
    return title;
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

namespace {

// A page file that does not end with its end mark was cut short by the disk: the report would
// show or print without its rows.
std::optional<Message> CutPage(const std::filesystem::path& dir, PageVariant variant, int pages)
{
    for (int p = 1; p <= pages; ++p) {
        const std::filesystem::path file = dir / (ReportPagePrefix(variant) + std::to_string(p));
        InputRead in = ReadInputFile(file, MaxInputFileSize);
        // A file that cannot be read gives empty text, which ends with neither mark and so counts
        // as cut short.
        const std::string text = in.file ? in.file->bytes : std::string();
        auto endsWith = [&](const std::string& mark) {
            return text.size() >= mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0;
        };
        // Either mark is accepted, because builders end their pages with different marks.
        if (endsWith(PageEnd) || endsWith(ItemPageEnd)) continue;
        struct statvfs disk;
        // A failed statvfs call counts as not full and gives EIO.
        const bool full = ::statvfs(dir.c_str(), &disk) == 0 && disk.f_bavail == 0;
        return CannotWriteFile(file, full ? ENOSPC : EIO);
    }
    return std::nullopt;
}

PageBuild Checked(PageBuild build, const std::filesystem::path& dir, PageVariant variant)
{
    // An earlier failure is kept, and only the build.pages files counted as written are checked.
    if (!build.failure) build.failure = CutPage(dir, variant, build.pages);
    return build;
}

PageBuild BuildAny(ReportKind kind, const Scenario& scenario, const RunResults& results, PageVariant variant,
                   const std::filesystem::path& dir)
{
    switch (kind) {
    case ReportKind::NetWorth:
    case ReportKind::Incoming:
    case ReportKind::Outgoing:
        // These three kinds pass the enum's integer value, 1 to 3, to BuildTableReport.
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
    // A value outside the enum gives an empty build: zero pages and no failure.
    return {};
}

} // namespace

PageBuild BuildReport(ReportKind kind, const Scenario& scenario, const RunResults& results,
                      PageVariant variant, const std::filesystem::path& dir)
{
    return Checked(BuildAny(kind, scenario, results, variant, dir), dir, variant);
}

} // namespace tv
