#include "model/ScenarioLoad.h"

#include "model/ScenarioFile.h"
#include "model/ScenarioGuards.h"
#include "model/ScenarioJson.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace tv {

std::optional<Message> LoadScenarioAnyFormat(Scenario& s, const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::error_code ec;
    if (!f || std::filesystem::is_directory(path, ec)) return Message{"File Open Error", "Cannot open " + path.string() + "!"};
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    char first = 0;
    while (f.get(first) && std::isspace(static_cast<unsigned char>(first))) {
    }
    bool json = ext == ".json" || (f && first == '{');
    if (!json) {
        ReadScenarioResult r = ReadScenario(s, path);
        if (r.status == ReadScenarioResult::Status::Unreadable)
            return Message{"File Open Error", "Cannot open " + path.string() + "!"};
        return r.message;
    }
    f.clear();
    f.seekg(0);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (auto err = ScenarioFromJsonText(text, s)) {
        err->text = path.string() + ": " + err->text;
        return err;
    }
    EnforceLoadGuarantees(s);
    s.fileName = path.string();
    return std::nullopt;
}

} // namespace tv
