// The items of a run as the reports read them, from the run itself or from the lines of its
// journal temporary files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct RunResults;

// "%5.1f\t%s\t%d\t%13.2f" in bigfile.tmp (with a category) or "%5.1f\t%s\t%13.2f" in
// infile.tmp and outfile.tmp (without).
struct RunItem {
    float age = 0;
    int wholeAge = 0; // 0..120: lines with other ages are refused
    std::string name;
    int category = 0;
    std::string amountText; // as written, blanks removed
    float amount = 0;
};

// The event records and yearly totals of a run (what bigfile.tmp holds), and its incoming or
// outgoing account items (infile.tmp, outfile.tmp; at most `max`), as the files give them back:
// ages to a tenth, amounts to the cent. An item the files cannot hold (a name with a tab or a
// line break, an amount beyond 1e30 or not a number) is left out, as a reader of the files
// would pass over its line.
std::vector<RunItem> EventRecordItems(const RunResults& results);
std::vector<RunItem> AccountMoneyItems(const RunResults& results, bool incoming, std::size_t max);
// The account names of a run as infile.tmp heads them.
std::vector<std::string> ItemAccountNames(const RunResults& results);
// An event record's line as bigfile.tmp holds it, with its line end.
std::string CategoryItemLine(const RunItem& item);

// A line of bigfile.tmp; nothing when it is not an item line.
std::optional<RunItem> ParseCategoryItem(const std::string& line);
// A line of infile.tmp or outfile.tmp; nothing when it is not an item line.
std::optional<RunItem> ParseItem(const std::string& line);

// Numbers read from the text files the program writes for itself, whatever they hold: the
// leading number of the text, 0 when there is none, kept within the type's range (NaN gives 0).
int WholeNumber(const std::string& text);
float RealNumber(const std::string& text);

// The end mark of the journal temporary files.
bool IsRunFileEnd(const std::string& line);

} // namespace tv
