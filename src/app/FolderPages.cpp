#include "app/FolderPages.h"

#include "app/AppState.h"
#include "app/FolderLabels.h"
#include "app/PlaceholderPage.h"
#include "app/accounts/AccountsPage.h"
#include "app/events/EventListPage.h"
#include "app/results/ResultsPage.h"

#include <QString>

namespace tv::app {

namespace {

const char* ChartTitle(int index)
{
    switch (index) {
    case NetWorthFolder: return "NET WORTH";
    case IncomingOutgoingFolder: return "INCOMING / OUTGOING";
    case IncomingFolder: return "INCOMING";
    case OutgoingFolder: return "OUTGOING";
    case GroupsFolder: return "GROUPS";
    default: return "ACCOUNTS";
    }
}

} // namespace

QWidget* CreateFolderPage(int index, AppState& state, QWidget* parent)
{
    switch (index) {
    case SummaryFolder:
        if (!state.SummaryUnlocked) return new SplashPage(parent);
        return new PlaceholderPage(QStringLiteral("SUMMARY"), QStringLiteral("Charts are not part of this version; the projection's figures are in the Results folder."), parent);
    case AccountsFolder: return new AccountsPage(state, parent);
    case ScenarioFolder: return new EventListPage(state, parent);
    case ResultsFolder: return new ResultsPage(state, parent);
    default:
        break;
    }
    QString detail = QStringLiteral("Charts are not part of this version; the projection's figures are in the Results folder.");
    if (index >= FirstAccountChartFolder) {
        AccountRange range = AccountFolderRange(index - FirstAccountChartFolder, state.scenario.accountCount());
        detail = QStringLiteral("Accounts %1 to %2. ").arg(range.first).arg(range.last) + detail;
    }
    return new PlaceholderPage(QString::fromLatin1(ChartTitle(index)), detail, parent);
}

} // namespace tv::app
