#include "charts/PlotFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

namespace tv::charts {

namespace {

constexpr std::size_t MaxLine = 263;       // longer lines are cut, as the program's copies do
constexpr std::uintmax_t MaxFileBytes = 16u << 20;

class Lines {
public:
    explicit Lines(std::string_view bytes) : bytes_(bytes) {}

    // The next line without its end, or nullopt at the end of the bytes.
    std::optional<std::string_view> next()
    {
        if (pos_ >= bytes_.size()) return std::nullopt;
        std::size_t end = bytes_.find('\n', pos_);
        if (end == std::string_view::npos) end = bytes_.size();
        std::string_view line = bytes_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line.substr(0, std::min(line.size(), MaxLine));
    }
    int number() const { return number_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A number as the program prints it ("%.2f", "nan" included); the whole text must be used.
std::optional<float> Number(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) return std::copysign(INFINITY, text.front() == '-' ? -1.0f : 1.0f);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<int> Whole(std::string_view text)
{
    text = Trim(text);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// Names keep their bytes up to the first NUL; the records hold 30 characters.
std::string Name(std::string_view line)
{
    std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    return std::string(line.substr(0, std::min<std::size_t>(line.size(), 29)));
}

// A run note as the charts show it: printable characters only, at most 60 of them.
std::string RunNote(std::string_view text)
{
    std::string note;
    for (char c : Trim(text)) {
        if (c == '\0' || note.size() >= 60) break;
        note += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
    return note;
}

} // namespace

PlotFileRead ReadPlotFileText(std::string_view bytes, const std::string& name)
{
    PlotFileRead out;
    Lines lines(bytes);
    auto problem = [&](const std::string& what) {
        out.problem = Message{"FILE WARNING", name + ", line " + std::to_string(lines.number()) + ": " + what + "."};
    };
    auto fail = [&](const std::string& what) {
        problem(what);
        return out;
    };

    PlotFile f;
    auto line = lines.next();
    if (!line) return fail("the file is empty");
    auto kind = Whole(*line);
    if (!kind) return fail("this is not a graph file (the first line should be the chart number)");
    f.kind = std::clamp(*kind, 1, 7);
    for (std::string& h : f.headings) {
        line = lines.next();
        if (!line) return fail("the file ends in its headings");
        h = std::string(line->substr(0, line->find('\0')));
    }
    line = lines.next();
    auto yearsRead = line ? Number(*line) : std::nullopt;
    if (!yearsRead || !std::isfinite(*yearsRead) || *yearsRead < 0 || *yearsRead > MaxYearRows)
        return fail("the number of years should be from 0 to " + std::to_string(MaxYearRows));
    int years = static_cast<int>(*yearsRead);
    line = lines.next();
    auto accounts = line ? Whole(*line) : std::nullopt;
    if (!accounts || *accounts < 0 || *accounts > MaxAccounts)
        return fail("the number of accounts should be from 0 to " + std::to_string(MaxAccounts));
    for (int a = 0; a < *accounts; ++a) {
        line = lines.next();
        if (!line) return fail("the file ends in the account names");
        f.data.accountNames.push_back(Name(*line));
    }
    f.data.accountGroups.assign(static_cast<std::size_t>(*accounts), 0);
    out.file = f; // the header is good: from here on, what is read is kept
    ChartData& d = out.file->data;
    auto isDone = [](std::string_view l) { return Trim(l).substr(0, 4) == "Done"; };

    d.flowRows = 0;
    // The years: a "Done" among them ends the file early (copies of cut files end so).
    bool ended = false;
    for (int y = 0; y < years && !ended; ++y) {
        std::vector<float> balances;
        for (int a = 0; a <= *accounts; ++a) {
            line = lines.next();
            if (!line) {
                problem("the file ends in the figures of year " + std::to_string(y + 1));
                ended = true;
                break;
            }
            if (isDone(*line)) {
                ended = true;
                break;
            }
            if (a < *accounts) {
                auto v = Number(*line);
                if (!v) {
                    problem("an account balance should be a number");
                    ended = true;
                    break;
                }
                balances.push_back(*v);
                continue;
            }
            YearRow row{};
            std::string_view rest = Trim(*line);
            int column = 0;
            while (!rest.empty() && column < YearRowSize) {
                std::size_t space = rest.find(' ');
                auto v = Number(rest.substr(0, space));
                if (!v) break;
                row[static_cast<std::size_t>(column++)] = *v;
                rest = space == std::string_view::npos ? std::string_view() : Trim(rest.substr(space));
            }
            // The incoming and outgoing half is missing where a plot range left it out.
            if ((column != YearRowSize && column != 7) || !rest.empty()) {
                problem("a year's line should hold 20 numbers");
                ended = true;
                break;
            }
            // A row of balances only (the closing row) ends the rows with flows.
            if (column == YearRowSize && d.flowRows == d.rowCount()) ++d.flowRows;
            // What is owed is what the parts hold beyond the net worth. The run added the net worth
            // up in float: a difference within that sum's rounding is no debt (a saved graph would
            // otherwise owe $0.08 where the run owed nothing), and nothing is owed below zero.
            const double parts = static_cast<double>(row[ColInvestment]) + row[ColTaxFree] + row[ColRetirement] +
                                 row[ColAsset] + row[ColEquity];
            const double owed = parts - row[ColNetWorth];
            const double rounding =
                0.05 + 6.0 * std::numeric_limits<float>::epsilon() * std::max(std::fabs(parts), std::fabs(static_cast<double>(row[ColNetWorth])));
            d.liabilities.push_back(std::isfinite(owed) && owed > rounding ? static_cast<float>(owed) : 0.0f);
            d.rows.push_back(row);
            d.balances.push_back(std::move(balances));
        }
    }

    // Ten group names, then each account's group. A missing or damaged tail leaves the rest as
    // they are (group names empty, accounts in group 0).
    if (!ended) {
        bool tail = true;
        for (int g = 0; g < GroupCount && tail; ++g) {
            line = lines.next();
            tail = line && !isDone(*line);
            if (tail) d.groupNames[static_cast<std::size_t>(g)] = Name(*line);
        }
        for (int a = 0; a < *accounts && tail; ++a) {
            line = lines.next();
            auto g = line ? Whole(*line) : std::nullopt;
            tail = g.has_value();
            if (tail) d.accountGroups[static_cast<std::size_t>(a)] = std::clamp(*g, 0, GroupCount - 1);
        }
        if (!tail) problem("the group names and numbers at the end are incomplete");
        // After "Done", the note of a random run (files without it are runs on the plan's rates).
        if (tail) {
            line = lines.next();
            if (line && isDone(*line)) line = lines.next();
            const std::string_view key = PlotRunNoteKey;
            if (line && line->substr(0, key.size()) == key) d.runNote = RunNote(line->substr(key.size()));
        }
    }

    if (!d.rows.empty()) {
        d.startAge = std::isfinite(d.rows.front()[ColAge]) ? d.rows.front()[ColAge] : 0.0f;
        d.endAge = std::isfinite(d.rows.back()[ColAge]) ? d.rows.back()[ColAge] : 0.0f;
    }
    return out;
}

PlotFileRead ReadPlotFile(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return {std::nullopt, Message{"File Open Error", "Cannot open " + path.string() + "."}};
    if (size > MaxFileBytes)
        return {std::nullopt, Message{"FILE WARNING", name + " is too large to be a graph file."}};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ReadPlotFileText(bytes, name);
}

} // namespace tv::charts
