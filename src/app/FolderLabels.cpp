/*
 * Builds the folder-tab labels: nine fixed folders, then one account folder per started group of
 * ten accounts. Each label's range comes from AccountFolderRange, so the label always matches the
 * accounts that folder charts.
 */
#include "app/FolderLabels.h"

#include "model/Records.h"
#include "model/Text.h"

#include <algorithm>

namespace tv::app {

AccountRange AccountFolderRange(int k, int accountCount)
{
    int count = std::clamp(accountCount, 0, MaxAccounts);
    // The count is clamped first, so the last folder stops at the real account count; for example,
    // k = 2 with 25 accounts gives {21, 25}.
    return {10 * k + 1, std::min(count, 10 * k + 10)};
}

std::vector<std::string> FolderLabels(int accountCount, bool summaryLabel)
{
    std::vector<std::string> labels = {
        summaryLabel ? "Summary" : "Brightwick Software",
        "Accounts", "Scenario", "Results", "Net Worth", "Incoming/Outgoing", "Incoming", "Outgoing",
        "Groups",
    };
    int count = std::clamp(accountCount, 0, MaxAccounts);
    // A count of 21 gives k = 0, 1, 2, labelled "Accounts 1-10", "Accounts 11-20" and "Account
    // 21"; zero accounts add no folder.
    for (int k = 0; 10 * k < count; ++k) {
        AccountRange range = AccountFolderRange(k, count);
        if (range.first == range.last) labels.push_back(Format("Account %d", range.first));
        else labels.push_back(Format("Accounts %d-%d", range.first, range.last));
    }
    return labels;
}

} // namespace tv::app
