// Shared set-up of the folder tests: a program state on a temporary directory, message boxes
// recorded instead of shown, and small scenarios built in code.
#pragma once

#include "app/AppState.h"
#include "model/Message.h"
#include "model/Scenario.h"
#include "platform/MessageBox.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace tv::app::testing {

// Records every message box shown while it lives and answers each with OK.
class RecordedMessages {
public:
    RecordedMessages()
    {
        platform::SetMessageHook([this](const platform::MessageRequest& r) {
            shown.push_back(Message{r.caption, r.text});
            return platform::Answer::Ok;
        });
    }
    ~RecordedMessages() { platform::SetMessageHook(nullptr); }
    std::vector<Message> shown;
};

// A program state with a new scenario in a temporary working directory.
struct FolderState {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    FolderState()
    {
        state = std::make_unique<AppState>(std::filesystem::path(dir.path().toStdString()));
        NewScenario(state->scenario);
        state->Preferences.colourBanding = 1;
    }
    Scenario& scenario() { return state->scenario; }
};

// Appends an account and gives it the next id.
inline Account& AddTestAccount(Scenario& s, const std::string& name, AccountKind kind, float amount)
{
    int i = s.accountCount();
    Account& a = s.account(i);
    SetText(a.name, name);
    a.kind = kind;
    a.initialAmount = a.balance = amount;
    a.id = static_cast<std::uint16_t>(100 + i);
    s.accounts.count = static_cast<std::int16_t>(i + 1);
    return a;
}

// Appends an event.
inline ScenarioEvent& AddTestEvent(Scenario& s, EventKind kind, float startAge, const std::string& description)
{
    ScenarioEvent& e = s.events[static_cast<std::size_t>(s.eventCount)];
    e = ScenarioEvent{};
    e.kind = kind;
    e.startAge = startAge;
    e.account = NoAccount;
    e.otherAccount = 0;
    SetText(e.description, description);
    ++s.eventCount;
    return e;
}

} // namespace tv::app::testing
