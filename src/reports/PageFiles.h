// Numbered page files ("page%d", "rpage%d", "spage%d") written into a working directory.
#pragma once

#include "model/Message.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// What a page builder leaves: the number of page files written and why it stopped early.
struct PageBuild {
    int pages = 0;
    std::optional<Message> failure; // the first page file could not be created (pages is 0)
    std::vector<std::string> notes; // a later page file could not be opened: the build ends there
};

// Screen pages ("spage%d") fill the report list; print pages ("rpage%d") go to the printer.
enum class PageVariant { Screen, Print };

inline constexpr int PrintPageLines = 56;    // counted lines of a printed report page
inline constexpr int ScreenPageLines = 3000; // a screen page holds a whole report

// End marks of the page files.
inline constexpr const char* PageEnd = "Dooooone"; // last line, no line end
inline constexpr const char* ItemPageEnd = "Dooone\n";

// Opens the numbered page files one after the other. The first that cannot be created fails the
// build with `firstFailure`; a later one only ends it (a note records which).
class PageSequence {
public:
    PageSequence(std::filesystem::path dir, std::string prefix, PageBuild& build,
                 std::string endMark, Message firstFailure);
    ~PageSequence();
    PageSequence(const PageSequence&) = delete;
    PageSequence& operator=(const PageSequence&) = delete;

    // Ends the open page with the end mark and opens the next. False when it cannot.
    bool next();
    // Ends the open page with the end mark.
    void finish();
    bool good() const { return !stopped_; }
    std::ofstream& out() { return out_; }
    int number() const { return number_; }

private:
    std::filesystem::path dir_;
    std::string prefix_;
    PageBuild& build_;
    std::string endMark_;
    Message firstFailure_;
    std::ofstream out_;
    int number_ = 0;
    bool stopped_ = false;
};

// Rows under a heading that is repeated on every page: before a row, when the count has reached
// the page length, the page is ended and the next one opened with the heading, the count
// starting again from `countStart`.
class HeadedPages {
public:
    HeadedPages(PageSequence& pages, int countStart, int pageLength)
        : pages_(pages), countStart_(countStart), pageLength_(pageLength)
    {
    }
    // Starts a new run of pages (a new set of columns) on a new page under `heading`.
    bool start(std::string heading);
    // Writes one counted row. False once no page could be opened.
    bool row(const std::string& text);

private:
    PageSequence& pages_;
    int countStart_;
    int pageLength_;
    std::string heading_;
    int count_ = 0;
};

// The heading of a report page: the title line, and on paper a dashed line and an empty line.
std::string ReportHeading(const std::string& titleLine, PageVariant variant);

// "rpage" or "spage".
const char* ReportPagePrefix(PageVariant variant);

// The failure of a report's first page: "Cannot open rpage1" / "Cannot open spage1".
Message FirstPageFailure(PageVariant variant);

// One page file read back as a table: the tab-separated fields of each line up to the end mark
// ("Dooooone" or "Dooone"); lines beginning with "?" and dashed lines are left out.
std::vector<std::vector<std::string>> ReadPageTable(const std::filesystem::path& file);

// Splits a line at tabs; a trailing tab gives no empty last field.
std::vector<std::string> SplitTabs(const std::string& line);

} // namespace tv
