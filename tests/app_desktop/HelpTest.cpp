/*
 * Tests the desktop program's help against the manual bundled as Qt resources under ":/manual".
 * Most tests open help through the platform calls, menu commands, buttons or F1 key events, then
 * read the result back through CurrentHelpView: the page shown, its title, its status text and
 * whether the window is visible. Other tests read the manual's markdown directly to check its
 * links, its contents page and the menu paths it names in bold against the live menu bar. One test
 * scans the program's source tree for literal context numbers.
 */
#include "app/ShellFixture.h"

#include "app/CommandIds.h"
#include "platform/Help.h"
#include "platform/HelpContexts.h"
#include "TallyvaleVersion.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <set>

namespace tv::test {
namespace {

namespace help = platform::help;

class Help : public ShellFixture {
protected:
    void TearDown() override
    {
        // The help window is closed before the base teardown so each test starts with no help page
        // left from the one before.
        platform::CloseHelpWindow();
        ShellFixture::TearDown();
    }
};

// The context numbers the program's windows were given, with the page each must reach.
struct ContextCase {
    // The number a window passes when it asks for help.
    int context;
    // The file name under ":/manual" that PageForContext must return for this number.
    const char* page;
};
// Several numbers share a page: 515 and 1554 both reach results-folder.md, and 1572 and 1573 both
// reach rmd.md.
constexpr ContextCase FixedContexts[] = {
    {257, "deposit.md"},          {259, "mortgage.md"},          {260, "loan.md"},
    {261, "transfer.md"},         {262, "fundamentals.md"},      {514, "scenario-folder.md"},
    {515, "results-folder.md"},   {516, "withdrawal.md"},        {517, "initial-values.md"},
    {1537, "refinance.md"},       {1541, "groups.md"},           {1542, "importing.md"},
    {1543, "exporting.md"},       {1544, "charts.md"},           {1553, "accounts-folder.md"},
    {1554, "results-folder.md"},  {1557, "summary-folder.md"},   {1559, "reports.md"},
    {1571, "asset-allocation.md"}, {1572, "rmd.md"},             {1573, "rmd.md"},
    {1575, "printing.md"},        {1577, "keyboard.md"},         {1584, "display-options.md"},
    {1585, "budgets.md"},         {1586, "credit-card.md"},      {1587, "display-options.md"},
};

// A page that cannot be opened gives an empty string, so the callers' checks on its text fail
// instead of reading a missing file.
std::string PageText(const std::string& page)
{
    QFile file(QString::fromStdString(":/manual/" + page));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST_F(Help, EveryContextNumberOpensAWrittenPage)
{
    for (const ContextCase& c : FixedContexts) {
        SCOPED_TRACE("context " + std::to_string(c.context));
        // The assertion stops the loop before EXPECT_STREQ could compare a null pointer.
        ASSERT_NE(help::PageForContext(c.context), nullptr);
        EXPECT_STREQ(help::PageForContext(c.context), c.page);
    }
    // This loop covers every topic the help module lists, not only the fixed numbers. Each is
    // opened with no parent window and must show its page with an empty status and some title.
    for (const help::Topic& topic : help::Topics()) {
        SCOPED_TRACE("context " + std::to_string(topic.context) + " -> " + topic.page);
        platform::ShowHelpContext(nullptr, topic.context);
        platform::HelpView view = platform::CurrentHelpView();
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(view.page, topic.page);
        EXPECT_EQ(view.status, "");
        EXPECT_FALSE(view.title.empty());
        std::string text = PageText(topic.page);
        // rfind with position 0 only looks at the start, so it returns 0 exactly when the text
        // begins with "# ".
        EXPECT_EQ(text.rfind("# ", 0), 0u) << "a page begins with its title";
        EXPECT_EQ(text.find("being written"), std::string::npos);
    }
}

// Every literal context number a window of the program asks for has a page.
TEST_F(Help, EveryContextTheSourcesAskForHasAPage)
{
    // The source tree is found from the test data folder, two levels up and then "src".
    const std::filesystem::path src = std::filesystem::path(TV_TEST_DATA) / ".." / ".." / "src";
    // A number passed straight to the call, given as the "helpContext" property, or held in a
    // constant named after help contexts.
    const QRegularExpression call(QStringLiteral(
        R"((?:ShowHelpContext\s*\([^,;]*,|setProperty\s*\(\s*"helpContext"\s*,|HelpContext\w*\s*=)\s*(\d+))"));
    // Group 1 holds the digits. For example, "ShowHelpContext(this, 1541)" matches: "this" is
    // consumed before the comma and 1541 is captured. A named constant such as help::Withdrawal is
    // not matched, because digits must follow directly.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        // Only .cpp and .h files are read.
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        for (auto it = call.globalMatch(QString::fromStdString(text)); it.hasNext();) {
            // Each captured number must map to a page, and a failure message names the file that
            // asked for it.
            int context = it.next().captured(1).toInt();
            EXPECT_NE(help::PageForContext(context), nullptr)
                << entry.path().filename() << " asks for help context " << context;
        }
    }
}

TEST_F(Help, PagesLinkOnlyToPagesThatExistAndEveryPageIsInTheContents)
{
    const QStringList pageFiles = QDir(QStringLiteral(":/manual")).entryList({QStringLiteral("*.md")});
    // The lower bound keeps an empty or missing resource folder from letting every later loop pass
    // with nothing checked.
    ASSERT_GT(pageFiles.size(), 20);
    std::set<std::string> pages;
    for (const QString& f : pageFiles) pages.insert(f.toStdString());
    // This captures the target of a markdown link to a .md page, with or without an anchor. For
    // example, "[Loans](loan.md#payments)" yields "loan.md". Targets containing ':' or '#' before
    // ".md" are not taken.
    const QRegularExpression link(QStringLiteral(R"(\]\(([^)#:]+\.md)(#[^)]*)?\))"));
    std::set<std::string> listed;
    for (const std::string& page : pages) {
        std::string text = PageText(page);
        for (auto it = link.globalMatch(QString::fromStdString(text)); it.hasNext();) {
            const std::string target = it.next().captured(1).toStdString();
            EXPECT_TRUE(pages.count(target)) << page << " links to the missing page " << target;
            // Only the links on index.md count as the contents.
            if (page == "index.md") listed.insert(target);
        }
    }
    // Every page except the index itself must be linked from index.md.
    for (const std::string& page : pages)
        if (page != "index.md") {
            EXPECT_TRUE(listed.count(page)) << page << " is not in the contents";
        }
    // Every page a topic points at must exist as a resource file.
    for (const help::Topic& topic : help::Topics()) EXPECT_TRUE(pages.count(topic.page)) << topic.page;
}

TEST_F(Help, AnUnknownContextOpensTheContentsAndSaysSo)
{
    // 9999 is not one of the listed contexts, so help must fall back to index.md and its status
    // must mention the number.
    platform::ShowHelpContext(nullptr, 9999);
    platform::HelpView view = platform::CurrentHelpView();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.page, "index.md");
    EXPECT_NE(view.status.find("9999"), std::string::npos);
}

TEST_F(Help, MenuCommandsAndQuickTipsOpenTheirPages)
{
    Start();
    const std::pair<int, const char*> cases[] = {
        {app::cmd::HelpContents, "index.md"},      {app::cmd::HelpOnHelp, "using-help.md"},
        {app::cmd::TipImporting, "importing.md"},  {app::cmd::TipExporting, "exporting.md"},
        {app::cmd::TipGraphs, "charts.md"},        {app::cmd::TipAccountsFolder, "accounts-folder.md"},
        {app::cmd::TipResultsFolder, "results-folder.md"}, {app::cmd::TipSummaryFolder, "summary-folder.md"},
        {app::cmd::TipPrinting, "printing.md"},    {app::cmd::TipShiftF10, "keyboard.md"},
        {app::cmd::TipLighterBanding, "display-options.md"},
        {app::cmd::TipSummaryInformation, "display-options.md"},
    };
    for (const auto& [id, page] : cases) {
        SCOPED_TRACE("command " + std::to_string(id));
        // Each command is dispatched in turn and the page is checked right after it.
        window->DispatchCommand(id);
        EXPECT_EQ(platform::CurrentHelpView().page, page);
    }
    // None of the commands may produce a message; the About test shows that message boxes land in
    // this list.
    EXPECT_TRUE(messages.empty());
}

// The text of a menu item as the manual writes it: no "&", no shortcut.
QString ItemName(const QAction* action)
{
    // Strips mnemonics and the shortcut part, so "&Print\tCtrl+P" becomes "Print".
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0).trimmed();
}

// Whether "Graphs > Print Current Graph" (any depth) is a command of the window's menus.
bool HasMenuPath(QMenuBar* bar, const QStringList& path)
{
    // This walks the menus one level per path part. Only the parts before the last must open a
    // submenu, so for {"Graphs", "Print Current Graph"}, "Graphs" needs a menu and the last part
    // need only exist.
    QList<QAction*> actions = bar->actions();
    for (int i = 0; i < path.size(); ++i) {
        const QAction* found = nullptr;
        for (const QAction* a : actions)
            if (!a->isSeparator() && ItemName(a).startsWith(path[i])) found = a;
        if (!found) return false;
        if (i + 1 < path.size()) {
            if (!found->menu()) return false;
            actions = found->menu()->actions();
        }
    }
    return true;
}

// The Graph Functionality quick tip and the Scenario folder's Help open pages that name only
// commands and buttons the program has: every "**Menu > Item**" is in the menus, and the Scenario
// folder's buttons are the ones its page lists.
TEST_F(Help, QuickTipAndScenarioPagesNameWhatTheProgramHas)
{
    Start({QString::fromStdString(Example("couple").string())});
    QMenuBar* bar = window->menuBar();
    QAction* tip = nullptr;
    // The tip is reached through the Quick Tips menu itself rather than by command id, so the menu
    // wiring is tested too.
    for (QAction* menu : bar->actions())
        if (menu->menu() && ItemName(menu) == "Quick Tips")
            for (QAction* a : menu->menu()->actions())
                if (ItemName(a) == "Graph Functionality") tip = a;
    ASSERT_NE(tip, nullptr);
    tip->trigger();
    EXPECT_EQ(platform::CurrentHelpView().page, "charts.md");

    window->FolderRefresh(app::ScenarioFolder);
    QWidget* folder = window->currentPage();
    ASSERT_NE(folder, nullptr);
    QStringList buttons;
    QPushButton* helpButton = nullptr;
    // Every push button's text is kept with '&' removed for the comparison at the end. The one
    // named "help" is the button clicked.
    for (QPushButton* b : folder->findChildren<QPushButton*>()) {
        buttons << b->text().remove(QLatin1Char('&'));
        if (b->objectName() == "help") helpButton = b;
    }
    ASSERT_NE(helpButton, nullptr);
    helpButton->click();
    EXPECT_EQ(platform::CurrentHelpView().page, "scenario-folder.md");

    // This matches bold text that starts with a capital and has at least one " > " step. For
    // example, "**Graphs > Print Current Graph**" splits into "Graphs" and "Print Current Graph".
    const QRegularExpression command(QStringLiteral(R"(\*\*([A-Z][\w/]*(?: [\w/]+)*(?: > [^*]+)+)\*\*)"));
    for (const char* page : {"charts.md", "scenario-folder.md", "summary-folder.md", "budgets.md"}) {
        SCOPED_TRACE(page);
        const QString text = QString::fromStdString(PageText(page));
        int named = 0;
        for (auto it = command.globalMatch(text); it.hasNext(); ++named) {
            const QStringList path = it.next().captured(1).simplified().split(QStringLiteral(" > "));
            EXPECT_TRUE(HasMenuPath(bar, path)) << path.join(" > ").toStdString() << " is not a menu command";
        }
        EXPECT_GT(named, 0);
        // None of the four pages may speak of "budget buttons".
        EXPECT_FALSE(text.contains(QStringLiteral("budget buttons"), Qt::CaseInsensitive));
    }

    // "The buttons under the list are **Add**, ..., and **Help**.": exactly the folder's buttons.
    const QString scenario = QString::fromStdString(PageText("scenario-folder.md"));
    // The capture runs up to the first full stop after the phrase.
    const QRegularExpression listed(QStringLiteral(R"(The buttons under the list are ([^.]+)\.)"));
    const QRegularExpressionMatch sentence = listed.match(scenario);
    ASSERT_TRUE(sentence.hasMatch());
    QStringList named;
    for (auto it = QRegularExpression(QStringLiteral(R"(\*\*([^*]+)\*\*)")).globalMatch(sentence.captured(1)); it.hasNext();)
        named << it.next().captured(1);
    // Both lists are sorted so the sentence's order does not matter. Duplicates are kept, so the
    // counts must match as well.
    named.sort();
    buttons.sort();
    EXPECT_EQ(named, buttons);
}

TEST_F(Help, TheAboutBoxShowsTheVersion)
{
    Start();
    window->DispatchCommand(app::cmd::About);
    // The About command must raise exactly one message, which carries the caption and version.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "About the Tallyvale");
    EXPECT_NE(messages[0].text.find(std::string("Version ") + TV_VERSION), std::string::npos) << messages[0].text;
}

TEST_F(Help, DownloadManualOpensTheBundledPdf)
{
    Start();
    // A queued Yes answers any question the command asks before opening the file.
    answers = {platform::Answer::Yes};
    window->DispatchCommand(app::cmd::DownloadManual);
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].rfind("file://", 0), 0u) << addresses[0];
    EXPECT_NE(addresses[0].find("tallyvale-manual"), std::string::npos);
    // The URL is turned back into a local path, and the file's first five bytes must be the PDF
    // header.
    const std::string path = QUrl(QString::fromStdString(addresses[0])).toLocalFile().toStdString();
    std::ifstream pdf(path, std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// F1 in a dialog reaches the dialog's page, whether the dialog names its context or only has a
// Help button.
TEST_F(Help, F1InADialogOpensItsPage)
{
    // F1 handling is installed for the whole application before any dialog exists.
    platform::InstallHelpKey();
    {
        QDialog dialog;
        // The first dialog names its context as a property. F1 goes to the focused child field, so
        // the handler has to find the context on the dialog around it.
        dialog.setProperty("helpContext", help::Withdrawal);
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        field->setFocus();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(field, &f1);
        EXPECT_EQ(platform::CurrentHelpView().page, "withdrawal.md");
    }
    {
        QDialog dialog;
        // The second dialog has no property, only a Help button, so F1 must reach the button box's
        // helpRequested signal.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                         [&dialog] { platform::ShowHelpContext(&dialog, help::Budget); });
        dialog.show();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &f1);
        EXPECT_EQ(platform::CurrentHelpView().page, "budgets.md");
    }
}

TEST_F(Help, F1InTheGroupNamesDialogWhileItIsModal)
{
    platform::InstallHelpKey();
    Start({QString::fromStdString(Example("couple").string())});
    std::string reached;
    bool helpUsable = false;
    // The lambda runs once the event loop turns while the command is under way. If no modal dialog
    // is found it returns early, leaving reached empty, and the check below fails.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(modal->focusWidget() ? modal->focusWidget() : modal, &f1);
        reached = platform::CurrentHelpView().page;
        // The help window belongs to the modal dialog while it is open, so it takes input.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("helpWindow")) helpUsable = w->parentWidget() == modal;
        // Rejecting the dialog lets DispatchCommand return.
        static_cast<QDialog*>(modal)->reject();
    });
    window->DispatchCommand(app::cmd::GroupNames);
    EXPECT_EQ(reached, "groups.md");
    EXPECT_TRUE(helpUsable);
}

TEST_F(Help, SearchFindsThePagesHoldingEveryWord)
{
    platform::ShowHelpContext(nullptr, help::Contents);
    QWidget* helpWindow = nullptr;
    // The help window is found by its object name among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("helpWindow")) helpWindow = w;
    ASSERT_NE(helpWindow, nullptr);
    auto* search = helpWindow->findChild<QLineEdit*>(QStringLiteral("helpSearch"));
    auto* hits = helpWindow->findChild<QListWidget*>(QStringLiteral("helpHits"));
    ASSERT_TRUE(search && hits);
    // Both words must appear on a page for it to be listed. rmd.md must be a hit and loan.md must
    // not, and each hit carries its page file in Qt::UserRole.
    search->setText(QStringLiteral("life expectancy"));
    Q_EMIT search->returnPressed();
    std::set<std::string> found;
    for (int i = 0; i < hits->count(); ++i) found.insert(hits->item(i)->data(Qt::UserRole).toString().toStdString());
    EXPECT_TRUE(found.count("rmd.md"));
    EXPECT_FALSE(found.count("loan.md"));
    // Activating the first hit must open some page.
    Q_EMIT hits->itemActivated(hits->item(0));
    EXPECT_FALSE(platform::CurrentHelpView().page.empty());

    // A word on no page empties the list, and the status must say "No page".
    search->setText(QStringLiteral("zzzz-no-such-word"));
    Q_EMIT search->returnPressed();
    EXPECT_EQ(hits->count(), 0);
    EXPECT_NE(platform::CurrentHelpView().status.find("No page"), std::string::npos);
}

} // namespace
} // namespace tv::test
