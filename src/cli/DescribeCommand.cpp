// tallyvale-cli describe: the event descriptions of a scenario, as they head a results file.
#include "cli/Commands.h"

#include "engine/EventDescriptions.h"
#include "model/ScenarioLoad.h"
#include "model/Text8.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace tv::cli {

namespace {

int Describe(const Parsed& p)
{
    const Args& args = p.words;
    Scenario s;
    NewScenario(s);
    std::optional<Message> mended;
    if (auto err = LoadScenarioAnyFormat(s, args[0], &mended)) {
        std::fprintf(stderr, "%s: %s\n", err->caption.c_str(), err->text.c_str());
        return FailureExit;
    }
    if (mended) std::fprintf(stderr, "%s: %s\n", mended->caption.c_str(), mended->text.c_str());
    // The descriptions hold names in the records' 8-bit text; the terminal gets UTF-8.
    std::ostringstream text;
    DescribeEvents(s, StreamDescriptionSink(text));
    std::cout << Utf8FromText8(text.str());
    std::cout.flush();
    return std::cout ? 0 : FailureExit;
}

} // namespace

const Command& DescribeCommand()
{
    static const Command command{.name = "describe",
                                 .summary = "write the event descriptions of a scenario",
                                 .forms = {{.words = {ScenarioWord()}}},
                                 .run = Describe};
    return command;
}

} // namespace tv::cli
