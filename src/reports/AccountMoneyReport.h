// Incoming and outgoing money per account (report kind 8) and the items of one selected age.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"
#include "reports/PageFiles.h"

#include <filesystem>
#include <string>

namespace tv {

// From the account items of a finished run (those of infile.tmp and outfile.tmp): per whole age
// a row of incoming ("-I") and a row of outgoing ("-O") sums per account; on paper ten accounts
// per set, the totals on the last. The pages go into `dir`.
PageBuild BuildAccountMoneyReport(const RunResults& results, PageVariant variant,
                                  const std::filesystem::path& dir);

// What "Print Selected Age" builds from a selected line of the kind 8 report.
struct SelectedAge {
    int age = 0;
    bool incoming = true;
};

// The age at the start of the line (up to its ".", "I" or "O"); a line holding an "I" is an
// incoming row, any other an outgoing one.
SelectedAge ParseSelectedLine(const std::string& line);

// The items of the selected age per account, ordered by account kind with subtotals; on paper a
// second page lists them by group. `scenario` gives each account's kind and group.
PageBuild BuildSelectedAgeReport(const Scenario& scenario, const RunResults& results,
                                 const SelectedAge& selected, PageVariant variant,
                                 const std::filesystem::path& dir);

// The dialog titles of the selected-age report.
std::string SelectedAgeTitle(const SelectedAge& selected);

} // namespace tv
