// The calculators as the program opens them: from the menu and the toolbar, one at a time, the
// effective rate handed to its receivers, the trade-off and refinance graphs, the refinance event
// and the mortgage schedule window.
#include "CalculatorSupport.h"

#include "TempDir.h"
#include "app/CommandIds.h"
#include "app/accounts/AccountDialog.h"
#include "app/calculators/CalculatorWindows.h"
#include "app/calculators/MortgageScheduleWindow.h"
#include "app/calculators/PlotWindow.h"
#include "app/calculators/RateDialogs.h"
#include "app/calculators/RefinanceDialog.h"
#include "app/calculators/TradeOffDialog.h"
#include "app/editing/EventDialogs.h"
#include "app/events/EventListPage.h"
#include "calculators/TradeOff.h"
#include "model/PlanCodec.h"
#include "platform/Printing.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QCheckBox>
#include <QTableView>
#include <QTableWidget>

#include <cmath>
#include <cstring>


namespace tv::test {
namespace {

// Opens the couple example before each case, so the calculators work against a loaded plan.
class CalculatorFlows : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start({QString::fromStdString(Example("couple").string())});
    }
    void TearDown() override
    {
        // The print hook is reset because one case installs a hook that captures its local
        // variables by reference, and that hook must not outlive the case.
        platform::SetPrintDialogHook({});
        ShellFixture::TearDown();
    }
};

TEST_F(CalculatorFlows, EveryCalculatorOpensFromTheMenuAndTheToolbar)
{
    // Each calculator command is paired with the object name its dialog must carry.
    const struct {
        int id;
        const char* dialog;
    } cases[] = {{app::cmd::MortgageCalculator, "mortgagecalc"}, {app::cmd::RefinanceAnalysis, "refinance"},
                 {app::cmd::AcceleratedMortgage, "accelerated"}, {app::cmd::InflationCalculator, "inflation"},
                 {app::cmd::TaxInflationInvestment, "taxinflation"}, {app::cmd::TradeOff, "tradeoff"},
                 {app::cmd::EffectiveRate, "effectiverate"}};
    for (const auto& c : cases) {
        const std::vector<QAction*> actions = window->actionsFor(c.id);
        ASSERT_EQ(actions.size(), 2u) << c.id; // the menu item and the toolbar button
        for (QAction* action : actions) {
            SCOPED_TRACE(std::to_string(c.id) + " " + action->text().toStdString());
            ASSERT_TRUE(action->isEnabled());
            QString opened;
            // trigger() runs the dialog modally, so the callback has set opened by the time
            // trigger() returns.
            OnNextModal([&](QDialog* dialog) { opened = dialog->objectName(); });
            action->trigger();
            EXPECT_EQ(opened, QString::fromLatin1(c.dialog));
        }
    }
}

TEST_F(CalculatorFlows, ACalculatorOpensOnlyOnce)
{
    int seen = 0;
    // Inside the callback the inflation dialog is modal, so the two dispatches below run while it
    // is open.
    OnNextModal([&](QDialog* dialog) {
        // The same command, and another tool's, while it is open only bring it to the top.
        window->DispatchCommand(app::cmd::InflationCalculator);
        window->DispatchCommand(app::cmd::TradeOff);
        // Counting instances shows that the second dispatch of the same command made no second
        // dialog.
        seen = static_cast<int>(window->findChildren<app::InflationDialog*>().size());
        EXPECT_TRUE(window->findChildren<app::TradeOffDialog*>().isEmpty());
        dialog->accept();
    });
    window->DispatchCommand(app::cmd::InflationCalculator);
    EXPECT_EQ(seen, 1);
    // Once accepted, no InflationDialog child of the window remains.
    EXPECT_TRUE(window->findChildren<app::InflationDialog*>().isEmpty());
}

TEST_F(CalculatorFlows, TheEffectiveRateGoesToItsReceivers)
{
    // The account dialog's rate field.
    ASSERT_TRUE(static_cast<bool>(app::AccountDialog::rateCalculator()));
    // Opened to edit account 0 of the loaded plan.
    app::AccountDialog account(state->scenario, app::AccountDialogMode::Edit, 0, window.get());
    account.show();
    OnNextModal([](QDialog* calculator) {
        EXPECT_EQ(calculator->objectName(), "effectiverate");
        Type(calculator, "nominal", "12");
        calculator->findChild<QRadioButton*>("monthly")->click();
        Press(calculator, "use");
    });
    // The account's Calculate button opens the effective-rate calculator. Use writes its result,
    // 1.01^12 - 1 = 12.6825 %, into the rate field.
    Press(&account, "calculate");
    EXPECT_EQ(FieldOf(&account, "rate")->text(), "12.6825");
    account.reject();

    // The rate of return of the investment analysis.
    app::InvestmentDialog investment(*state, window.get());
    investment.show();
    OnNextModal([](QDialog* calculator) {
        Type(calculator, "nominal", "6");
        calculator->findChild<QRadioButton*>("quarterly")->click();
        Press(calculator, "use");
    });
    Press(&investment, "effectiveRateButton");
    // 1.015^4 - 1 in single precision is 6.13634...% (6.13636 in double precision).
    EXPECT_EQ(FieldOf(&investment, "rateOfReturn")->text(), "6.1363");
    // Closed without "Use" the field keeps its text.
    OnNextModal([](QDialog* calculator) { Press(calculator, "ok"); });
    Press(&investment, "effectiveRateButton");
    // Unchanged: OK without Use sends nothing back.
    EXPECT_EQ(FieldOf(&investment, "rateOfReturn")->text(), "6.1363");
    investment.reject();
}

TEST_F(CalculatorFlows, TradeOffGraphIsRefusedOutsideThreeToAHundredPeriods)
{
    app::TradeOffDialog dialog(*state, window.get());
    dialog.show();
    // Option 1 costs 1000 up front and earns 150 each period, while option 2 costs 10 each period.
    Type(&dialog, "fixedCost1", "1000");
    Type(&dialog, "incomePerPeriod1", "150");
    Type(&dialog, "costPerPeriod2", "10");
    // Each case is refused on Graph with one message, the focus on periods, and no plot window.
    const struct {
        const char* periods;
        const char* message;
    } cases[] = {{"2", "FILE ERROR: Not enough periods.\nPlease try again."},
                 {"101", "PERIODS ERROR: The number of periods must be between 0 and 100."},
                 {"1e39", "PERIODS ERROR: The number of periods must be between 0 and 100."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.periods);
        // The same dialog is reused, and each case overwrites the periods text.
        Type(&dialog, "periods", QString::fromLatin1(c.periods));
        Press(&dialog, "graph");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption + ": " + messages[0].text, c.message);
        messages.clear();
        EXPECT_EQ(FocusOf(&dialog), "periods");
        EXPECT_TRUE(dialog.findChildren<app::PlotWindow*>().isEmpty());
    }
    // Two periods still calculate: -1000 + 2 x 150 and -2 x 10.
    Type(&dialog, "periods", "2");
    Press(&dialog, "calculate");
    EXPECT_EQ(Shown(&dialog, "result1"), "$-700.00");
    EXPECT_EQ(Shown(&dialog, "result2"), "$-20.00");
    EXPECT_EQ(Shown(&dialog, "difference1"), "$-680.00"); // option 1 less option 2: -700 - (-20)

    // Ten periods lie inside the accepted range, so the graph opens.
    Type(&dialog, "periods", "10");
    Press(&dialog, "graph");
    EXPECT_TRUE(messages.empty());
    const auto windows = dialog.findChildren<app::PlotWindow*>();
    ASSERT_EQ(windows.size(), 1);
    const PlotData& data = windows[0]->view()->data();
    ASSERT_EQ(data.curves.size(), 3u);
    EXPECT_EQ(data.curves[0].name, "Option 1");
    ASSERT_EQ(data.x.size(), 12u); // periods 0 .. 11
    // Period 0 holds only the fixed cost. Period 10 adds ten incomes: -1000 + 10 x 150 = 500,
    // while option 2 stands at -10 x 10 = -100.
    EXPECT_FLOAT_EQ(data.curves[0].values[0], -1000.0f);
    EXPECT_FLOAT_EQ(data.curves[0].values[10], 500.0f);
    EXPECT_FLOAT_EQ(data.curves[1].values[10], -100.0f);

    // Saved as PNG and as PDF.
    const auto png = dir / "trade.png";
    const auto pdf = dir / "trade.pdf";
    // One window saves to both files. The checks below find the PNG signature, whose bytes 1 to 3
    // read PNG, and the PDF header.
    EXPECT_TRUE(windows[0]->saveTo(png));
    EXPECT_TRUE(windows[0]->saveTo(pdf));
    EXPECT_EQ(TempDir::ReadFile(png).substr(1, 3), "PNG");
    EXPECT_EQ(TempDir::ReadFile(pdf).substr(0, 5), "%PDF-");
    windows[0]->close();

    // OK keeps the settings in "tradeinf.dat" for the next run.
    Press(&dialog, "ok");
    // The file is read back from the temporary folder; the first option's fixed cost and the
    // period count are what was typed last.
    EXPECT_FLOAT_EQ(ReadTradeOffData(dir).fixedCost[0], 1000.0f);
    EXPECT_FLOAT_EQ(ReadTradeOffData(dir).periods, 10.0f);
}

// 100000 at 8 % for 30 years from 40, refinanced at 45 at 5 % for 25 years with 3000 of closing
// costs kept apart, tax 25 %, savings 5 %: payments 733.76 and 555.77, break-even after 16 months
// (worked out month by month in single precision by a separate script).
void TypeLowerRate(QWidget* dialog)
{
    for (auto [field, text] : std::vector<std::pair<const char*, const char*>>{
             {"startAge", "40"}, {"amount", "100000"}, {"rate", "8"}, {"years", "30"},
             {"refinanceAge", "45"}, {"cashOut", "0"}, {"newRate", "5"}, {"newYears", "25"},
             {"closingCosts", "3000"}, {"points", "0"}, {"taxRate", "25"}, {"savingsRate", "5"}})
        Type(dialog, field, QString::fromLatin1(text));
}

TEST_F(CalculatorFlows, RefinanceAnalysisDetailsAndGraph)
{
    // Opened without a mortgage event, so every field comes from TypeLowerRate.
    app::RefinanceDialog dialog(*state, nullptr, -1, window.get());
    dialog.show();
    TypeLowerRate(&dialog);
    Press(&dialog, "doAnalysis");
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(Shown(&dialog, "refinancedAmount"), "95069.86"); // the exact balance at 45, rounded
    // The same balance appears twice: plain in the field the analysis fills, and as money among
    // the results.
    EXPECT_EQ(Shown(&dialog, "resultAmount"), "$95,069.86");
    EXPECT_EQ(Shown(&dialog, "paymentExisting"), "$733.76");
    EXPECT_EQ(Shown(&dialog, "paymentRefinanced"), "$555.77");
    // Closing costs of 3000 plus points of 0 % give the total costs.
    EXPECT_EQ(Shown(&dialog, "totalCosts"), "$3,000.00");
    EXPECT_EQ(Shown(&dialog, "monthsToBreakEven"), "16");

    // Details: the age column and nine values; a start pair, then a pair for every year 46..70.
    int rows = 0, columns = 0;
    QString firstHeader, lastHeader, label;
    PlotData graph;
    // The details window is modal, so everything about it is read inside the callback and checked
    // after showDetails returns.
    OnNextModal([&](QDialog* details) {
        EXPECT_EQ(details->objectName(), "raschedule");
        EXPECT_EQ(details->windowTitle(), "Refinance Analysis");
        auto* table = details->findChild<QTableView*>("details");
        rows = table->model()->rowCount();
        columns = table->model()->columnCount();
        firstHeader = table->model()->headerData(1, Qt::Horizontal).toString();
        lastHeader = table->model()->headerData(9, Qt::Horizontal).toString();
        // Row 3 is the second row of the pair for age 46, the first pair after the two start rows,
        // and it carries the R mark.
        label = table->model()->index(3, 0).data().toString();
        // Its Graph button shows the graph too, in a window of its own in front of the details.
        Press(details, "graph");
        const auto windows = details->findChildren<app::PlotWindow*>();
        ASSERT_EQ(windows.size(), 1);
        graph = windows[0]->view()->data();
        Press(details, "ok");
    });
    Press(&dialog, "showDetails");
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(rows, 2 + 2 * 25);
    EXPECT_EQ(firstHeader, "Net Worth");
    EXPECT_EQ(lastHeader, "-Tax on Interest");
    EXPECT_EQ(label, " 46 R");
    const PlotData& data = graph;
    // The graph spans the new mortgage's 25 years: 25 x 12 = 300 months.
    EXPECT_FLOAT_EQ(data.xLength, 300.0f);
    ASSERT_EQ(data.curves.size(), 2u);
    EXPECT_EQ(data.curves[1].name, "Refinanced Mortgage");
    EXPECT_EQ(data.x.size(), 76u); // the start and every fourth of 300 months
    // The first curve starts at the 3000 of closing costs.
    EXPECT_FLOAT_EQ(data.curves[0].values[0], 3000.0f);

    // A check's message puts the focus on its field.
    Type(&dialog, "refinanceAge", "39");
    Press(&dialog, "doAnalysis");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption + ": " + messages[0].text, "Age Error!: The age at refinancing must not be below the start age of the mortgage.");
    EXPECT_EQ(FocusOf(&dialog), "refinanceAge");
    messages.clear();
    // The age is put back, so the next press gets as far as the points check.
    Type(&dialog, "refinanceAge", "45");
    // Text that is no number is refused by the points check.
    Type(&dialog, "points", "abc");
    Press(&dialog, "doAnalysis");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Mortgage points Error!");
    EXPECT_EQ(FocusOf(&dialog), "points");
}

TEST_F(CalculatorFlows, UnwritableRefFileGivesItsMessageAndNoGraph)
{
    app::RefinanceDialog dialog(*state, nullptr, -1, window.get());
    dialog.show();
    TypeLowerRate(&dialog);
    // A folder in the way of the file cannot be opened for writing, even by root.
    std::filesystem::create_directory(state->RunFile("ref.tmp"));
    Press(&dialog, "graph");
    ASSERT_EQ(messages.size(), 1u);
    // The message names the file, and no graph window opens.
    EXPECT_EQ(messages[0].caption + ": " + messages[0].text, "FILE ERROR: Cannot open ref.tmp for writing!");
    EXPECT_TRUE(dialog.findChildren<app::PlotWindow*>().isEmpty());

    app::TradeOffDialog trade(*state, window.get());
    trade.show();
    Type(&trade, "periods", "10");
    // The trade-off dialog gets the same treatment for its own run file; only the text of its
    // message is compared.
    std::filesystem::create_directory(state->RunFile("trade.tmp"));
    // Cleared so the check below counts only the trade-off's message.
    messages.clear();
    Press(&trade, "graph");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cannot open trad.tmp for writing!");
    EXPECT_TRUE(trade.findChildren<app::PlotWindow*>().isEmpty());
}

TEST_F(CalculatorFlows, CreateThisRefinanceEventFromTheMortgageBeingEdited)
{
    Scenario& s = state->scenario;
    const int count = s.eventCount;
    // There must be room for the refinance event after the mortgage.
    ASSERT_LT(count, MaxEvents);
    plan::Event edited;
    edited.startAge = 40;
    edited.endAge = 70;
    plan::Mortgage m;
    m.price = 100000;
    m.ratePercent = 8;
    m.years = 30;
    edited.detail = m;
    // The mortgage is edited in place at the end of the table, the count standing at its index.
    s.events[static_cast<std::size_t>(count)] = plan::EncodeEvent(edited);
    // With EditingEvent set, the saved count includes the mortgage in slot count, so the refinance
    // event lands right after it.
    state->EditingEvent = true;
    state->SavedEventCount = count + 1;

    std::optional<int> created;
    OnNextModal([&](QDialog* dialog) {
        EXPECT_EQ(Shown(dialog, "startAge"), "40.00");
        EXPECT_EQ(Shown(dialog, "amount"), "100000.00");
        EXPECT_EQ(Shown(dialog, "paymentExisting"), "$733.76");
        TypeLowerRate(dialog);
        // 51 is refused by the new-years check, which keeps the dialog open with the focus on that
        // field; 25 then passes.
        Type(dialog, "newYears", "51");
        Press(dialog, "createEvent");
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(FocusOf(dialog), "newYears");
        messages.clear();
        Type(dialog, "newYears", "25");
        Press(dialog, "createEvent");
    });
    // Returns the index of the created event in an optional, after the callback above has run the
    // dialog.
    created = app::OpenRefinanceAnalysis(window.get(), *state, edited, count);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(*created, count + 1);
    // The saved count grows by one, from count + 1 to count + 2.
    EXPECT_EQ(state->SavedEventCount, count + 2);
    // The old mortgage is sold at the refinancing, in the dialog's copy and in the table.
    EXPECT_FLOAT_EQ(std::get<plan::Mortgage>(edited.detail).saleAge, 45.0f);
    const plan::Event old = plan::DecodeEvent(s.events[static_cast<std::size_t>(count)]);
    ASSERT_TRUE(std::holds_alternative<plan::Mortgage>(old.detail));
    EXPECT_FLOAT_EQ(std::get<plan::Mortgage>(old.detail).saleAge, 45.0f);
    const plan::Event refinanced = plan::DecodeEvent(s.events[static_cast<std::size_t>(*created)]);
    ASSERT_TRUE(std::holds_alternative<plan::Mortgage>(refinanced.detail));
    const plan::Mortgage& r = std::get<plan::Mortgage>(refinanced.detail);
    EXPECT_FLOAT_EQ(refinanced.startAge, 45.0f);
    EXPECT_FLOAT_EQ(r.ratePercent, 5.0f);
    EXPECT_EQ(r.years, 25);
    // The new mortgage has its own payment of 555.77, and its sale age is 120.
    EXPECT_FLOAT_EQ(r.saleAge, 120.0f);
    EXPECT_NEAR(r.monthlyPayment, 555.77f, 0.01f);
    // Creating the event marks the scenario modified and the results stale.
    EXPECT_TRUE(state->ScenarioModified());
    EXPECT_TRUE(state->ResultsStale());

    // Opened from the menu the button only closes.
    const int before = state->SavedEventCount;
    // Opened from the menu there is no edited mortgage, so the same button adds nothing.
    OnNextModal([](QDialog* dialog) { Press(dialog, "createEvent"); });
    window->DispatchCommand(app::cmd::RefinanceAnalysis);
    EXPECT_EQ(state->SavedEventCount, before);
}

TEST_F(CalculatorFlows, MortgageScheduleWindowAndPrint)
{
    plan::Event mortgage;
    mortgage.startAge = 40;
    plan::Mortgage m;
    m.price = 100000;
    m.ratePercent = 6;
    m.years = 30;
    m.appreciationPercent = 3;
    mortgage.detail = m;
    // The hook answers every print request with a PDF target, so printing writes schedule.pdf
    // without showing a print dialog.
    std::optional<platform::PrintChoice> choice = platform::PrintChoice{};
    choice->target = platform::PrintTarget::PdfFile;
    choice->pdfFile = dir / "schedule.pdf";
    platform::SetPrintDialogHook([&](const platform::PrintJob&) { return choice; });
    int rows = 0, columns = 0;
    QString firstAge, lastAge, lastLiability, value41;
    int monthlyRows = 0, yearlyAgain = 0;
    bool figuresFit = true;
    QString monthlyHeading, lastMonthLiability, firstMonthInterest;
    // The schedule window is modal. Its table is read inside the callback: first by years, then by
    // months, then by years again.
    OnNextModal([&](QDialog* schedule) {
        EXPECT_EQ(schedule->objectName(), "moschedule");
        EXPECT_EQ(schedule->windowTitle(), "Mortgage Schedule");
        const QAbstractItemModel* model = schedule->findChild<QTableView*>("schedule")->model();
        rows = model->rowCount();
        columns = model->columnCount();
        firstAge = model->index(0, 0).data().toString();
        lastAge = model->index(rows - 1, 0).data().toString();
        // Column 9 of the yearly view holds the amount still owed, which is zero at the last age.
        lastLiability = model->index(rows - 1, 9).data().toString();
        // Row 1 is age 41, where the 3 % appreciation gives 100000 x 1.03 = 103000 in column 8.
        value41 = model->index(1, 8).data().toString();
        // Payment by payment: 360 of them, the last leaving nothing owed; every figure whole.
        auto* monthly = schedule->findChild<QCheckBox*>("monthly");
        ASSERT_NE(monthly, nullptr);
        monthly->click();
        monthlyRows = model->rowCount();
        monthlyHeading = model->headerData(0, Qt::Horizontal).toString();
        // In the monthly view the amount owed is read from column 10, one to the right of the
        // yearly column.
        lastMonthLiability = model->index(monthlyRows - 1, 10).data().toString();
        firstMonthInterest = model->index(0, 3).data().toString();
        const auto* table = schedule->findChild<QTableView*>("schedule");
        // Every column must be at least as wide as the text of the last monthly row, measured with
        // the table's font.
        for (int c = 0; c < model->columnCount(); ++c)
            figuresFit = figuresFit &&
                         table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(model->index(monthlyRows - 1, c).data().toString());
        monthly->click(); // back to the years
        yearlyAgain = model->rowCount();
        // Print goes through the hook set above; OK then closes the window.
        Press(schedule, "print");
        Press(schedule, "ok");
    });
    app::ShowMortgageSchedule(window.get(), *state, mortgage);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(rows, 31); // age 40 with zeros, then 41 .. 70
    EXPECT_EQ(firstAge, "40");
    EXPECT_EQ(lastAge, "70");
    EXPECT_EQ(lastLiability, "$0.00");
    EXPECT_EQ(value41, "$103,000.00");
    // 30 years x 12 payments.
    EXPECT_EQ(monthlyRows, 360);
    EXPECT_EQ(monthlyHeading, "Month");
    EXPECT_EQ(lastMonthLiability, "$0.00");
    EXPECT_EQ(firstMonthInterest, "$500.00"); // 100,000 x 6 % / 12
    EXPECT_TRUE(figuresFit);
    EXPECT_EQ(yearlyAgain, 31);
    EXPECT_TRUE(messages.empty());
    // The print pass leaves its run file, which must contain the marker searched for here.
    EXPECT_NE(TempDir::ReadFile(state->RunFile("psched.tmp")).find("Dooone"), std::string::npos);
    EXPECT_EQ(TempDir::ReadFile(dir / "schedule.pdf").substr(0, 5), "%PDF-");
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// Opens the couple example before each case, like CalculatorFlows, but without resetting a print
// hook.
class MortgageDialogLinks : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start({QString::fromStdString(Example("couple").string())});
    }
};

TEST_F(MortgageDialogLinks, RefinancingAMortgageOfThePlanAddsTheEventAndReopensOnIt)
{
    Scenario& s = state->scenario;
    const int index = s.eventCount;
    ScenarioEvent m{};
    m.kind = EventMortgage;
    // The start age is cut to a whole number, so the refinance age five years later is whole as
    // well.
    m.startAge = std::trunc(s.initial.startAge);
    m.endAge = m.startAge + 30;
    m.amount = 100000;
    m.rate = 8;
    m.years = 30;
    // The mortgage is tied to the plan's first account.
    m.account = s.account(0).id;
    std::strcpy(m.description, "Home");
    // The event is written straight into the table and the count raised, without marking the
    // scenario edited.
    s.events[static_cast<std::size_t>(index)] = m;
    s.eventCount = index + 1;
    const int refinanceAge = static_cast<int>(m.startAge) + 5;

    QString reopened;
    // Two nested modals: the mortgage dialog, and inside it the refinance dialog opened by its
    // Refinance button.
    OnNextModal([&](QDialog* mortgage) {
        EXPECT_EQ(mortgage->objectName(), "mortgage");
        OnNextModal([&](QDialog* refinance) {
            EXPECT_EQ(refinance->objectName(), "refinance");
            Type(refinance, "refinanceAge", QString::number(refinanceAge));
            for (auto [field, text] : std::vector<std::pair<const char*, const char*>>{
                     {"newRate", "5"}, {"newYears", "25"}, {"closingCosts", "3000"}, {"points", "0"},
                     {"cashOut", "0"}, {"taxRate", "25"}, {"savingsRate", "5"}})
                Type(refinance, field, QString::fromLatin1(text));
            // The loan's own figures are not typed, so the analysis must take them from the
            // mortgage being refinanced.
            Press(refinance, "createEvent");
        });
        Press(mortgage, "refinance");
    });
    EXPECT_FALSE(app::EditEventAt(window.get(), *state, index)); // closed as cancelled
    // Any message shown along the way is reported as a failure with its caption and text.
    for (const auto& said : messages) ADD_FAILURE() << said.caption << ": " << said.text;
    ASSERT_EQ(s.eventCount, index + 2);
    // The old mortgage's applyRate field must now hold the age at refinancing.
    EXPECT_FLOAT_EQ(s.events[static_cast<std::size_t>(index)].applyRate, static_cast<float>(refinanceAge));
    const ScenarioEvent& added = s.events[static_cast<std::size_t>(index + 1)];
    EXPECT_EQ(added.kind, EventMortgage);
    EXPECT_FLOAT_EQ(added.startAge, static_cast<float>(refinanceAge));
    // The mortgage dialog opens again, on the refinanced mortgage.
    OnNextModal([&](QDialog* again) { reopened = again->objectName() + " " + Shown(again, "rate"); });
    // The mortgage dialog opens again only once queued events run, so the event loop is run twice
    // before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The first ten characters hold the object name and the start of the rate, which must begin
    // with 5.
    EXPECT_EQ(reopened.left(10), "mortgage 5");
}


TEST_F(MortgageDialogLinks, RefinancingFromTheScenarioFolderReopensOnTheRefinancedMortgage)
{
    // The mortgage is opened from its row in the Scenario folder, which is rebuilt while the
    // refinance event is created: the dialog that opens next is that event's, wherever the
    // list puts it.
    Scenario& s = state->scenario;
    ScenarioEvent m{};
    m.kind = EventMortgage;
    m.startAge = std::trunc(s.initial.startAge);
    m.endAge = m.startAge + 30;
    m.amount = 100000;
    m.rate = 8;
    m.years = 30;
    m.account = s.account(0).id;
    std::strcpy(m.description, "Home");
    s.events[static_cast<std::size_t>(s.eventCount)] = m;
    ++s.eventCount;
    state->MarkEdited("Add Mortgage");
    const int count = s.eventCount;
    // Switching to the Scenario folder and running the event loop lets its page be built before it
    // is searched.
    window->folderControl()->setCurrentIndex(app::ScenarioFolder);
    QCoreApplication::processEvents();
    app::EventListPage* page = window->findChild<app::EventListPage*>();
    ASSERT_NE(page, nullptr);
    int row = -1;
    // The first row whose text mentions Home is taken as the mortgage; it must not be row 0.
    for (std::size_t i = 0; i < page->rows().size(); ++i)
        if (page->rows()[i].text.find("Home") != std::string::npos && row < 0) row = static_cast<int>(i);
    ASSERT_GT(row, 0);

    QString reopened;
    OnNextModal([&](QDialog* mortgage) {
        EXPECT_EQ(mortgage->objectName(), "mortgage");
        OnNextModal([&](QDialog* refinance) {
            Type(refinance, "refinanceAge", QString::number(static_cast<int>(m.startAge) + 5));
            for (auto [field, text] : std::vector<std::pair<const char*, const char*>>{
                     {"newRate", "5"}, {"newYears", "25"}, {"closingCosts", "3000"}, {"points", "0"},
                     {"cashOut", "0"}, {"taxRate", "25"}, {"savingsRate", "5"}})
                Type(refinance, field, QString::fromLatin1(text));
            Press(refinance, "createEvent");
        });
        Press(mortgage, "refinance");
    });
    // Emitting the table's double-click signal opens the mortgage dialog, just as a double-click
    // on that row does.
    Q_EMIT page->list()->cellDoubleClicked(row, 1);
    // The dialog that opens once the mortgage dialog has closed.
    OnNextModal([&](QDialog* again) { reopened = again->objectName() + " " + Shown(again, "rate"); });
    // Three passes of the event loop give the first dialog time to close and the next one to open.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    for (const auto& said : messages) ADD_FAILURE() << said.caption << ": " << said.text;
    // Exactly one event is added, the refinance, because the original mortgage was already
    // counted.
    ASSERT_EQ(state->scenario.eventCount, count + 1);
    EXPECT_EQ(reopened.left(10), "mortgage 5");
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// The mortgage calculator shows its payment as money; "Use this mortgage in plan" carries the
// figures, payment included, into the mortgage dialog and the plan.
TEST_F(CalculatorFlows, MortgagePaymentShownAsMoneyGoesIntoThePlan)
{
    Scenario& s = state->scenario;
    const int count = s.eventCount;
    QString inMortgage;
    // Nested modals: the calculator, then the mortgage dialog opened by Use this mortgage in plan.
    OnNextModal([&](QDialog* calc) {
        Type(calc, "amount", "100000");
        Type(calc, "downPayment", "20000");
        Type(calc, "rate", "6");
        Type(calc, "years", "15");
        Press(calc, "calculate");
        EXPECT_EQ(Shown(calc, "payment"), "$675.09"); // 80,000 at 6 % for 15 years
        OnNextModal([&](QDialog* mortgage) {
            inMortgage = Shown(mortgage, "payment");
            Type(mortgage, "description", "Cabin");
            Type(mortgage, "startAge", "61");
            Type(mortgage, "payoffAge", "76");
            // OK is reached through the dialog's button box.
            mortgage->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        Press(calc, "usePlan");
    });
    window->DispatchCommand(app::cmd::MortgageCalculator);
    // The mortgage dialog received the payment as the same money text.
    EXPECT_EQ(inMortgage, "$675.09");
    ASSERT_EQ(s.eventCount, count + 1);
    const plan::Event added = plan::DecodeEvent(s.events[static_cast<std::size_t>(count)]);
    ASSERT_TRUE(std::holds_alternative<plan::Mortgage>(added.detail));
    const plan::Mortgage& m = std::get<plan::Mortgage>(added.detail);
    EXPECT_EQ(added.description, "Cabin");
    EXPECT_EQ(m.price, 100000.0f);
    EXPECT_EQ(m.downPayment, 20000.0f);
    // The payment is stored as a float, so it is compared within half a cent.
    EXPECT_NEAR(m.monthlyPayment, 675.09f, 0.005f);

    // Opened again, the calculator shows the payment it worked out.
    QString again;
    OnNextModal([&](QDialog* calc) { again = Shown(calc, "payment"); });
    window->DispatchCommand(app::cmd::MortgageCalculator);
    EXPECT_EQ(again, "$675.09");
}

} // namespace
} // namespace tv::test
