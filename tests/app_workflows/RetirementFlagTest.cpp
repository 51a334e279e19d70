// The warning at 72 about money left untouched in retirement accounts, as the Results folder
// shows it.
#include "WorkflowSupport.h"

namespace tv::test {
namespace {

class RetirementFlag : public Workflow {
protected:
    // An IRA drawn on every year from 65 by a withdrawal that names it.
    void PlanDrawingOnIra(bool penaltyFlag)
    {
        StartWithPlan(60, 76, 20, 0);
        Account& ira = AddAccount("IRA", KindRetirement, 100000);
        ira.penaltyFlag = penaltyFlag ? 1 : 0;
        AddAccount("Checking", KindInvestment, 5000);
        ScenarioEvent& draw = AddEvent(EventWithdrawal, 65, 90, "Living");
        draw.amount = 4000;
        draw.account = ira.id;
        draw.years = AccountChosenMark;
        state->MarkEdited();
    }
};

TEST_F(RetirementFlag, NotRaisedForARetirementAccountDrawnOnFrom65)
{
    for (bool penaltyFlag : {false, true}) {
        SCOPED_TRACE(penaltyFlag);
        PlanDrawingOnIra(penaltyFlag);
        const std::vector<std::string> journal = Journal();
        // The withdrawals did happen...
        EXPECT_FALSE(With(journal, "Living - Withdraw").empty());
        // ...so the account was not left untouched at 72.
        EXPECT_TRUE(With(journal, "Minimum age for withdrawal").empty());
        window.reset();
        state.reset();
    }
}

TEST_F(RetirementFlag, StillRaisedForMoneyNothingDrewOn)
{
    StartWithPlan(60, 76, 20, 0);
    AddAccount("IRA", KindRetirement, 100000);
    state->MarkEdited();
    EXPECT_EQ(With(Journal(), "Minimum age for withdrawal").size(), 1u);
}

} // namespace
} // namespace tv::test
