// The import assistant's window driven headless: guesses shown, a guessed kind changed, accounts
// created or updated only on confirming, and the layout's choices remembered.
#include "TempDir.h"
#include "app/importing/ImportAssistantDialog.h"
#include "model/ImportProfiles.h"
#include "model/Text.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tv::app {
namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(TV_TEST_DATA) / "import" / "assistant" / name;
}

// Message boxes are answered Ok and collected.
struct Messages {
    // Every request is kept, and Ok is the answer to each one.
    std::vector<platform::MessageRequest> shown;
    Messages()
    {
        platform::SetMessageHook([this](const platform::MessageRequest& r) {
            shown.push_back(r);
            return platform::Answer::Ok;
        });
    }
    // The hook is cleared when the object goes, so each test's collector only sees its own
    // messages.
    ~Messages() { platform::SetMessageHook({}); }
};

Scenario NewOne()
{
    Scenario s;
    // NewScenario gives a fresh plan with no accounts.
    NewScenario(s);
    return s;
}

TEST(ImportAssistantDialog, ShowsTheGuessesAndCreatesTheAccountsOnlyOnConfirming)
{
    Messages messages;
    test::TempDir dir;
    Scenario s = NewOne();
    // The last argument is the file where layout choices are remembered; an empty path is passed
    // where that does not matter.
    ImportAssistantDialog dialog(s, ImportAssistantDialog::Mode::Create, Fixture("european.csv"), dir.path() / "p.json");
    EXPECT_EQ(dialog.findChild<QComboBox*>("delimiter")->currentText(), "semicolon");
    EXPECT_EQ(dialog.findChild<QComboBox*>("encoding")->currentText(), "Windows-1252");
    EXPECT_EQ(dialog.findChild<QComboBox*>("numberformat")->currentText(), "1.234,56");
    EXPECT_EQ(dialog.findChild<QSpinBox*>("skip")->value(), 4);
    EXPECT_EQ(dialog.findChild<QComboBox*>("amountcolumn")->currentText(), "3: Saldo");
    auto* table = dialog.findChild<QTableWidget*>("preview");
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->item(1, ImportAssistantDialog::NameColumn)->text(), QString::fromUtf8("Tagesgeld Gläubiger Konto"));
    EXPECT_EQ(table->item(1, ImportAssistantDialog::AmountColumn)->text(), "12500.00");
    // Row 4 starts unticked, so only four of the five rows become accounts.
    EXPECT_EQ(table->item(4, ImportAssistantDialog::UseColumn)->checkState(), Qt::Unchecked); // Gesamtsaldo
    EXPECT_EQ(s.accountCount(), 0);

    // The user makes the Depot a retirement account and corrects an amount.
    dialog.findChild<QComboBox*>("kind2")->setCurrentIndex(KindRetirement);
    table->item(0, ImportAssistantDialog::AmountColumn)->setText("1300.00");
    dialog.accept();
    ASSERT_EQ(s.accountCount(), 4);
    // The name is kept in its stored single-byte form.
    EXPECT_EQ(GetText(s.account(1).name), "Tagesgeld Gl\xE4ubiger Konto");
    EXPECT_EQ(s.account(0).initialAmount, 1300.0f);
    EXPECT_EQ(s.account(2).kind, KindRetirement);
    EXPECT_EQ(s.account(3).initialAmount, -456.78f);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ImportAssistantDialog, ChangingAChoiceReadsTheFileAgainAndTheChoicesAreRememberedForTheLayout)
{
    Messages messages;
    test::TempDir dir;
    const auto profiles = dir.path() / "importprofiles.json";
    Scenario s = NewOne();
    {
        ImportAssistantDialog dialog(s, ImportAssistantDialog::Mode::Create, Fixture("european.csv"), profiles);
        auto* amount = dialog.findChild<QComboBox*>("amountcolumn");
        // The column is selected by its data, 4, which the preview then reads.
        amount->setCurrentIndex(amount->findData(4)); // "Saldo in USD"
        auto* table = dialog.findChild<QTableWidget*>("preview");
        EXPECT_EQ(table->item(0, ImportAssistantDialog::AmountColumn)->text(), "1301.22");
        // Accepting inside this scope writes the choices to the profiles file before the dialog is
        // destroyed.
        dialog.accept();
    }
    Scenario again = NewOne();
    ImportAssistantDialog next(again, ImportAssistantDialog::Mode::Create, Fixture("european.csv"), profiles);
    EXPECT_EQ(next.findChild<QComboBox*>("amountcolumn")->currentData().toInt(), 4);
    // The reused choices are reported as the first note.
    EXPECT_EQ(next.analysis().notes.front(), "The choices made for this layout last time are used.");
}

TEST(ImportAssistantDialog, UpdatesMatchingAccountsWithOldAndNewAmountsSideBySide)
{
    Messages messages;
    test::TempDir dir;
    Scenario s = NewOne();
    // Two accounts are set up directly: GIROKONTO matches row 0 and Depot matches row 2.
    s.accounts.count = 2;
    SetText(s.account(0).name, "GIROKONTO");
    SetText(s.account(1).name, "Depot");
    s.account(0).initialAmount = 100.0f;
    s.account(1).initialAmount = 200.0f;
    ImportAssistantDialog dialog(s, ImportAssistantDialog::Mode::Update, Fixture("european.csv"), {});
    auto* table = dialog.findChild<QTableWidget*>("preview");
    EXPECT_EQ(table->item(0, ImportAssistantDialog::AccountColumn)->text(), "GIROKONTO");
    EXPECT_EQ(table->item(0, ImportAssistantDialog::OldAmountColumn)->text(), "100.00");
    EXPECT_EQ(table->item(0, ImportAssistantDialog::AmountColumn)->text(), "1234.56");
    // Row 1 matches no account, so in Update mode it is offered as a new account but left
    // unticked.
    EXPECT_EQ(table->item(1, ImportAssistantDialog::AccountColumn)->text(), "(new account)");
    EXPECT_EQ(table->item(1, ImportAssistantDialog::UseColumn)->checkState(), Qt::Unchecked);
    // Ticking row 3 adds it as a new third account.
    table->item(3, ImportAssistantDialog::UseColumn)->setCheckState(Qt::Checked); // add the card
    dialog.accept();
    ASSERT_EQ(s.accountCount(), 3);
    EXPECT_EQ(s.account(0).initialAmount, 1234.56f);
    EXPECT_EQ(s.account(1).initialAmount, 45678.90f);
    EXPECT_EQ(GetText(s.account(2).name), "Kreditkarte Visa");
    EXPECT_EQ(s.account(2).initialAmount, -456.78f);
}

TEST(ImportAssistantDialog, ARowWithoutAReadableAmountIsRefusedAndNothingIsCreated)
{
    Messages messages;
    Scenario s = NewOne();
    ImportAssistantDialog dialog(s, ImportAssistantDialog::Mode::Create, Fixture("quoted.txt"), {});
    auto* table = dialog.findChild<QTableWidget*>("preview");
    table->item(0, ImportAssistantDialog::AmountColumn)->setText("lots");
    dialog.accept();
    EXPECT_EQ(s.accountCount(), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Row 1 needs a name and an amount such as 1234.56, or untick it.");
}

TEST(ImportAssistantDialog, ATypedAmountIsReadWholeAndCheckedByTheAccountRule)
{
    // The amount cell of the first row, typed over; the rule is the account dialog's.
    struct Case { const char* typed; const char* message; float stored; };
    // Two messages: one for an amount read but outside the limits, one for an amount that cannot
    // be read at all.
    const char* range = "Row 1: This amount must be between -$100,000,000.00 and $100,000,000.00.";
    const char* unread = "Row 1 needs a name and an amount such as 1234.56, or untick it.";
    // 100,000,000 sits exactly at the upper limit and is kept; 100,000,000.01 is read but is over
    // it. Exponents, a decimal comma, suffixes and nan are not read at all.
    const Case cases[] = {
        {"100,000,000", nullptr, 100000000.0f},
        {"-$2,500.50", nullptr, -2500.5f},
        {"100,000,000.01", range, 0},
        {"1e9", unread, 0},
        {"4,5", unread, 0},
        {"50k", unread, 0},
        {"nan", unread, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh collector and a fresh plan for each case, so counts do not carry over.
        Messages messages;
        Scenario s = NewOne();
        ImportAssistantDialog dialog(s, ImportAssistantDialog::Mode::Create, Fixture("quoted.txt"), {});
        auto* table = dialog.findChild<QTableWidget*>("preview");
        // Every row but the first is unticked, so only the typed amount decides the outcome.
        for (int r = 1; r < table->rowCount(); ++r) table->item(r, ImportAssistantDialog::UseColumn)->setCheckState(Qt::Unchecked);
        table->item(0, ImportAssistantDialog::AmountColumn)->setText(c.typed);
        dialog.accept();
        if (c.message) {
            EXPECT_EQ(s.accountCount(), 0);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
        } else {
            EXPECT_TRUE(messages.shown.empty());
            ASSERT_EQ(s.accountCount(), 1);
            // An accepted amount is stored as typed after the separators and sign are read, e.g.
            // -$2,500.50 becomes -2500.5.
            EXPECT_EQ(s.account(0).initialAmount, c.stored);
        }
    }
}

} // namespace
} // namespace tv::app
