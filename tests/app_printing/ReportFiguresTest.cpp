// How the REPORTS window and its printout write their figures: in the money form of the results,
// whole however large, under headings that are not clipped.
#include "PdfText.h"
#include "app/CommandIds.h"
#include "app/ShellFixture.h"
#include "app/printing/ReportsDialog.h"
#include "platform/Printing.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <iterator>
// GCC 12 with the sanitizers warns about std::function temporaries inside <regex> itself.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include <unistd.h>

namespace tv {
namespace {

class ReportFigures : public test::ShellFixture {
protected:
    void TearDown() override
    {
        platform::SetPrintDialogHook({});
        ShellFixture::TearDown();
    }

    app::ReportsDialog* Report(int command)
    {
        const std::vector<QAction*> items = window->actionsFor(command);
        if (items.size() != 1u) return nullptr;
        items.front()->trigger();
        return window->findChild<app::ReportsDialog*>();
    }
};

// True for "$1,234.56" and "$-1,234.56": a dollar sign, groups of three digits, two decimals.
bool MoneyForm(const std::string& s)
{
    if (s.size() < 5 || s[0] != '$') return false;
    std::size_t i = s[1] == '-' ? 2 : 1;
    const std::size_t point = s.size() - 3;
    if (s[point] != '.' || !std::isdigit(static_cast<unsigned char>(s[point + 1])) ||
        !std::isdigit(static_cast<unsigned char>(s[point + 2])))
        return false;
    const std::string whole = s.substr(i, point - i);
    for (std::size_t k = 0; k < whole.size(); ++k) {
        const std::size_t fromRight = whole.size() - k;
        if (fromRight % 4 == 0 ? whole[k] != ',' : !std::isdigit(static_cast<unsigned char>(whole[k]))) return false;
    }
    return !whole.empty() && whole[0] != ',';
}

TEST_F(ReportFigures, EveryFigureIsWholeInTheMoneyFormUnderAWholeHeading)
{
    // The maximal plan's net worth passes a billion dollars late in life.
    Start({QString::fromStdString(Example("maximal").string())});
    app::ReportsDialog* report = Report(app::cmd::ReportNetWorth);
    ASSERT_NE(report, nullptr);
    const QTableView* table = report->table();
    const auto* model = report->model();
    ASSERT_GT(model->rowCount(), 90);
    const QFontMetrics fm = table->fontMetrics();
    std::size_t longest = 0;
    for (int c = 1; c < model->columnCount(); ++c) {
        SCOPED_TRACE(c);
        // The heading fits its column.
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(table->horizontalHeader()->sectionSize(c), fm.horizontalAdvance(heading));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString shown = model->index(r, c).data().toString();
            if (shown.isEmpty()) continue;
            ASSERT_TRUE(MoneyForm(shown.toStdString())) << r << ": " << shown.toStdString();
            longest = std::max<std::size_t>(longest, static_cast<std::size_t>(shown.size()));
            // Never cut short: the column holds the whole figure.
            EXPECT_GE(table->columnWidth(c), fm.horizontalAdvance(shown)) << shown.toStdString();
        }
    }
    EXPECT_GE(longest, std::string("$1,000,000,000.00").size());
    // Ages stay ages.
    EXPECT_EQ(model->index(1, 0).data().toString().toStdString(), "21.0");
    report->close();
}

TEST_F(ReportFigures, PrintedReportUsesTheMoneyForm)
{
    Start({QString::fromStdString(Example("couple").string())});
    const std::filesystem::path pdf =
            std::filesystem::temp_directory_path() / ("tv_figures_" + std::to_string(::getpid()) + ".pdf");
    platform::SetPrintDialogHook([&](const platform::PrintJob&) {
        platform::PrintChoice c;
        c.target = platform::PrintTarget::PdfFile;
        c.pdfFile = pdf;
        return std::optional<platform::PrintChoice>(c);
    });
    app::ReportsDialog* report = Report(app::cmd::ReportIncoming);
    ASSERT_NE(report, nullptr);
    report->printButton()->click();
    const auto pages = test::PdfPages(pdf);
    std::filesystem::remove(pdf);
    ASSERT_FALSE(pages.empty());
    // Figures in money form, and none left plain ("53040.00" where a person reads "$53,040.00").
    const std::regex money(R"(\$-?[0-9]{1,3}(,[0-9]{3})*\.[0-9]{2})");
    const std::regex plain(R"((^|[^$,0-9])-?[0-9]{4,}\.[0-9]{2})");
    EXPECT_GE(std::distance(std::sregex_iterator(pages[0].begin(), pages[0].end(), money), std::sregex_iterator()), 36 * 2);
    EXPECT_FALSE(std::regex_search(pages[0], plain)) << pages[0];
    report->close();
}

} // namespace
} // namespace tv
