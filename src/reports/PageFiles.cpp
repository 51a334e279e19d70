/*
 * PageSequence owns one output stream and opens the files prefix1, prefix2 and so on in turn. It
 * ends each file with the end mark before opening the next, and also from its destructor. Failures
 * are recorded in the caller's PageBuild and stop the sequence for good. HeadedPages sits on top:
 * it counts rows and moves to a new page under the repeated heading when the count reaches the
 * page length. ReadPageTable and SplitTabs read a page back as tab-separated fields.
 */
#include "reports/PageFiles.h"

#include "model/FileReplace.h"
#include "model/Text.h"

#include <cerrno>

namespace tv {

PageSequence::PageSequence(std::filesystem::path dir, std::string prefix, PageBuild& build,
                           std::string endMark, Message firstFailure)
    : dir_(std::move(dir)), prefix_(std::move(prefix)), build_(build),
      endMark_(std::move(endMark)), firstFailure_(std::move(firstFailure))
{
}

PageSequence::~PageSequence()
{
    // The last page gets its end mark even when a builder returns early.
    finish();
}

bool PageSequence::next()
{
    if (stopped_) return false;
    finish();
    // finish sets stopped_ when closing the previous page failed.
    if (stopped_) return false; // the page just ended could not be written whole
    ++number_;
    const std::string name = prefix_ + std::to_string(number_);
    out_.open(dir_ / name, std::ios::trunc);
    if (!out_) {
        stopped_ = true;
        // Only a first file that cannot be created fails the build; a later one adds a note and
        // ends it.
        if (build_.pages == 0) {
            build_.failure = firstFailure_;
        } else {
            build_.notes.push_back(Format("Cannot open file %s.\n", name.c_str()));
        }
        return false;
    }
    ++build_.pages;
    return true;
}

void PageSequence::finish()
{
    if (!out_.is_open()) return;
    out_ << endMark_;
    out_.close();
    // The first failure recorded is kept; a later close error does not replace it.
    if (!out_ && !build_.failure) {
        // A page the disk cut short would print without its rows: the build fails, saying why.
        const int error = errno != 0 ? errno : EIO;
        build_.failure = CannotWriteFile(dir_ / (prefix_ + std::to_string(number_)), error);
        stopped_ = true;
    }
}

bool HeadedPages::start(std::string heading)
{
    heading_ = std::move(heading);
    if (!pages_.next()) return false;
    pages_.out() << heading_;
    // The count starts at the heading's line count. With 4 and a length of 60, each page holds 56
    // rows, and the 57th row opens the next page.
    count_ = countStart_;
    return true;
}

bool HeadedPages::row(const std::string& text)
{
    // After any failure, rows are refused and the builder stops.
    if (!pages_.good()) return false;
    if (count_ >= pageLength_) {
        if (!pages_.next()) return false;
        pages_.out() << heading_;
        count_ = countStart_;
    }
    pages_.out() << text;
    ++count_;
    return true;
}

std::string ReportHeading(const std::string& titleLine, PageVariant variant)
{
    if (variant == PageVariant::Screen) return titleLine;
    return titleLine + "---------------------------\n\n";
}

const char* ReportPagePrefix(PageVariant variant)
{
    return variant == PageVariant::Print ? "rpage" : "spage";
}

Message FirstPageFailure(PageVariant variant)
{
    return {"FILE OPEN ERROR", std::string("Cannot open ") + ReportPagePrefix(variant) + "1"};
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == '\t') {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r' && c != '\n') {
            field += c;
        }
    }
    // Empty fields between tabs are kept. A trailing tab adds no empty field, and an empty line
    // gives no fields.
    if (!field.empty()) fields.push_back(field);
    return fields;
}

std::vector<std::vector<std::string>> ReadPageTable(const std::filesystem::path& file)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // A prefix match on either end mark stops reading; lines after it are ignored.
        if (line.rfind("Dooooone", 0) == 0 || line.rfind("Dooone", 0) == 0) break;
        if (line.empty() || line[0] == '?' || line.find("-----") != std::string::npos) continue;
        rows.push_back(SplitTabs(line));
    }
    return rows;
}

} // namespace tv
