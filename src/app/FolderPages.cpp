/*
 * Maps a folder index to a new page widget; any index past the Results folder, which means every
 * chart folder, falls through to a ChartPage.
 */
#include "app/FolderPages.h"

#include "app/AppState.h"
#include "app/PlaceholderPage.h"
#include "app/accounts/AccountsPage.h"
#include "app/charts/ChartPage.h"
#include "app/events/EventListPage.h"
#include "app/results/ResultsPage.h"

namespace tv::app {

QWidget* CreateFolderPage(int index, AppState& state, QWidget* parent)
{
    switch (index) {
    case SummaryFolder:
        // The Summary folder shows the splash page until the summary is unlocked, and only then
        // shows charts.
        if (!state.SummaryUnlocked()) return new SplashPage(parent);
        return new ChartPage(state, index, parent);
    case AccountsFolder: return new AccountsPage(state, parent);
    case ScenarioFolder: return new EventListPage(state, parent);
    case ResultsFolder: return new ResultsPage(state, parent);
    default:
        break;
    }
    return new ChartPage(state, index, parent);
}

} // namespace tv::app
