// tallyvale-cli dump / build: between scenario files and their text form.
#include "cli/Commands.h"
#include "cli/Output.h"

#include "model/FileReplace.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tv::cli {
namespace {

// FILE [-o OUT] [--force] in any order after the file; false on anything else.
bool ParseFileAndOutput(const Args& args, std::string& file, std::string& output, bool& force)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size() && output.empty()) output = args[++i];
        else if (args[i] == "--force" && !force) force = true;
        else if (file.empty() && !args[i].empty() && args[i][0] != '-') file = args[i];
        else return false;
    }
    return !file.empty();
}

} // namespace

int RunDump(const Args& args)
{
    std::string file, output;
    bool force = false;
    if (!ParseFileAndOutput(args, file, output, force)) {
        std::fprintf(stderr, "usage: tallyvale-cli dump FILE.RET [-o FILE.json [--force]]\n");
        return 2;
    }
    if (!output.empty()) {
        if (auto refusal = OutputRefusal(file, output, force)) {
            std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
            return 1;
        }
    }
    Scenario s;
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, file)) {
        PrintMessage(*err);
        return 1;
    }
    std::string text = ScenarioToJsonText(s);
    if (!output.empty()) return WriteOutput(output, text) ? 0 : 1;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int RunBuild(const Args& args)
{
    std::string file, output;
    bool force = false;
    if (!ParseFileAndOutput(args, file, output, force) || output.empty()) {
        std::fprintf(stderr, "usage: tallyvale-cli build FILE.json -o FILE.RET [--force]\n");
        return 2;
    }
    if (auto refusal = OutputRefusal(file, output, force)) {
        std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
        return 1;
    }
    Scenario s;
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, file)) {
        PrintMessage(*err);
        return 1;
    }
    if (auto err = WriteScenario(s, output)) {
        PrintMessage(*err);
        return 1;
    }
    return 0;
}

} // namespace tv::cli
