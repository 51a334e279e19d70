#include "app/PlotFileCopy.h"

#include "engine/Projection.h"
#include "model/FileReplace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace tv::app {

namespace {

bool SameStart(const std::string& a, const std::string& b, std::size_t n)
{
    if (a.size() < n || b.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Copies lines from `in` to `out`; false at the end of the input.
struct LineCopier {
    std::istream& in;
    std::ostream& out;
    std::string line;

    bool next()
    {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << line << '\n';
        return true;
    }
    bool copy(long count)
    {
        for (long i = 0; i < count; ++i)
            if (!next()) return false;
        return true;
    }
};

const Message ProblemSaving{"FILE ERROR", "Problem saving graphs.\nPlease try again."};

// A plan runs from age 0 at the earliest to 120 at the latest: its plot holds at most 121 years
// (the closing year included).
constexpr double MostPlottedYears = 121.0;

} // namespace

std::optional<Message> CopyPlotFile(const std::filesystem::path& plotFile, const std::filesystem::path& target,
                                    const std::string& plotFileName, const AskYesNo& ask)
{
    // The plot file's own name is protected whatever folder the user picked.
    if (SameStart(target.filename().string(), plotFileName, 7))
        return Message{"FILE WARNING", "Cannot overwrite the system file plotinf. \nChoose another file name."};

    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        if (ask && !ask(Message{"FILE WARNING", target.string() + " exists - Overwrite anyway?"})) return std::nullopt;
    }
    InputRead plot = ReadInputFile(plotFile, MaxInputFileSize);
    if (!plot.file) return Message{"FILE ERROR", "Cannot open plotinf for reading!"};
    std::istringstream in(plot.file->bytes);
    // The copy is made in memory and written whole: a failure leaves no partial file.
    std::ostringstream out;

    LineCopier copier{in, out, {}};
    auto finish = [&out]() { out << "Done\n"; };

    if (!copier.copy(5)) {
        finish();
        return WriteOutputFile(target, out.str());
    }
    // A refused copy writes nothing: the copy lives in memory until it is whole, and a file the
    // target already held stays as it was.
    auto refuse = []() { return ProblemSaving; };
    double yearsValue = std::strtod(copier.line.c_str(), nullptr);
    if (!(yearsValue >= 0 && yearsValue <= MostPlottedYears)) return refuse();
    long years = static_cast<long>(yearsValue);

    if (!copier.next()) {
        finish();
        return WriteOutputFile(target, out.str());
    }
    long series = std::strtol(copier.line.c_str(), nullptr, 10);
    // A count no plot file can hold means the file is not one.
    if (series < 0 || series > 1000) return refuse();

    if (copier.copy(series)) {
        bool ended = false;
        for (long y = 0; y < years && !ended; ++y) {
            for (long i = 0; i <= series; ++i) {
                if (!copier.next()) {
                    ended = true;
                    break;
                }
                if (copier.line.rfind("Done", 0) == 0) {
                    ended = true;
                    break;
                }
            }
        }
        if (!ended && copier.copy(10) && copier.copy(series)) {
            finish();
            // A random run's note follows the end line: it goes with the copy.
            std::string line;
            if (std::getline(in, line) && line.rfind("Done", 0) == 0) std::getline(in, line);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(PlotRunNoteKey, 0) == 0) out << line << '\n';
            return WriteOutputFile(target, out.str());
        }
    }
    finish();
    return WriteOutputFile(target, out.str());
}

} // namespace tv::app
