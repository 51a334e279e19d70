#include "app/editing/BudgetMenu.h"

#include "app/AppState.h"
#include "render/QtText8.h"

#include <QAction>

#include <cstddef>

namespace tv::app {

void ShowBudgetsInMenu(const AppState& state, const std::vector<QAction*>& entries)
{
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(BudgetCount); ++i) {
        const Budget& b = state.scenario.budgets[i];
        QString name = render::QtFromText8(GetText(b.name)).trimmed();
        if (name.isEmpty()) name = QStringLiteral("Budget %1").arg(i + 1);
        // A budget name is shown as typed: an "&" in it is no mnemonic.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        entries[i]->setText(name);
        entries[i]->setChecked(b.active == 1);
    }
}

void KeepBudgetMenuInStep(AppState& state, const std::vector<QAction*>& entries)
{
    for (QAction* entry : entries) {
        entry->setCheckable(true);
        // The command opens the budget; the check mark follows the budget, never the click.
        QObject::connect(entry, &QAction::triggered, entry,
                         [&state, entries] { ShowBudgetsInMenu(state, entries); });
    }
    auto refresh = [&state, entries] { ShowBudgetsInMenu(state, entries); };
    QObject* owner = entries.empty() ? nullptr : entries.front();
    if (!owner) return;
    QObject::connect(&state, &AppState::scenarioEdited, owner, refresh);
    QObject::connect(&state, &AppState::scenarioRestored, owner, refresh);
    QObject::connect(&state, &AppState::scenarioReplaced, owner, refresh);
    ShowBudgetsInMenu(state, entries);
}

} // namespace tv::app
