#include "app/charts/ChartSession.h"

#include "app/AppState.h"

#include <QObject>

namespace tv::app {

namespace {

// Held as a child of the AppState so it lives and dies with it.
class ChartSessionHolder : public QObject {
public:
    explicit ChartSessionHolder(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("chartSession"));
    }
    ChartSession session;
};

} // namespace

ChartSession& ChartSessionOf(AppState& state)
{
    // Only this file makes a child of that name.
    auto* holder = static_cast<ChartSessionHolder*>(
        state.findChild<QObject*>(QStringLiteral("chartSession"), Qt::FindDirectChildrenOnly));
    if (!holder) holder = new ChartSessionHolder(&state);
    return holder->session;
}

void NoteFolderShown(AppState& state, int folder)
{
    ChartSession& s = ChartSessionOf(state);
    charts::FolderShown(s.chart, folder);
    if (folder != 0) s.pointerQuadrant = 0;
}

} // namespace tv::app
