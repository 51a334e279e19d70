// The printing adapter: page order for copies and ranges, PDF output, the cancel window, failures.
#include "PdfText.h"
#include "TempDir.h"
#include "platform/MessageBox.h"
#include "platform/Printing.h"
#include "render/PagedOutput.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace tv {
namespace {

using platform::PrintChoice;
using platform::PrintStatus;
using platform::PrintTarget;

// Answers every message box and records it; clears the printing hooks afterwards.
class PrintAdapterTest : public ::testing::Test {
protected:
    // Answers every message box with Ok and records it as "caption|text", so tests can compare
    // whole lists of messages.
    void SetUp() override
    {
        platform::SetMessageHook([this](const platform::MessageRequest& r) {
            messages.push_back(r.caption + "|" + r.text);
            return platform::Answer::Ok;
        });
    }
    // Clears every hook this suite can set, so no hook outlives its test.
    void TearDown() override
    {
        platform::SetMessageHook({});
        platform::SetPrintDialogHook({});
        platform::SetPrintCancelHook({});
        platform::SetPrintPreviewHook({});
    }

    // A job of `count` pages, page i showing "Sheet i+1"; pages listed in `failing` cannot be drawn.
    platform::PrintJob Job(int count, int failing = -1)
    {
        platform::PrintJob job;
        job.documentName = "Printing Schedule";
        job.pageCount = count;
        job.drawPage = [failing](QPainter& p, int index) {
            if (index == failing) return false;
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
            p.drawText(QPointF(600, 1200), QStringLiteral("Sheet %1").arg(index + 1));
            return true;
        };
        return job;
    }

    PrintChoice Pdf(const std::filesystem::path& file)
    {
        PrintChoice c;
        c.target = PrintTarget::PdfFile;
        c.pdfFile = file;
        return c;
    }

    // For each PDF page, takes the word after "Sheet " up to a space or newline, so "Sheet 3\n"
    // gives "3". A page without that word gives "?".
    static std::vector<std::string> Sheets(const std::filesystem::path& pdf)
    {
        std::vector<std::string> sheets;
        for (const std::string& page : test::PdfPages(pdf)) {
            const auto at = page.find("Sheet ");
            sheets.push_back(at == std::string::npos ? "?" : page.substr(at + 6, page.find_first_of(" \n", at + 6) - at - 6));
        }
        return sheets;
    }

    std::vector<std::string> messages;
    test::TempDir dir;
};

// from and to count pages from 1, and 0 leaves an end open. The order uses 0-based indices. For
// example, 5 pages with from 2 and to 3 give indices 1 and 2. Uncollated copies repeat each page
// in place.
TEST(PageOrderTest, CopiesRangesAndCollation)
{
    struct Case {
        int count, from, to, copies;
        bool collate;
        std::vector<int> order;
    };
    const Case cases[] = {
        {3, 0, 0, 1, true, {0, 1, 2}},
        {3, 0, 0, 2, true, {0, 1, 2, 0, 1, 2}},
        {3, 0, 0, 2, false, {0, 0, 1, 1, 2, 2}},
        {5, 2, 3, 1, true, {1, 2}},
        {5, 4, 9, 1, true, {3, 4}},   // a range past the end stops at the last page
        {5, 0, 2, 1, true, {0, 1}},   // "to" alone starts at the first
        {0, 0, 0, 3, true, {}},
        {2, 0, 0, 0, true, {0, 1}},   // no copies asked still prints one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " pages " << c.from << "-" << c.to << " x" << c.copies);
        EXPECT_EQ(render::PageOrder(c.count, c.from, c.to, c.copies, c.collate), c.order);
    }
}

TEST_F(PrintAdapterTest, PdfHoldsTheChosenPagesInOrder)
{
    // Pages 2 to 3, two copies, uncollated: the PDF must read 2, 2, 3, 3.
    PrintChoice choice = Pdf(dir.path() / "out.pdf");
    choice.copies = 2;
    choice.collate = false;
    choice.fromPage = 2;
    choice.toPage = 3;
    platform::SetPrintDialogHook([&](const platform::PrintJob& job) {
        EXPECT_EQ(job.documentName, "Printing Schedule");
        return std::optional<PrintChoice>(choice);
    });
    const auto outcome = platform::PrintPages(nullptr, Job(4));
    EXPECT_EQ(outcome.status, PrintStatus::Printed);
    // pagesDrawn counts every sheet drawn, copies included: 2 pages times 2 copies is 4.
    EXPECT_EQ(outcome.pagesDrawn, 4);
    EXPECT_EQ(Sheets(dir.path() / "out.pdf"), (std::vector<std::string>{"2", "2", "3", "3"}));
    EXPECT_TRUE(messages.empty());
    // Only the finished file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(PrintAdapterTest, FailuresSayWhyAndLeaveNoFile)
{
    const std::filesystem::path pdf = dir.path() / "out.pdf";
    {
        SCOPED_TRACE("cancel after page 2 of 5");
        std::vector<int> asked;
        // Called after each page with the count drawn so far. It returns true at 2, and asked
        // being {1, 2} shows nothing is drawn or asked after that.
        platform::SetPrintCancelHook([&](int drawn) {
            asked.push_back(drawn);
            return drawn == 2;
        });
        const auto outcome = platform::PrintPagesAs(nullptr, Job(5), Pdf(pdf));
        EXPECT_EQ(outcome.status, PrintStatus::StoppedByUser);
        EXPECT_EQ(outcome.pagesDrawn, 2);
        EXPECT_EQ(asked, (std::vector<int>{1, 2}));
        // A stop by the user still reports the generic print error.
        EXPECT_EQ(messages, (std::vector<std::string>{"Print Error|Cannot print page!"}));
        platform::SetPrintCancelHook({});
    }
    {
        SCOPED_TRACE("a page that cannot be drawn");
        messages.clear();
        platform::PrintJob job = Job(5, 2);
        // The job's own failure note comes first, then the generic error.
        job.pageFailureNote = Message{"Print Schedule", "Cannot Print Title Page"};
        const auto outcome = platform::PrintPagesAs(nullptr, job, Pdf(pdf));
        EXPECT_EQ(outcome.status, PrintStatus::PageFailed);
        EXPECT_EQ(messages, (std::vector<std::string>{"Print Schedule|Cannot Print Title Page",
                                                      "Print Error|Cannot print page!"}));
    }
    // Neither failure may leave a partial PDF behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    {
        SCOPED_TRACE("a PDF in a folder that does not exist");
        messages.clear();
        const auto bad = dir.path() / "missing" / "out.pdf";
        const auto outcome = platform::PrintPagesAs(nullptr, Job(2), Pdf(bad));
        EXPECT_EQ(outcome.status, PrintStatus::FileFailed);
        // The message ends with the system's reason for the failed write.
        EXPECT_EQ(messages, (std::vector<std::string>{"FILE ERROR|Cannot write " + bad.string() + ": No such file or directory"}));
    }
    {
        SCOPED_TRACE("a printer that does not exist");
        messages.clear();
        PrintChoice choice;
        choice.printerName = "no-such-printer-here";
        // Only a printer name is set, and that printer does not exist.
        const auto outcome = platform::PrintPagesAs(nullptr, Job(2), choice);
        EXPECT_EQ(outcome.status, PrintStatus::InvalidPrinter);
        EXPECT_EQ(messages, (std::vector<std::string>{"Print Error|Invalid Printer"}));
    }
    {
        SCOPED_TRACE("print dialog cancelled");
        messages.clear();
        // An empty optional means the dialog was cancelled. Nothing is printed and no message
        // appears.
        platform::SetPrintDialogHook([](const platform::PrintJob&) { return std::optional<PrintChoice>(); });
        EXPECT_EQ(platform::PrintPages(nullptr, Job(2)).status, PrintStatus::DialogCancelled);
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PrintAdapterTest, WritingAPdfReplacesAnOldFileOnlyWhenComplete)
{
    const std::filesystem::path pdf = dir.path() / "out.pdf";
    // Seeds an old file that a failed write must leave as it was.
    dir.write("out.pdf", "old");
    auto failing = Job(3, 1);
    // Page index 1 cannot draw, so the write returns the CannotPrintPage message and leaves "old"
    // in place. A full write returns nullopt and replaces the file, with no other file left in the
    // folder.
    EXPECT_EQ(render::WritePdfPages(pdf, "t", {}, 3, failing.drawPage), render::CannotPrintPage());
    EXPECT_EQ(dir.read("out.pdf"), "old");
    EXPECT_EQ(render::WritePdfPages(pdf, "t", {}, 3, Job(3).drawPage), std::nullopt);
    EXPECT_EQ(Sheets(pdf), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
} // namespace tv
