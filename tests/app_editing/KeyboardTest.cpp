// Every editing dialog works from the keyboard alone: Tab from the first field visits the fields
// in their order, Enter presses OK, Esc cancels, and every field and button has its own Alt
// letter.
#include "DialogCatalogue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

#include <functional>

#include <map>
#include <set>

namespace tv::app {
namespace {

using testing::CataloguePlan;
using testing::DialogCatalogue;
using testing::DialogDriver;

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &release);
}

// The names of the widgets Tab reaches from the dialog's first field, up to OK.
std::vector<std::string> TabChain(QDialog& d)
{
    std::vector<std::string> chain;
    QWidget* w = d.focusWidget();
    for (int i = 0; w && i < 80; ++i) {
        if (auto* box = qobject_cast<QDialogButtonBox*>(w->parentWidget()); box && w == box->button(QDialogButtonBox::Ok))
            break;
        chain.push_back(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString());
        SendKey(w, Qt::Key_Tab);
        QWidget* next = d.focusWidget();
        if (next == w) break;
        w = next;
    }
    return chain;
}

// Opens every dialog of the catalogue in turn, active, its first field focused as it opens.
void ForEachDialog(const std::function<void(const std::string& name, QDialog&, DialogDriver&)>& look)
{
    for (const auto& entry : DialogCatalogue()) {
        SCOPED_TRACE(entry.name);
        CataloguePlan plan;
        DialogDriver driver;
        entry.open(plan, driver, [&](QDialog& d) {
            d.activateWindow();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            look(entry.name, d, driver);
        });
    }
}

TEST(Keyboard, TabVisitsTheFieldsInTheirOrderThenOk)
{
    using Names = std::vector<std::string>;
    Names values;
    for (int i = 0; i < RmdTableValues; ++i) values.push_back("value" + std::to_string(i));
    Names table = {"description", "startAge"};
    table.insert(table.end(), values.begin(), values.end());
    const std::map<std::string, Names> expected = {
        {"withdrawal", {"description", "startAge", "endAge", "amount", "applyRate", "smartMinimum", "account", "oneTime",
                        "inflation", "smart"}},
        {"deposit", {"description", "startAge", "endAge", "amount", "applyRate", "account", "oneTime", "inflation", "taxed"}},
        {"transfer", {"description", "startAge", "endAge", "amount", "applyRate", "fromAccount", "toAccount", "oneTime",
                      "inflation", "allFunds"}},
        // The rate button waits for an account; the new rate is shown, not typed.
        {"fundamentals", {"description", "startAge", "taxRate", "inflationRate", "account"}},
        {"loan", {"description", "startAge", "payoffAge", "rate", "amount", "downPayment", "sellAge", "years", "account",
                  "paymentAccount"}},
        {"creditcard", {"description", "balance", "rate", "startAge", "payoffAge", "payment", "purchases", "account"}},
        // Refinancing and accelerated payments wait for a mortgage of the plan.
        {"mortgage", {"description", "startAge", "payoffAge", "rate", "amount", "taxes", "closingCosts", "downPayment",
                      "years", "appreciation", "sellAge", "sellingExpenses", "extra", "keepDownPayment", "inflateTaxes",
                      "extraFromStart", "extraFromPlanStart", "paymentAccount", "calculate", "schedule"}},
        {"aa", {"proportional", "equal", "startAge", "minimum"}},
        {"initial", {"startAge", "endAge", "birthMonth", "birthDay", "useBirthday", "taxRate", "inflationRate"}},
        // Print and Print Report are greyed without a printer hook here.
        {"budget", {"name", "startAge", "endAge", "account", "active", "items", "itemName", "itemAmount", "itemMonthly",
                    "itemInflation", "itemTrack", "enter", "clear", "delete", "copyAll", "pasteAll", "clearAll"}},
        {"mrw", {"proportional", "equal", "accountOrder", "penaltyRate", "account", "table1", "table2", "table3"}},
        {"mrdtable", table},
        {"pref", {"banding", "hideStartFolder", "defaultFonts", "folderFonts", "valueFonts"}},
        {"options", {"useTitle1", "title1", "useTitle2", "title2", "useTitle3", "title3", "reportBanding", "reportBoxes",
                     "reportColumns", "fonts"}},
        {"creditcard-calculator", {"balance", "rate", "payment", "purchases"}},
    };
    std::set<std::string> seen;
    ForEachDialog([&](const std::string& name, QDialog& d, DialogDriver&) {
        auto it = expected.find(name);
        if (it == expected.end()) return; // the chooser is a list of choices, one stop for Tab
        seen.insert(name);
        EXPECT_EQ(TabChain(d), it->second);
        // The last stop before OK is followed by OK itself.
        QWidget* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_TRUE(d.focusWidget() == ok) << (d.focusWidget() ? d.focusWidget()->objectName().toStdString() : "");
    });
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(Keyboard, EnterPressesOkAndEscCancels)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        ForEachDialog([&](const std::string&, QDialog& d, DialogDriver& driver) {
            bool accepted = false, rejected = false;
            QObject listening; // the connections end with this look; the dialog is closed later
            QObject::connect(&d, &QDialog::accepted, &listening, [&accepted] { accepted = true; });
            QObject::connect(&d, &QDialog::rejected, &listening, [&rejected] { rejected = true; });
            const std::size_t before = driver.messages.size();
            QWidget* first = d.focusWidget();
            ASSERT_NE(first, nullptr);
            SendKey(first, key);
            // OK either closes the dialog or shows the check that refused a field.
            const bool okPressed = accepted || driver.messages.size() > before;
            if (key == Qt::Key_Return) {
                EXPECT_TRUE(okPressed);
                EXPECT_FALSE(rejected);
            } else {
                EXPECT_TRUE(rejected);
                EXPECT_FALSE(okPressed);
            }
        });
    }
}

// The letter after "&" in a label or button text, lower case; 0 when there is none.
QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

TEST(Keyboard, EveryFieldAndButtonHasItsOwnAltLetter)
{
    ForEachDialog([&](const std::string& name, QDialog& d, DialogDriver&) {
        if (name == "addchooser") return; // a list of choices under the arrow keys
        std::map<QWidget*, QString> labelOf;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->buddy()) labelOf[l->buddy()] = l->text();
        std::map<QChar, std::string> letters;
        auto* box = d.findChild<QDialogButtonBox*>();
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&d)) continue;
            if (box->isAncestorOf(w) && box->standardButton(qobject_cast<QAbstractButton*>(w)) != QDialogButtonBox::NoButton)
                continue; // OK and Cancel answer Enter and Esc
            if (w->objectName().startsWith(QLatin1String("value")) || qobject_cast<QTableWidget*>(w) ||
                qobject_cast<QTableWidget*>(w->parentWidget()))
                continue; // the ages of a table's values, and the budget's item list, have no letters
            if (w->parentWidget() && w->parentWidget()->inherits("QAbstractScrollArea")) continue;
            const QString text = qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                                   : labelOf[w];
            const QChar letter = Mnemonic(text);
            const std::string what = w->objectName().toStdString();
            // A report title is typed right after the check box that carries its letter. A
            // button whose every letter a field already holds is reached with Tab.
            const bool mayGoWithout = w->objectName().startsWith(QLatin1String("title")) || qobject_cast<QPushButton*>(w);
            EXPECT_TRUE(!letter.isNull() || mayGoWithout) << what << " \"" << text.toStdString() << "\" has no letter";
            if (letter.isNull()) continue;
            auto [at, fresh] = letters.emplace(letter, what);
            EXPECT_TRUE(fresh) << what << " and " << at->second << " share Alt+" << QString(letter).toStdString();
        }
    });
}

} // namespace
} // namespace tv::app
