// Scenario file layout (little-endian, no header, no padding; n = InitialValues.eventCount):
//
//   Offset        Size    Block                              Required on read
//   0             80      InitialValues                      yes
//   80            160*n   n ScenarioEvent records            yes
//   80+160n       4124    account block (count, 50 records, tail)  yes
//   4204+160n     740     group block                        no: a short read is kept as it came
//   4944+160n     246     ReportTitles                       no: short -> empty titles, slot defaults
//   5190+160n     1938    slot and RMD block                 no: short -> slot defaults
//   7128+160n     3*60    report, folder text, schedule text fonts   no
//   7308+160n     152     settings block                     no: short -> default margins, portrait
//   7460+160n     6990    five Budget records                no
//   14450+160n    408     optional market mix block (MarketMixBlock.h), only when an account
//                         has a mix
//   then          4008    optional account note block (AccountNoteBlock.h), only when an
//                         account has a note
//   the end of a complete file; anything after it is ignored
//
// What the reader guarantees beyond the layout (see ScenarioGuards.h for the full list):
// - an eventCount above 120 is refused as invalid: the events come before the account block, so
//   a count the table cannot hold means the rest of the file cannot be located either;
//   a count below 1 reads no events;
// - the loaded scenario passes EnforceLoadGuarantees: counts, kinds, groups, slots, RMD table
//   numbers, budget numbers and item counts within their tables, every text NUL-terminated, ages
//   finite in 0..120, loan and mortgage terms at most 100 years;
// - group random-rate ranges are repaired (RepairGroupRates);
// - a file whose used records break a field rule or a rule across fields (CheckPlanRules) is
//   refused as damaged, the message naming the first bad field;
// - a file that cannot be opened leaves the scenario in memory untouched.
#include "model/ScenarioFile.h"

#include "model/AccountNoteBlock.h"
#include "model/FileReplace.h"
#include "model/PlanRules.h"
#include "model/MarketMixBlock.h"
#include "model/ScenarioGuards.h"
#include "model/Text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tv {
namespace {

constexpr std::size_t MaxScenarioFileSize =
    ScenarioFileBaseSize + 160 * MaxEvents + sizeof(MarketMixBlock) + sizeof(AccountNoteBlock);

class Cursor {
public:
    Cursor(const unsigned char* p, std::size_t n) : p_(p), left_(n) {}
    // Copies up to `n` bytes over `dst`, as a short read would; returns the count copied.
    std::size_t take(void* dst, std::size_t n)
    {
        std::size_t k = std::min(n, left_);
        if (k == 0) return 0; // an empty input may come as a null pointer, which memcpy must not get
        std::memcpy(dst, p_, k);
        p_ += k;
        left_ -= k;
        return k;
    }
    const unsigned char* at() const { return p_; }
    std::size_t left() const { return left_; }

private:
    const unsigned char* p_;
    std::size_t left_;
};

void ApplySlotDefaults(Scenario& s, float penaltyAge, float penaltyRate)
{
    for (int i = 0; i < MaxAccounts; ++i) {
        s.account(i).slot = static_cast<std::uint16_t>(i);
        s.slots.penaltyRate[i] = penaltyRate;
        s.slots.penaltyAge[i] = penaltyAge;
        s.slots.assetAllocation[i] = 0;
    }
}

template <class T>
void Append(std::vector<unsigned char>& out, const T& block)
{
    auto p = reinterpret_cast<const unsigned char*>(&block);
    out.insert(out.end(), p, p + sizeof block);
}

std::vector<unsigned char> ShortImage(const Scenario& s)
{
    std::vector<unsigned char> out;
    InitialValues iv = s.initial;
    int n = std::clamp(s.eventCount, 0, EventTableSize);
    iv.eventCount = static_cast<std::int16_t>(n);
    Append(out, iv);
    for (int i = 0; i < n; ++i) Append(out, s.events[i]);
    Append(out, s.accounts);
    return out;
}


} // namespace

std::vector<unsigned char> ScenarioFileImage(const Scenario& s)
{
    std::vector<unsigned char> out = ShortImage(s);
    Append(out, s.groups);
    Append(out, s.titles);
    Append(out, s.slots);
    for (const FontRecord& f : s.fonts) Append(out, f);
    Append(out, s.settings);
    for (const Budget& b : s.budgets) Append(out, b);
    AppendMarketMixBlock(s, out);
    AppendAccountNoteBlock(s, out);
    return out;
}

ReadScenarioResult ReadScenarioBytes(Scenario& s, const unsigned char* bytes, std::size_t size,
                                     const std::string& name)
{
    auto invalid = [&]() {
        NewScenario(s);
        s.fileName = FallbackScenarioName;
        return ReadScenarioResult{ReadScenarioResult::Status::Invalid,
                                  Message{"FILE WARNING", name + " doesn't seem to be a valid Brightwick Tallyvale file."}};
    };

    Scenario t;
    NewScenario(t);
    Cursor in(bytes, size);

    if (in.take(&t.initial, sizeof t.initial) < sizeof t.initial) return invalid();
    int n = std::max<int>(t.initial.eventCount, 0);
    if (n > MaxEvents) return invalid();
    for (int i = 0; i < n; ++i)
        if (in.take(&t.events[i], sizeof(ScenarioEvent)) < sizeof(ScenarioEvent)) return invalid();
    if (in.take(&t.accounts, sizeof t.accounts) < sizeof t.accounts) return invalid();

    in.take(&t.groups, sizeof t.groups);
    if (in.take(&t.titles, sizeof t.titles) < sizeof t.titles) {
        std::memset(&t.titles, 0, sizeof t.titles);
        ApplySlotDefaults(t, t.initial.defaultPenaltyAge, t.initial.defaultPenaltyRate);
    }
    if (in.take(&t.slots, sizeof t.slots) < sizeof t.slots)
        ApplySlotDefaults(t, t.initial.defaultPenaltyAge, t.initial.defaultPenaltyRate);
    RepairSlots(t);

    for (FontRecord& f : t.fonts) in.take(&f, sizeof f);
    bool settingsPresent = in.take(&t.settings, sizeof t.settings) == sizeof t.settings;
    if (!settingsPresent) {
        t.settings.marginLeft = 1000;
        t.settings.marginTop = 1000;
        t.settings.marginRight = 500;
        t.settings.marginBottom = 1000;
        t.settings.printOrientation = 1;
    }
    std::size_t budgetBytes = 0;
    for (Budget& b : t.budgets) budgetBytes += in.take(&b, sizeof b);
    // Every budget the file reaches, even in part, has a name (the rest keep the new plan's).
    if (budgetBytes > 0) {
        for (int b = 0; b < BudgetCount; ++b)
            if (t.budgets[b].name[0] == '\0') SetText(t.budgets[b].name, "Budget " + std::to_string(b + 1));
    }
    // The optional blocks after the budgets, each known by its tag: the market mix, then the notes.
    MarketMixBlock mix{};
    const unsigned char* optional = in.at();
    const std::size_t optionalSize = in.left();
    const std::size_t mixBytes = in.take(&mix, sizeof mix);
    ReadMarketMixBlock(mix, mixBytes, t);
    const bool mixThere = mixBytes == sizeof mix && std::memcmp(mix.tag, MarketMixTag, sizeof mix.tag) == 0;
    const std::size_t notesAt = mixThere ? sizeof mix : 0;
    std::optional<std::string> mended;
    if (StartsAccountNoteBlock(optional + notesAt, optionalSize - notesAt))
        mended = ReadAccountNoteBlock(optional + notesAt, optionalSize - notesAt, t);

    RepairGroupRates(t.groups);
    t.eventCount = n;
    EnforceLoadGuarantees(t);
    // A value no dialog would accept (a NaN amount, an age of 500, random bytes) means the file
    // is damaged: it is refused rather than projected.
    if (std::optional<Message> broken = CheckPlanRules(t)) {
        ReadScenarioResult damaged = invalid();
        damaged.message->text = name + " is damaged and cannot be opened: " + broken->text;
        return damaged;
    }
    t.fileName = name;
    s = t;
    ReadScenarioResult ok;
    ok.settingsPresent = settingsPresent;
    if (mended) ok.message = Message{"FILE WARNING", name + ": " + *mended};
    return ok;
}

ReadScenarioResult ReadScenario(Scenario& s, const std::filesystem::path& path)
{
    // Nothing past the largest valid image is ever used, so a huge file costs no more than that;
    // a folder, a device or a pipe is refused without waiting on it.
    InputRead in = ReadInputFile(path, MaxScenarioFileSize);
    if (!in.file) return ReadScenarioResult{ReadScenarioResult::Status::Unreadable, in.failure};
    const std::string& bytes = in.file->bytes;
    return ReadScenarioBytes(s, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path.string());
}

std::optional<Message> WriteScenario(Scenario& s, const std::filesystem::path& path, WriteFaults* faults)
{
    s.initial.eventCount = static_cast<std::int16_t>(std::clamp(s.eventCount, 0, EventTableSize));
    std::vector<unsigned char> image = ScenarioFileImage(s);
    return WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), faults);
}

SaveResult SaveScenarioAs(Scenario& s, const std::filesystem::path& path, const AskYesNo& ask)
{
    std::error_code ec;
    bool existed = std::filesystem::exists(path, ec);
    if (existed) {
        if (!ask(Message{"FILE WARNING", path.string() + " exists - Overwrite anyway?"}))
            return SaveResult{SaveResult::Status::Declined, {}};
    }
    std::string previous = s.fileName;
    s.fileName = path.string();
    if (auto err = WriteScenario(s, path)) {
        // A file that could not even be created never became the scenario's name.
        if (!existed) s.fileName = previous;
        return SaveResult{SaveResult::Status::Failed, err};
    }
    return SaveResult{};
}

std::string TemporaryScenarioName(int startCounter, int number)
{
    return Format("temp%d%d.ret", startCounter, number);
}

std::optional<Message> CreateTemporaryScenario(Scenario& s, const std::filesystem::path& workingDir,
                                               int startCounter, int number)
{
    std::filesystem::path path = workingDir / TemporaryScenarioName(startCounter, number);
    s.fileName = path.string();
    s.initial.eventCount = static_cast<std::int16_t>(std::clamp(s.eventCount, 0, EventTableSize));
    std::vector<unsigned char> image = ShortImage(s);
    return WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

} // namespace tv
