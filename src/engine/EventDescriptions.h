// The English text of the scenario's events: a header line per event that starts with its start
// age, then indented detail lines. The same text fills the events list and heads the results and
// print files.
#pragma once

#include "model/Plan.h"
#include "model/Scenario.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tv {

// The event index given with the "Initial Rates" line, which belongs to no event.
inline constexpr int InitialRatesLine = -1;
// `listLine` of an event that has no line in the list.
inline constexpr std::uint16_t NotListed = 1000;

// Receives each description line with the table index of the event it belongs to (or
// InitialRatesLine) and returns the row the line took: its list row counting from 0 for each
// rebuild, or 0 when the lines go to a file. An empty sink drops the lines and returns 0 (output
// suppressed).
using DescriptionSink = std::function<int(const std::string& text, int event)>;

// One row of the events list.
struct DescriptionRow {
    std::string text;
    int event = InitialRatesLine;
    bool operator==(const DescriptionRow&) const = default;
};

// A list sink: `rows` is cleared now and each line is appended as the next row.
DescriptionSink ListDescriptionSink(std::vector<DescriptionRow>& rows);

// A file sink: each line is written followed by "\n"; rows are reported as 0.
DescriptionSink StreamDescriptionSink(std::ostream& out);

// How amounts after a label ("Property Taxes = ") are written: as the results and print files
// have always had them ("5200.00    "), or in the money form every view shows ("$5,200.00").
enum class DescriptionMoney { AsInFiles, Shown };

// The description lines of the plan's events in their order, after the "Initial Rates" line
// (no lines at all without events). `firstRows`, when given, receives for each event the row its
// first line took, or nothing for an event without lines.
void DescribePlanEvents(const plan::Plan& p, const DescriptionSink& sink, DescriptionMoney money,
                        std::vector<std::optional<int>>* firstRows = nullptr);

// Rebuilds the description lines of every event: sorts the events by age, sets every slot's
// `listLine` to NotListed and then to the row of the event's header line, and normalises an
// unknown distribution method to account order when a distribution event is described.
void DescribeEvents(Scenario& s, const DescriptionSink& sink, DescriptionMoney money = DescriptionMoney::AsInFiles);

// The rows of the events list: DescribeEvents with money as the screen shows it.
std::vector<DescriptionRow> DescribeEventRows(Scenario& s);

// Bubble sort by start age, then kind; stable for events equal in both.
void SortEventsByAge(Scenario& s);

// Bubble sort by the key "%3d" whole start age followed by the description, compared byte by
// byte; stable for equal keys.
void SortEventsByAgeAndName(Scenario& s);

// The event a list row belongs to after a rebuild, from the events' `listLine`s: the listed event
// with the greatest header row not after `row`. Row 0 (the "Initial Rates" line) gives -1.
int EventIndexOfRow(const Scenario& s, int row);

} // namespace tv
