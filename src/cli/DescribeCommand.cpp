// tallyvale-cli describe: the event descriptions of a scenario, as they head a results file.
#include "cli/Commands.h"

#include "engine/EventDescriptions.h"
#include "model/ScenarioLoad.h"
#include "model/Text8.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace tv::cli {

int RunDescribe(const Args& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tallyvale-cli describe FILE\n");
        return 2;
    }
    Scenario s;
    NewScenario(s);
    std::optional<Message> mended;
    if (auto err = LoadScenarioAnyFormat(s, args[0], &mended)) {
        std::fprintf(stderr, "%s: %s\n", err->caption.c_str(), err->text.c_str());
        return 1;
    }
    if (mended) std::fprintf(stderr, "%s: %s\n", mended->caption.c_str(), mended->text.c_str());
    // The descriptions hold names in the records' 8-bit text; the terminal gets UTF-8.
    std::ostringstream text;
    DescribeEvents(s, StreamDescriptionSink(text));
    std::cout << Utf8FromText8(text.str());
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace tv::cli
