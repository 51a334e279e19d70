#include "model/StartupList.h"

#include "model/FileReplace.h"
#include "model/Text.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <sstream>

namespace tv {

namespace {

constexpr int RecentCommandIds[RecentCount] = {602, 603, 604, 605, 606, 609};
constexpr int CounterWrap = 9;
constexpr std::size_t StartupFileMax = (RecentCount + 2) * (StartupLineMax + 2) + 4096;

bool HasControlCharacter(const std::string& text)
{
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

// One line of the file, up to its newline; characters past StartupLineMax are read and dropped
// so that a file without newlines cannot make us hold it all. A line with control characters
// (binary junk) reads as empty.
bool ReadLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        if (c == '\n') break;
        if (line.size() < StartupLineMax + 1) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > StartupLineMax) line.resize(StartupLineMax);
    if (HasControlCharacter(line)) line.clear();
    return any;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Scans one whitespace-led number the way "%f" / "%d" would; false stops the scan.
template <typename T>
bool ScanNumber(std::string_view& rest, T& out)
{
    std::size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i < rest.size() && rest[i] == '+') ++i;
    T value{};
    auto [end, ec] = std::from_chars(rest.data() + i, rest.data() + rest.size(), value);
    if (ec != std::errc()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return false;
    }
    out = value;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

// Values not scanned keep what the list held.
void ScanValues(const std::string& line, StartupList& list, float& counter)
{
    std::string_view rest = line;
    float* floats[8] = {&counter, &list.rangeTrackers[0], &list.rangeTrackers[1], &list.storedValue4,
                        &list.rangeTrackers[2], &list.rangeTrackers[3], &list.rangeTrackers[4], &list.storedValue8};
    for (float* f : floats)
        if (!ScanNumber(rest, *f)) return;
    ScanNumber(rest, list.storedValue9);
}

// "%6.2f" in the C locale whatever locale the program runs in, so that the file reads back.
std::string Fixed62(float value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 2);
    std::string text = ec == std::errc() ? std::string(buf, end) : std::string("0.00");
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text;
}

std::string ValuesLine(const StartupList& list, int counter)
{
    const float values[8] = {static_cast<float>(counter), list.rangeTrackers[0], list.rangeTrackers[1],
                             list.storedValue4,           list.rangeTrackers[2], list.rangeTrackers[3],
                             list.rangeTrackers[4],       list.storedValue8};
    std::string line;
    for (float v : values) line += Fixed62(v) + " ";
    return line + std::to_string(list.storedValue9) + "\n";
}

// A name that would break the line structure of the file is written as an empty line.
std::string AsLine(const std::string& name) { return HasControlCharacter(name) ? std::string() : name; }

// Replaced whole, so that a full disk or a second instance never leaves half a list.
bool WriteWhole(const std::filesystem::path& file, const std::string& content)
{
    return !WriteOutputFile(file, content);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

bool ReadStartupList(const std::filesystem::path& dir, StartupList& list)
{
    const auto file = dir / StartupListFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        list.startCounter = 0;
        list.currentScenario.clear();
        for (auto& entry : list.recent) entry.clear();
        WriteWhole(file, "\n" + ValuesLine(list, list.startCounter + 1) + std::string(RecentCount, '\n'));
        return false;
    }
    // Read without waiting on it; the file is a few lines, so a bounded read holds all of it.
    InputRead read = ReadInputFile(file, StartupFileMax);
    if (!read.file) return false;
    std::istringstream in(read.file->bytes);

    std::string line;
    ReadLine(in, list.currentScenario);
    float counter = static_cast<float>(list.startCounter);
    if (ReadLine(in, line)) ScanValues(line, list, counter);
    for (auto& entry : list.recent) ReadLine(in, entry);

    list.startCounter = counter >= 0.0f && counter < static_cast<float>(CounterWrap) ? static_cast<int>(counter) : 0;

    std::string content = AsLine(list.currentScenario) + "\n" + ValuesLine(list, list.startCounter + 1);
    for (const auto& entry : list.recent) content += AsLine(entry) + "\n";
    WriteWhole(file, content);
    return true;
}

bool WriteStartupList(const std::filesystem::path& dir, const StartupList& list)
{
    std::string content = AsLine(list.currentScenario) + "\n" + ValuesLine(list, list.startCounter);
    for (const auto& entry : list.recent)
        if (entry.size() >= 2 && !HasControlCharacter(entry)) content += entry + "\n";
    return WriteWhole(dir / StartupListFileName, content);
}

std::vector<RecentMenuItem> AddRecentScenario(StartupList& list, const std::string& previousName)
{
    if (previousName.size() <= 3) return RecentMenuItems(list);
    auto& r = list.recent;
    for (int i = RecentCount - 1; i > 0; --i) r[i] = r[i - 1];
    r[0] = previousName;
    for (int i = 0; i < RecentCount - 1; ++i) {
        if (r[i].empty()) continue;
        for (int j = i + 1; j < RecentCount;) {
            if (EqualIgnoringCase(r[j], r[i])) {
                for (int k = j; k + 1 < RecentCount; ++k) r[k] = r[k + 1];
                r[RecentCount - 1].clear();
            } else {
                ++j;
            }
        }
    }
    return RecentMenuItems(list);
}

std::vector<RecentMenuItem> RecentMenuItems(const StartupList& list)
{
    std::vector<RecentMenuItem> items;
    for (int i = 0; i < RecentCount && !list.recent[i].empty(); ++i)
        items.push_back({RecentCommandIds[i], Format("(%d) ", i + 1) + list.recent[i]});
    if (!items.empty()) items.push_back({RecentSeparatorId, std::string(), true});
    return items;
}

int RecentEntryForCommand(int commandId)
{
    for (int i = 0; i < RecentCount; ++i)
        if (RecentCommandIds[i] == commandId) return i;
    return -1;
}

} // namespace tv
