/*
 * Shows a projection's failure first, then its warnings, each in a stop-icon box over the active
 * window, never showing the same message twice.
 */
#include "app/RunProblems.h"

#include "platform/MessageBox.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace tv::app {

void TellRunProblems(const RunResults& results)
{
    std::vector<Message> told;
    // Messages repeat only when caption and text both match, so equal text under another caption
    // still shows.
    auto tell = [&told](const Message& m) {
        const bool seen = std::any_of(told.begin(), told.end(), [&m](const Message& t) {
            return t.caption == m.caption && t.text == m.text;
        });
        if (seen) return;
        told.push_back(m);
        platform::ShowMessage(QApplication::activeWindow(), m, platform::Buttons::Ok, platform::Icon::Stop);
    };
    if (results.failure) tell(*results.failure);
    for (const Message& warning : results.warnings) tell(warning);
}

} // namespace tv::app
