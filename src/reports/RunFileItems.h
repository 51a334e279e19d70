// The item lines of a run's journal temporary files, read back for the reports.
#pragma once

#include <optional>
#include <string>

namespace tv {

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
