// The labels of the folder tabs.
#pragma once

#include <string>
#include <vector>

namespace tv::app {

// One label per folder: the first is "Brightwick Software" until the summary is shown, then
// "Summary"; one account-chart folder for every started group of ten accounts.
std::vector<std::string> FolderLabels(int accountCount, bool summaryLabel);

// The accounts (1-based, inclusive) charted by account folder `k` (0..4).
struct AccountRange {
    int first = 0;
    int last = 0;
};
AccountRange AccountFolderRange(int k, int accountCount);

} // namespace tv::app
