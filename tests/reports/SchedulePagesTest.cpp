/*
 * Checks the schedule pager, which reads ptmpsch.dat from a directory and splits it into files
 * page1, page2, and so on, each ending in "Dooooone". Input lines come back indented by ten
 * blanks, the description page opens with "Financial Scenario:", and journal pages open with the
 * heading that WriteScheduleHeader writes. The expected pages are assembled from the helpers
 * below. The cases pin down where pages break, which lines count toward a page, and how a missing
 * input or an unopenable page is reported.
 */
#include "reports/SchedulePages.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tv {
namespace {

const std::string Blanks(10, ' ');
const std::string Dashes = Blanks + std::string(184, '-') + "\n";
const std::string Titles =
    "          \t      Investment\t       Tax-Free\t      Retirement\t           Asset\t"
    "          Equity\n"
    "          Age\t       Accounts\t       Accounts\t       Accounts\t       Accounts\t"
    "       Accounts\t    Liabilities\t       Net Worth\n";
// The printed heading brackets the dashed rules and the two title lines with the "?BO" and "?Bo"
// control lines.
const std::string Heading = "?BO\n" + Dashes + Titles + Dashes + "?Bo\n";

std::string Lines(const std::string& stem, int from, int to)
{
    std::string s;
    // Both ends are inclusive, so a range whose start lies past its end gives an empty string.
    for (int i = from; i <= to; ++i) s += stem + std::to_string(i) + "\n";
    return s;
}

std::string Indented(const std::string& stem, int from, int to)
{
    std::string s;
    // Same as Lines, but each line carries the ten-blank indent that every page line gets.
    for (int i = from; i <= to; ++i) s += Blanks + stem + std::to_string(i) + "\n";
    return s;
}

// This line is unindented because it is how the line appears in the input file; the expected pages
// never contain it.
const std::string YearSeparator = std::string(184, '-') + "\n";

TEST(ScheduleHeader, PrintedAndSaved)
{
    std::ostringstream printed, saved;
    // The return is 4 in both forms, even though the saved form writes only the two title lines.
    EXPECT_EQ(WriteScheduleHeader(printed, false), 4);
    EXPECT_EQ(printed.str(), Heading);
    EXPECT_EQ(WriteScheduleHeader(saved, true), 4);
    EXPECT_EQ(saved.str(), Titles); // no control lines, no dashed lines
}

TEST(SchedulePages, LongDescriptionThenJournalOnANewPage)
{
    test::TempDir dir;
    dir.write("ptmpsch.dat", Lines("desc ", 1, 70) + "??\n" + YearSeparator +
                                 "30.0  \t$1.00\n" + std::string(185, '-') + "\n" +
                                 "Financial Events:\n");
    PageBuild b = BuildSchedulePages(dir.path(), false);
    ASSERT_FALSE(b.failure);
    EXPECT_EQ(b.pages, 3);
    // "Financial Scenario:" and 59 description lines make 60.
    EXPECT_EQ(dir.read("page1"),
              Blanks + "Financial Scenario:\n" + Indented("desc ", 1, 59) + "Dooooone");
    EXPECT_EQ(dir.read("page2"), Indented("desc ", 60, 70) + "Dooooone");
    EXPECT_EQ(dir.read("page3"),
              Heading + Blanks + "30.0  \t$1.00\n" + Blanks + "Financial Events:\n" + "Dooooone");
}

TEST(SchedulePages, AYearThatWouldNotFitStartsANewPage)
{
    struct Case {
        int linesBefore; // journal lines after the heading before the next year's separator
        int pages;
    };
    // The journal page starts at 6 (2 + the heading); 51 lines bring the count to 57.
    const Case cases[] = {{51, 3}, {50, 3}, {49, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linesBefore);
        test::TempDir dir;
        dir.write("ptmpsch.dat", "desc\n" + YearSeparator + Lines("j", 1, c.linesBefore) +
                                     YearSeparator + "31.0\n");
        PageBuild b = BuildSchedulePages(dir.path(), false);
        EXPECT_EQ(b.pages, c.pages);
        const std::string last = dir.read("page" + std::to_string(c.pages));
        if (c.pages == 3) {
            EXPECT_EQ(last, Heading + Blanks + "31.0\n" + "Dooooone");
            EXPECT_EQ(dir.read("page2"), Heading + Indented("j", 1, c.linesBefore) + "Dooooone");
        } else {
            EXPECT_EQ(last, Heading + Indented("j", 1, c.linesBefore) + Blanks + "31.0\n" +
                                "Dooooone");
        }
    }
}

TEST(SchedulePages, ControlLinesAreNotCounted)
{
    test::TempDir dir;
    std::string text;
    // Each description line is followed by a "?x" control line.
    for (int i = 1; i <= 59; ++i) text += "d" + std::to_string(i) + "\n?x\n";
    dir.write("ptmpsch.dat", text + "more\n");
    PageBuild b = BuildSchedulePages(dir.path(), false);
    EXPECT_EQ(b.pages, 2);
    // 59 counted lines after the first fill the page; the control lines between them ride along.
    std::string page1 = Blanks + "Financial Scenario:\n";
    for (int i = 1; i <= 59; ++i)
        page1 += (i > 1 ? Blanks + "?x\n" : "") + Blanks + "d" + std::to_string(i) + "\n";
    EXPECT_EQ(dir.read("page1"), page1 + "Dooooone");
    EXPECT_EQ(dir.read("page2"), Blanks + "?x\n" + Blanks + "more\n" + "Dooooone");
}

TEST(SchedulePages, PageMarkerInTheJournalAddsTheHeading)
{
    test::TempDir dir;
    dir.write("ptmpsch.dat", "desc\n" + YearSeparator + "a\n??\nb\n");
    EXPECT_EQ(BuildSchedulePages(dir.path(), true).pages, 2);
    EXPECT_EQ(dir.read("page2"), Titles + Blanks + "a\n" + Titles + Blanks + "b\n" + "Dooooone");
}

TEST(SchedulePages, Failures)
{
    test::TempDir dir;
    // With no input file, pages is 0 and the failure names the input path.
    PageBuild missing = BuildSchedulePages(dir.path(), false);
    EXPECT_EQ(missing.pages, 0);
    EXPECT_EQ(*missing.failure, (Message{"FILE OPEN ERROR", ".\\ptmpsch.dat"}));

    dir.write("ptmpsch.dat", "desc\n" + YearSeparator + "a\n");
    // Page 1 can still be written, yet the whole build reports 0 pages once page2 fails.
    std::filesystem::create_directory(dir.path() / "page2"); // cannot be opened as a file
    PageBuild blocked = BuildSchedulePages(dir.path(), false);
    EXPECT_EQ(blocked.pages, 0);
    EXPECT_EQ(*blocked.failure, (Message{"FILE OPEN ERROR", "page2"}));
}

} // namespace
} // namespace tv
