// What the stored records hold beyond a plan's typed values: spare bytes, text after its NUL,
// values left by earlier runs, records past the counts. The codec (PlanCodec) keeps them here so
// that a plan read from a file is written back byte for byte; nothing else reads them.
#pragma once

#include "model/Records.h"

#include <array>
#include <cstring>
#include <optional>

namespace tv::plan {

struct PlanCodecAccess;

// A stored record as the file held it, or nothing for a value made in memory. Compared byte for
// byte, so two plans read from the same file are equal.
template <class Record>
class Kept {
public:
    bool has_value() const { return record_.has_value(); }
    friend bool operator==(const Kept& a, const Kept& b)
    {
        if (a.record_.has_value() != b.record_.has_value()) return false;
        return !a.record_ || std::memcmp(&*a.record_, &*b.record_, sizeof(Record)) == 0;
    }

private:
    friend struct PlanCodecAccess;
    std::optional<Record> record_;
};

// Every block of the file apart from the used account and event records, which their own values
// keep.
struct StoredBlocks {
    InitialValues initial;
    AccountBlock accounts;
    GroupBlock groups;
    ReportTitles titles;
    SlotRmdBlock slots;
    std::array<FontRecord, 3> fonts;
    SettingsBlock settings;
    std::array<Budget, BudgetCount> budgets;
};

} // namespace tv::plan
