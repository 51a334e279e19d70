/*
 * Reads a scenario from a path in either form: the file is read once under MaxInputFileSize, the
 * form is chosen from the extension or the first non-blank byte, and the scenario file reader or
 * ScenarioFromJsonText then fills `s`. s.fileName is set only after a successful read.
 */
#include "model/ScenarioLoad.h"

#include "model/FileReplace.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioGuards.h"
#include "model/ScenarioJson.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tv {

std::optional<Message> LoadScenarioAnyFormat(Scenario& s, const std::filesystem::path& path,
                                             std::optional<Message>* mended)
{
    // Opened without waiting on it; a folder, a device or a pipe is refused with a message.
    InputRead in = ReadInputFile(path, MaxInputFileSize);
    if (!in.file) return in.failure;
    const std::string& text = in.file->bytes;
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Leading blanks are skipped, so indented text still counts as the text form; an empty or
    // all-blank file without the extension goes to the scenario file reader.
    const auto first = std::find_if(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
    bool json = ext == ".json" || (first != text.end() && *first == '{');
    if (!json) {
        ReadScenarioResult r =
            ReadScenarioBytes(s, reinterpret_cast<const unsigned char*>(text.data()), text.size(), path.string());
        if (!r.ok()) return r.message;
        s.fileName = path.string();
        // A successful read can still carry a message about a mended block; it is reported through
        // `mended`, not returned.
        if (mended) *mended = r.message;
        return std::nullopt;
    }
    if (in.file->cut)
        return Message{"File Open Error", path.string() + " is larger than " +
                                              std::to_string(MaxInputFileSize / (1024 * 1024)) +
                                              " MB and is no scenario text."};
    if (auto err = ScenarioFromJsonText(text, s)) {
        err->text = path.string() + ": " + err->text;
        return err;
    }
    EnforceLoadGuarantees(s);
    s.fileName = path.string();
    return std::nullopt;
}

} // namespace tv
