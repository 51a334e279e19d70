#include "engine/Projection.h"
#include "engine/ExportRow.h"

#include <fstream>

namespace tv {

std::string ExportHeader(const Scenario& scenario, ExportKind kind)
{
    // The rows follow the run's account order, so the header names the accounts in that order.
    Scenario sorted = scenario;
    SortAccountsByAccessOrder(sorted);
    const char sep = kind == ExportKind::Comma ? ',' : '\t';
    std::string header = "Age";
    header += sep;
    for (int i = 0; i < sorted.accountCount(); ++i) {
        header += ExportField(GetText(sorted.account(i).name), kind);
        header += sep;
    }
    // Property: what loans and mortgages bought, beyond the accounts; Total: the net worth.
    header += "Property";
    header += sep;
    header += "Liabilities";
    header += sep;
    header += "Total\n";
    return header;
}

ExportOpen OpenExportFile(const std::filesystem::path& path, const Scenario& scenario,
                          ExportKind kind, const AskYesNo& ask, std::ofstream& out,
                          std::optional<Message>& failure)
{
    failure.reset();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        Message question{"FILE WARNING", path.string() + " exists - Overwrite anyway?"};
        if (!ask || !ask(question)) return ExportOpen::Declined;
    }
    out.open(path, std::ios::out | std::ios::trunc);
    if (!out) {
        failure = Message{"FILE ERROR", "Cannot open export file"};
        return ExportOpen::Failed;
    }
    out << ExportHeader(scenario, kind);
    return ExportOpen::Opened;
}

} // namespace tv
