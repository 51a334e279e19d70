#include "reports/SchedulePages.h"

#include <fstream>
#include <string>

namespace tv {

namespace {

const std::string Indent(10, ' ');
// Longer input lines are cut to this many characters before the indent is added.
constexpr std::size_t MaxLine = 263;

} // namespace

int WriteScheduleHeader(std::ostream& page, bool savingResults)
{
    // 10 blanks of indent and 184 dashes, used only around printed headings.
    const std::string dashes = Indent + std::string(184, '-') + "\n";
    if (!savingResults) page << "?BO\n" << dashes;
    page << "          \t      Investment\t       Tax-Free\t      Retirement\t           Asset\t"
            "          Equity\n"
         << "          Age\t       Accounts\t       Accounts\t       Accounts\t       Accounts\t"
            "       Accounts\t    Liabilities\t       Net Worth\n";
    if (!savingResults) page << dashes << "?Bo\n";
    // The heading always counts as 4 lines, whether or not the control and dashed lines were
    // written.
    return 4;
}

PageBuild BuildSchedulePages(const std::filesystem::path& dir, bool savingResults)
{
    PageBuild build;
    std::ifstream print(dir / "ptmpsch.dat");
    if (!print) {
        build.failure = Message{"FILE OPEN ERROR", ".\\ptmpsch.dat"};
        return build;
    }
    // The sequence reports its failures into `pages`; `build` is what is returned, and it only
    // takes the failure or the page count from `pages`.
    PageBuild pages;
    PageSequence seq(dir, "page", pages, PageEnd, {"FILE OPEN ERROR", "page1"});
    if (!seq.next()) {
        build.failure = pages.failure;
        return build;
    }
    seq.out() << "          Financial Scenario:\n";
    // The first page already holds its title line.
    int count = 1;
    bool description = true;
    std::string line;
    for (;;) {
        // The limit is checked before the next line is read, so a break forced by a dashed line
        // takes effect before anything else is written.
        if (count >= SchedulePageLines) {
            if (!seq.next()) {
                build.failure = pages.failure ? *pages.failure
                                              : Message{"FILE OPEN ERROR", "page" + std::to_string(seq.number())};
                return build;
            }
            // A continuation page starts at 2, plus 4 when the journal has begun and the heading
            // is repeated.
            count = 2;
            if (!description) count += WriteScheduleHeader(seq.out(), savingResults);
        }
        if (!std::getline(print, line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxLine) line.resize(MaxLine);
        // Dashed lines themselves are never copied to the pages.
        if (line.find("-----") != std::string::npos) {
            if (description) {
                // The journal starts on a new page.
                description = false;
                count = SchedulePageLines;
            } else if (count + 4 >= SchedulePageLines) {
                // A year that would not fit starts on a new page.
                count = SchedulePageLines;
            }
            continue;
        }
        // A heading asked for when fewer than 5 lines remain is skipped; the page break that
        // follows repeats it anyway.
        if (line.rfind("??", 0) == 0) {
            if (!description && count + 4 < SchedulePageLines)
                count += WriteScheduleHeader(seq.out(), savingResults);
            continue;
        }
        seq.out() << Indent << line << "\n";
        // Empty lines count; lines starting with '?' are control lines and take no counted space.
        if (line.empty() || line[0] != '?') ++count;
    }
    seq.finish();
    if (pages.failure) build.failure = pages.failure; // a page the disk cut short
    build.pages = pages.pages;
    return build;
}

} // namespace tv
