// tallyvale-cli dump / build: between scenario files and their text form.
#include "cli/Commands.h"

#include "model/FileReplace.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <cstdio>
#include <string>

namespace tv::cli {
namespace {

void PrintMessage(const Message& m)
{
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
}

} // namespace

int RunDump(const Args& args)
{
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "-o")) {
        std::fprintf(stderr, "usage: tallyvale-cli dump FILE.RET [-o FILE.json]\n");
        return 2;
    }
    Scenario s;
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, args[0])) {
        PrintMessage(*err);
        return 1;
    }
    std::string text = ScenarioToJsonText(s);
    if (args.size() == 3) {
        if (!ReplaceFileContents(args[2], text.data(), text.size())) {
            std::fprintf(stderr, "Cannot write %s\n", args[2].c_str());
            return 1;
        }
        return 0;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunBuild(const Args& args)
{
    if (args.size() != 3 || args[1] != "-o") {
        std::fprintf(stderr, "usage: tallyvale-cli build FILE.json -o FILE.RET\n");
        return 2;
    }
    Scenario s;
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, args[0])) {
        PrintMessage(*err);
        return 1;
    }
    if (auto err = WriteScenario(s, args[2])) {
        PrintMessage(*err);
        return 1;
    }
    return 0;
}

} // namespace tv::cli
