// The platform's font chooser for the fonts kept with a scenario. Like the other dialogs it goes
// through one function that tests can answer.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tv::platform {

struct FontChoiceValue {
    std::string face; // Windows-1252, as the scenario's font records hold it
    int weight = 400; // 100..900
    bool italic = false;
    int points = 10;
};

struct FontChoiceRequest {
    std::string title;
    FontChoiceValue current;
    int minPoints = 6;
    int maxPoints = 78;
};

// The chosen font (its size held to the request's range), or nothing when cancelled.
std::optional<FontChoiceValue> ChooseFont(QWidget* parent, const FontChoiceRequest& request);

using FontChoiceHook = std::function<std::optional<FontChoiceValue>(const FontChoiceRequest&)>;
void SetFontChoiceHook(FontChoiceHook hook);

} // namespace tv::platform
