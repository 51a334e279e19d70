// The program as a user meets it: a started main window over a private working directory, a plan
// built in memory, the folders and buttons the user clicks, and the journal the last run wrote.
#pragma once

#include "app/FolderTestSupport.h"
#include "app_calculators/CalculatorSupport.h"

#include "app/CommandIds.h"
#include "app/events/EventListPage.h"
#include "model/Text.h"

#include <QTableWidget>

#include <string>
#include <vector>

namespace tv::test {

class Workflow : public ShellFixture {
protected:
    // Starts the program with a new scenario of the given ages, tax and inflation, open as after
    // File New.
    void StartWithPlan(float startAge, float endAge, float taxRate = 20, float inflationRate = 0)
    {
        Start();
        NewScenario(state->scenario);
        state->scenario.fileName = (dir / "plan.RET").string();
        state->scenario.initial.startAge = startAge;
        state->scenario.initial.endAge = endAge;
        state->scenario.initial.taxRate = taxRate;
        state->scenario.initial.inflationRate = inflationRate;
        window->EnableScenarioCommands(true);
        window->SetTitleFor(state->scenario.fileName);
        state->MarkEdited();
    }

    Account& AddAccount(const std::string& name, AccountKind kind, float amount, float rate = 0)
    {
        Account& a = app::testing::AddTestAccount(state->scenario, name, kind, amount);
        a.initialRate = a.rate = rate;
        SetText(a.accessOrderText, Format("%02d", state->scenario.accountCount()));
        state->scenario.accounts.tail.nextAccountId = 200;
        return a;
    }

    ScenarioEvent& AddEvent(EventKind kind, float startAge, float endAge, const std::string& description)
    {
        ScenarioEvent& e = app::testing::AddTestEvent(state->scenario, kind, startAge, description);
        e.endAge = endAge;
        return e;
    }

    // The lines of the results schedule, as the Results folder shows them after a run.
    std::vector<std::string> Journal()
    {
        window->FolderRefresh(app::ResultsFolder);
        std::vector<std::string> lines;
        if (!state->LastRun) return lines;
        const ResultsList& list = state->LastRun->list;
        for (int i = 0; i < list.size(); ++i) lines.emplace_back(list.lineText(i));
        return lines;
    }

    static std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& part)
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) found.push_back(line);
        return found;
    }

    // The Scenario folder, as the user opens it.
    app::EventListPage* EventList()
    {
        window->FolderRefresh(app::ScenarioFolder);
        auto* page = qobject_cast<app::EventListPage*>(window->currentPage());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // Selects the row of the event described `description` in the Scenario folder and presses
    // `button` ("edit", "copy", "delete") under the list; `inDialog` acts on the dialog it opens.
    void OnEventRow(const std::string& description, const char* button, std::function<void(QDialog*)> inDialog)
    {
        app::EventListPage* page = EventList();
        ASSERT_NE(page, nullptr);
        int row = -1;
        for (int r = 0; r < page->list()->rowCount(); ++r) {
            QTableWidgetItem* item = page->list()->item(r, 1);
            if (item && item->text().startsWith(QString::fromStdString(description + " - "))) row = r;
        }
        ASSERT_GE(row, 0) << description;
        page->list()->selectRow(row);
        if (inDialog) OnNextModal(std::move(inDialog));
        Press(page, button);
    }
};

} // namespace tv::test
