// The monthly payment a loan or mortgage dialog shows while the user types is the one the plan
// keeps and pays: 130000 at 4.25 % over 15 years is 977.9619..., so $977.96 (single-precision
// arithmetic gives 977.954, shown as $977.95 a cent below the schedule and the results).
#include "UserSteps.h"

#include "app/ShellFixture.h"

#include "app/AppState.h"

namespace tv::test {
namespace {

class LoanPayment : public ShellFixture {};

TEST_F(LoanPayment, ShownAsTheDialogStoresItToTheCent)
{
    Start();
    choices = {2}; // "Create New Accounts By Hand"
    OnNextDialog("Initial Values", [](QDialog& d) { d.reject(); }); // they open at once
    ChooseMenu(*window, {"File", "New"});
    OnNextDialog("Account Information", [](QDialog& d) {
        Type(d, "name", QStringLiteral("Checking"));
        PressOk(d);
    });
    ChooseMenu(*window, {"Edit", "Add Account"});
    ASSERT_EQ(state->scenario.accountCount(), 1);

    for (const char* kind : {"Mortgage", "Loan"}) {
        SCOPED_TRACE(kind);
        OnNextDialog(kind, [kind](QDialog& d) {
            // A new loan names no account until the user picks the one it is paid into.
            if (std::string(kind) == "Loan") Pick(d, "account", QStringLiteral("Checking"));
            for (const auto& [field, text] : {std::pair{"startAge", "60"}, std::pair{"payoffAge", "75"},
                                              std::pair{"rate", "4.25"}, std::pair{"amount", "420000"},
                                              std::pair{"downPayment", "290000"}, std::pair{"years", "15"}})
                Type(d, field, QString::fromLatin1(text));
            EXPECT_EQ(Child<QLineEdit>(d, "payment")->text().trimmed().toStdString(), "$977.96");
            PressOk(d);
        });
        const int before = state->scenario.eventCount;
        ChooseMenu(*window, {"Edit", "Add Event To Scenario", kind});
        ASSERT_EQ(state->scenario.eventCount, before + 1);
        EXPECT_EQ(state->scenario.events[static_cast<std::size_t>(before)].payment, 977.96f);
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tv::test
