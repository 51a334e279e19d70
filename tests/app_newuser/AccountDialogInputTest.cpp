// The account and group dialogs: what a user types that is not a number, a missing name, a
// random range upside down, Cancel after a refused field, the group box on a new account.
#include "app/FolderTestSupport.h"

#include "model/GroupRules.h"
#include "app/accounts/AccountDialog.h"
#include "app/accounts/AccountText.h"
#include "app/accounts/GroupNamesDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>

namespace tv::app {
namespace {

using testing::AddTestAccount;
using testing::FolderState;
using testing::RecordedMessages;

// Drives the account and group-name dialogs directly on a fresh FolderState scenario, typing into
// line edits found by object name and pressing OK through accept(). Each refused entry must raise
// exactly one recorded message with its caption and text, leave the dialog not accepted, and leave
// the stored records byte for byte as before. Readable numbers are stored as typed, Cancel after a
// refusal leaves the records as they were, and a new account is stored with no group whatever the
// free record held. Edit returns the named field, marking a missing one as a test failure while
// still returning null.
QLineEdit* Edit(QWidget& dialog, const char* name)
{
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

// Compares the raw bytes of the account array and the slot table, so any write by a refused dialog
// shows as a difference, even one to a field the test did not type in.
bool SameAccounts(const Scenario& a, const Scenario& b)
{
    return std::memcmp(&a.accounts, &b.accounts, sizeof a.accounts) == 0 &&
           std::memcmp(&a.slots, &b.slots, sizeof a.slots) == 0;
}

TEST(AccountDialogInput, TextThatIsNoNumberIsRefusedWithTheFieldsMessage)
{
    const Message amount{"AMOUNT ERROR", "This amount must be between -$100,000,000.00 and $100,000,000.00."};
    const Message rate{"RATE ERROR", "This rate must be between -200.00% and 200.00%."};
    struct Case {
        std::vector<std::pair<const char*, const char*>> typed;
        Message message;
    };
    // Each case types one or two fields over the edited account; in the randomMin/randomMax case
    // each value is a valid rate, so only the ordering rule can refuse it.
    const Case cases[] = {
        {{{"amount", "abc"}}, amount},
        {{{"amount", "4x"}}, amount},
        {{{"amount", "1e5"}}, amount},
        {{{"amount", "1.2.3"}}, amount},
        {{{"rate", "abc1"}}, rate},
        {{{"rate", "-"}}, rate},
        {{{"randomMax", "7%%"}}, rate}, // "7%" is a rate; a second sign is not
        {{{"penaltyRate", "x"}}, rate},
        {{{"penaltyAge", "abc"}}, {"PENALTY AGE ERROR", "The penalty age must be between 0 and 120."}},
        {{{"randomMin", "5"}, {"randomMax", "2"}}, {"RATE ERROR", "The minimum rate must be less than the maximum rate."}},
        {{{"name", ""}}, {"ACCOUNT NAME ERROR", "Please enter a name for the account."}},
        {{{"name", "   "}}, {"ACCOUNT NAME ERROR", "Please enter a name for the account."}},
    };
    for (const Case& c : cases) {
        // The trace names only the first typed field and its text, which is enough to tell the
        // cases apart.
        SCOPED_TRACE(c.typed.front().first + std::string(" = ") + c.typed.front().second);
        FolderState f;
        Scenario& s = f.scenario();
        AddTestAccount(s, "Old", KindInvestment, 10);
        // Copied before the dialog opens, so SameAccounts can show that the refused OK wrote
        // nothing.
        const Scenario before = s;
        AccountDialog dialog(s, AccountDialogMode::Edit, 0);
        for (const auto& [field, text] : c.typed) Edit(dialog, field)->setText(QString::fromLatin1(text));
        RecordedMessages messages;
        dialog.accept();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], c.message);
        // A refused accept keeps the dialog open, so its result is not Accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(SameAccounts(s, before));
    }

    // An empty new-account dialog creates nothing.
    FolderState f;
    // In New mode slot 0 is the free record; with no name typed, OK must refuse before any account
    // is added.
    AccountDialog empty(f.scenario(), AccountDialogMode::New, 0);
    RecordedMessages messages;
    empty.accept();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "ACCOUNT NAME ERROR");
    EXPECT_EQ(f.scenario().accountCount(), 0);
}

TEST(AccountDialogInput, NumbersInTheFormsShownAreRead)
{
    struct Case {
        const char* typed;
        float amount;
    };
    // A thousands separator, surrounding spaces, a leading plus, a bare fraction and the upper
    // bound 100000000 are all read, and an empty amount is stored as 0.
    const Case cases[] = {{"1,234.50", 1234.5f}, {" -3.5 ", -3.5f}, {"+7", 7.0f}, {".25", 0.25f}, {"", 0.0f},
                          {"100000000", 100000000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FolderState f;
        Scenario& s = f.scenario();
        AddTestAccount(s, "Old", KindInvestment, 10);
        AccountDialog dialog(s, AccountDialogMode::Edit, 0);
        Edit(dialog, "amount")->setText(QString::fromLatin1(c.typed));
        RecordedMessages messages;
        dialog.accept();
        EXPECT_TRUE(messages.shown.empty());
        // Exact float equality holds because each expected value, 1234.5 and 100000000 included,
        // is exactly representable in a float.
        EXPECT_EQ(s.account(0).initialAmount, c.amount);
    }
}

TEST(AccountDialogInput, CancelAfterARefusedFieldLeavesTheRecordsAsTheyWere)
{
    FolderState f;
    Scenario& s = f.scenario();
    AddTestAccount(s, "Old", KindInvestment, 10);
    const Scenario before = s;
    {
        AccountDialog dialog(s, AccountDialogMode::Edit, 0);
        Edit(dialog, "name")->setText("Renamed");
        Edit(dialog, "amount")->setText("77");
        Edit(dialog, "rate")->setText("900");
        RecordedMessages messages;
        dialog.accept();
        ASSERT_EQ(messages.shown.size(), 1u);
        // The rate 900 is out of range, so OK was refused after a valid name and amount were
        // typed; reject must then leave those unstored too.
        dialog.reject();
        EXPECT_TRUE(SameAccounts(s, before));
    }
    {
        // Group 0 is named first, so the rename typed below would be a visible change if it were
        // stored.
        SetText(s.groups.groupName[0], "Taxable");
        const GroupBlock groups = s.groups;
        GroupNamesDialog dialog(s);
        dialog.nameField(0)->setText("Renamed");
        dialog.nameField(2)->setText("Growth");
        dialog.minField(2)->setText("abc");
        RecordedMessages messages;
        dialog.accept();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], (Message{"Rate Error", "The rate must be between -200.00% and 200.00%."}));
        dialog.reject();
        // The whole group block is compared byte for byte: names and random ranges alike.
        EXPECT_EQ(std::memcmp(&s.groups, &groups, sizeof groups), 0);
    }
}

TEST(AccountDialogInput, GroupBoxShowsTheGroupThatWillBeStored)
{
    for (int group : {0, 3}) {
        SCOPED_TRACE(group);
        FolderState f;
        Scenario& s = f.scenario();
        SetText(s.groups.groupName[0], "Taxable");
        SetText(s.groups.groupName[3], "Roth");
        // The free slot's group is preset to 0 and then to 3, to show that the dialog does not
        // carry it over.
        s.account(0).group = static_cast<std::uint16_t>(group); // what the free record holds
        AccountDialog dialog(s, AccountDialogMode::New, 0);
        const QString shown = dialog.findChild<QComboBox*>("group")->currentText();
        Edit(dialog, "name")->setText("New");
        RecordedMessages messages;
        dialog.accept();
        ASSERT_TRUE(messages.shown.empty());
        ASSERT_EQ(s.accountCount(), 1);
        // A new account starts in no group, which the box names "(none)", whatever the free
        // record held.
        EXPECT_EQ(s.account(0).group, NoGroup);
        // With no group, GroupNameOf gives an empty name, while the combo box had shown its
        // "(none)" entry.
        EXPECT_TRUE(GroupNameOf(s, s.account(0)).empty());
        EXPECT_EQ(shown.toStdString(), "(none)");
    }
}

} // namespace
} // namespace tv::app
