// The analyses the mortgage dialog opens, reached as a user reaches them: the Scenario folder,
// a mortgage's row, Edit (or Copy), then the dialog's analysis buttons; and the refinance
// analysis of the Tools menu.
#include "WorkflowSupport.h"

#include "app/calculators/PlotWindow.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

namespace tv::test {
namespace {

// The monthly payment of a loan, from the annuity formula.
double AnnuityPayment(double principal, double yearlyRate, int years)
{
    const double r = yearlyRate / 1200.0;
    const int n = years * 12;
    return principal * r / (1.0 - std::pow(1.0 + r, -n));
}

// What is still owed on a loan after `months` payments of the annuity payment.
double Owed(double principal, double yearlyRate, int years, int months)
{
    const double r = yearlyRate / 1200.0;
    const double growth = std::pow(1.0 + r, months);
    return principal * growth - AnnuityPayment(principal, yearlyRate, years) * (growth - 1.0) / r;
}

class MortgageAnalyses : public Workflow {
protected:
    // A plan from 60 holding a 30-year mortgage taken at 50: 130,000 at 4.25 %, 100 a month more.
    void PlanWithOldMortgage()
    {
        StartWithPlan(60, 90);
        AddAccount("Checking", KindInvestment, 50000);
        ScenarioEvent& m = AddEvent(EventMortgage, 50, 80, "House");
        m.amount = 130000;
        m.rate = 4.25f;
        m.years = 30;
        m.acceleratedPayment = 100;
        m.secondRate = 0;
        m.applyRate = 0;
        state->MarkEdited();
    }

    // Opens the mortgage's dialog with `button` under the events list and presses "Do Refinancing
    // Analysis" there; `inRefinance` acts on the refinance analysis.
    void RefinanceFrom(const char* button, std::function<void(QDialog*)> inRefinance, bool creates)
    {
        OnEventRow("House", button, [inRefinance](QDialog* mortgage) {
            OnNextModal(inRefinance);
            Press(mortgage, "refinance");
        });
        if (!creates) return;
        // The refinanced mortgage's own dialog opens next; it is looked at and closed.
        OnNextModal([](QDialog*) {});
        QApplication::processEvents();
    }

    std::vector<const ScenarioEvent*> Mortgages() const
    {
        std::vector<const ScenarioEvent*> found;
        for (int i = 0; i < state->scenario.eventCount; ++i)
            if (state->scenario.events[static_cast<std::size_t>(i)].kind == EventMortgage)
                found.push_back(&state->scenario.events[static_cast<std::size_t>(i)]);
        return found;
    }
};

TEST_F(MortgageAnalyses, AcceleratedAnalysisOfAMortgageTakenBeforeThePlan)
{
    PlanWithOldMortgage();
    QString years, left, payment;
    OnEventRow("House", "edit", [&](QDialog* mortgage) {
        OnNextModal([&](QDialog* analysis) {
            years = Shown(analysis, "years");
            left = Shown(analysis, "yearsLeft");
            Press(analysis, "calculate");
            payment = Shown(analysis, "payment");
        });
        Press(mortgage, "accelerated");
    });
    // The whole term of 30 years, 20 of them still to run at the plan's start of 60.
    EXPECT_EQ(years, "30");
    EXPECT_EQ(left, "20");
    EXPECT_NEAR(payment.remove(u',').remove(u'$').toDouble(), AnnuityPayment(130000, 4.25, 30), 0.02);
}

TEST_F(MortgageAnalyses, RefinancingACopyAddsTheCopySoldAtTheRefinancingAndTheNewMortgage)
{
    PlanWithOldMortgage();
    RefinanceFrom("copy", [](QDialog* refinance) {
        Type(refinance, "refinanceAge", "65");
        Type(refinance, "newRate", "3");
        Type(refinance, "newYears", "15");
        Type(refinance, "closingCosts", "0");
        Type(refinance, "points", "0");
        Press(refinance, "createEvent");
    }, true);
    // The original, the copy (sold to the refinancing at 65) and the refinanced mortgage.
    const std::vector<const ScenarioEvent*> mortgages = Mortgages();
    ASSERT_EQ(mortgages.size(), 3u);
    int original = 0, soldAt65 = 0, refinanced = 0;
    for (const ScenarioEvent* m : mortgages) {
        if (m->startAge == 50 && m->applyRate == 0) ++original;
        if (m->startAge == 50 && m->applyRate == 65) ++soldAt65;
        if (m->startAge == 65 && m->years == 15 && m->rate == 3) ++refinanced;
    }
    EXPECT_EQ(original, 1);
    EXPECT_EQ(soldAt65, 1);
    EXPECT_EQ(refinanced, 1);
    EXPECT_TRUE(state->ScenarioModified());
}

TEST_F(MortgageAnalyses, RefinancingAfterTheMortgageEndedIsRefused)
{
    PlanWithOldMortgage();
    QString amount;
    RefinanceFrom("edit", [&](QDialog* refinance) {
        Type(refinance, "refinanceAge", "85"); // the mortgage was paid off at 80
        Type(refinance, "newRate", "3");
        Type(refinance, "newYears", "15");
        Press(refinance, "doAnalysis");
        amount = Shown(refinance, "resultAmount");
        Press(refinance, "createEvent");
    }, false);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "Age Error!");
    EXPECT_NE(messages.back().text.find("80"), std::string::npos) << messages.back().text;
    EXPECT_TRUE(amount.isEmpty()) << amount.toStdString();
    EXPECT_EQ(Mortgages().size(), 1u);
}

TEST_F(MortgageAnalyses, CreateFromTheToolsMenuRefinancesThePlansMortgage)
{
    PlanWithOldMortgage();
    OnNextModal([](QDialog* refinance) {
        Type(refinance, "startAge", "50");
        Type(refinance, "amount", "130000");
        Type(refinance, "rate", "4.25");
        Type(refinance, "years", "30");
        Type(refinance, "refinanceAge", "66");
        Type(refinance, "newRate", "3");
        Type(refinance, "newYears", "10");
        Type(refinance, "closingCosts", "0");
        Type(refinance, "points", "0");
        Press(refinance, "createEvent");
    });
    window->DispatchCommand(app::cmd::RefinanceAnalysis);
    const std::vector<const ScenarioEvent*> mortgages = Mortgages();
    ASSERT_EQ(mortgages.size(), 2u);
    EXPECT_EQ(mortgages[0]->applyRate, 66.0f);
    EXPECT_EQ(mortgages[1]->startAge, 66.0f);
    EXPECT_EQ(mortgages[1]->years, 10);
    // The new mortgage is what is owed after the 192 payments from 50 to 66, to the cent
    // (80,869.99); summed month by month in single precision it came out cents high.
    const double owed = std::round(Owed(130000, 4.25, 30, 192) * 100.0) / 100.0;
    EXPECT_NEAR(mortgages[1]->amount - mortgages[1]->secondAmount, owed, 0.005);
    EXPECT_TRUE(state->ScenarioModified());
}

TEST_F(MortgageAnalyses, CreateFromTheToolsMenuWithoutSuchAMortgageSaysSoAndKeepsTheInputs)
{
    PlanWithOldMortgage();
    QString kept;
    bool stillOpen = false;
    OnNextModal([&](QDialog* refinance) {
        Type(refinance, "startAge", "40");
        Type(refinance, "amount", "90000");
        Type(refinance, "refinanceAge", "45");
        Press(refinance, "createEvent");
        stillOpen = refinance->isVisible();
        kept = Shown(refinance, "amount");
    });
    window->DispatchCommand(app::cmd::RefinanceAnalysis);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, "90000");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "Refinance Event");
    EXPECT_EQ(Mortgages().size(), 1u);
}

TEST_F(MortgageAnalyses, TheRefinanceGraphOpensInFrontOfItsDetails)
{
    PlanWithOldMortgage();
    QWidget* graphOwner = nullptr;
    QWidget* details = nullptr;
    OnEventRow("House", "edit", [&](QDialog* mortgage) {
        OnNextModal([&](QDialog* refinance) {
            Type(refinance, "refinanceAge", "65");
            Type(refinance, "newRate", "3");
            Type(refinance, "newYears", "15");
            Type(refinance, "closingCosts", "2000");
            Type(refinance, "points", "1");
            Type(refinance, "taxRate", "25");
            Type(refinance, "savingsRate", "3");
            OnNextModal([&](QDialog* detailsWindow) {
                details = detailsWindow;
                Press(detailsWindow, "graph");
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* graph = qobject_cast<app::PlotWindow*>(w); graph && graph->isVisible())
                        graphOwner = graph->parentWidget();
            });
            Press(refinance, "showDetails");
        });
        Press(mortgage, "refinance");
    });
    // The graph belongs to the details window that is open over everything else: it is shown
    // in front of it and takes the user's input.
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(graphOwner, details);
}

} // namespace
} // namespace tv::test
