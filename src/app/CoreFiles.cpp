#include "app/CoreFiles.h"

#include "app/AppState.h"

namespace tv::app {

ScenarioRead ReadScenarioFile(Scenario&, const std::filesystem::path&, std::optional<Message>&)
{
    return ScenarioRead::Unreadable;
}

std::optional<Message> WriteScenarioFile(Scenario&)
{
    return Message{"FILE ERROR", "Cannot open file!"};
}

SaveAsResult SaveScenarioFileAs(Scenario&, const std::filesystem::path&, const AskYesNo&, std::optional<Message>& failure)
{
    failure = Message{"FILE ERROR", "Cannot open file!"};
    return SaveAsResult::Failed;
}

std::optional<Message> CreateTemporaryScenarioFile(Scenario& s, const std::filesystem::path& directory, int counter)
{
    s.fileName = (directory / ("temp" + std::to_string(counter) + "1.ret")).string();
    return std::nullopt;
}

bool WriteAccountsFile(const Scenario&, const std::filesystem::path&, const AskYesNo&, const ShowMessage&)
{
    return false;
}

bool ReadAccountsFile(Scenario&, const std::filesystem::path&, const ShowMessage&)
{
    return false;
}

void ReindexAccounts(Scenario&) {}

} // namespace tv::app
