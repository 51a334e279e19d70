/*
 * Runs the manual viewer: Markdown pages compiled in as Qt resources, one shared help window, an
 * F1 handler for dialogs, and a PDF export. ShowHelpContext maps a help context to a page, builds
 * the single HelpWindow on first use, fits it to the screen and, while a modal dialog is open,
 * reparents the window to that dialog so it stays usable. The contents tree, the search and the
 * PDF all take their page list from the links on index.md, which is read again on each call.
 * ManualPdf prefers a PDF found beside the program and otherwise writes one named after the
 * version.
 */
#include "platform/Help.h"

#include "model/FileReplace.h"
#include "platform/HelpContexts.h"
#include "platform/Programs.h"
#include "TallyvaleVersion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// The pages are compiled into the program's static library, so their resource is registered by
// hand: the linker would otherwise drop it.
static void RegisterManualResource()
{
    // The static initialiser runs the registration once per process, however many pages are read.
    static const bool registered = [] {
        Q_INIT_RESOURCE(manual);
        return true;
    }();
    (void)registered;
}

namespace tv::platform {

namespace {

// The browser's URL form; PageText reaches the same files through the ":/manual/" path.
const QString ManualRoot = QStringLiteral("qrc:/manual/");

struct ContentsEntry {
    QString section; // the heading the page is listed under
    QString title;
    QString page;
};

QString PageText(const QString& page)
{
    RegisterManualResource();
    QFile file(QStringLiteral(":/manual/") + page);
    // A page that cannot be read gives an empty string, which Open takes as a missing page.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString PageTitle(const QString& page)
{
    const QString text = PageText(page);
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(QLatin1String("# "))) return line.mid(2).trimmed();
    return page;
}

// The contents are the list of links on the contents page, under its second-level headings.
std::vector<ContentsEntry> Contents()
{
    // Matches list items such as "- [Accounts](accounts.md)", capturing title and page; a link
    // holding '#' or not ending in ".md" is not taken.
    static const QRegularExpression link(QStringLiteral(R"(^\s*[-*]\s*\[([^\]]+)\]\(([^)#]+\.md)\))"));
    std::vector<ContentsEntry> entries;
    QString section;
    for (const QString& line : PageText(QStringLiteral("index.md")).split(u'\n')) {
        if (line.startsWith(QLatin1String("## "))) {
            section = line.mid(3).trimmed();
            continue;
        }
        QRegularExpressionMatch m = link.match(line);
        // Entries listed before the first "## " heading get an empty section.
        if (m.hasMatch()) entries.push_back({section, m.captured(1), m.captured(2)});
    }
    return entries;
}

// Markdown without its marks, for searching.
QString PlainText(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    return document.toPlainText();
}

class HelpWindow : public QMainWindow {
public:
    HelpWindow()
    {
        // Closing deletes the window; the QPointer in TheWindow then turns null and the next
        // request builds a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Tallyvale Help"));
        setObjectName(QStringLiteral("helpWindow"));

        browser_ = new QTextBrowser;
        browser_->setObjectName(QStringLiteral("helpPage"));
        browser_->setOpenExternalLinks(true);
        browser_->setSearchPaths({QStringLiteral(":/manual")});

        QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
        QAction* forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
        QAction* home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contents"));
        back->setShortcut(QKeySequence::Back);
        forward->setShortcut(QKeySequence::Forward);
        // Both stay disabled until the browser reports history in that direction.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
        connect(home, &QAction::triggered, this, [this] { Open(QStringLiteral("index.md")); });
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        // sourceChanged fires on every navigation (links, Back, Forward, Open), so the title and
        // the contents' selection follow each one.
        connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { PageShown(url.fileName()); });

        contents_ = new QTreeWidget;
        contents_->setObjectName(QStringLiteral("helpContents"));
        contents_->setHeaderHidden(true);
        QTreeWidgetItem* sectionItem = nullptr;
        QString section;
        for (const ContentsEntry& entry : Contents()) {
            // A new section node starts whenever consecutive entries differ in section, so a
            // section whose entries are split by another is listed twice.
            if (!sectionItem || entry.section != section) {
                section = entry.section;
                sectionItem = new QTreeWidgetItem(contents_, {section});
                // Section nodes are enabled but not selectable.
                sectionItem->setFlags(Qt::ItemIsEnabled);
            }
            auto* item = new QTreeWidgetItem(sectionItem, {entry.title});
            item->setData(0, Qt::UserRole, entry.page);
        }
        contents_->expandAll();
        connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenItem(item); });
        connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OpenItem(item); });

        QWidget* searchPane = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchPane);
        search_ = new QLineEdit;
        search_->setObjectName(QStringLiteral("helpSearch"));
        search_->setPlaceholderText(QStringLiteral("Words to look for"));
        search_->setClearButtonEnabled(true);
        hits_ = new QListWidget;
        hits_->setObjectName(QStringLiteral("helpHits"));
        searchLayout->addWidget(search_);
        searchLayout->addWidget(hits_);
        connect(search_, &QLineEdit::returnPressed, this, [this] { Search(search_->text()); });
        connect(hits_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenHit(item); });
        connect(hits_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OpenHit(item); });

        tabs_ = new QTabWidget;
        tabs_->addTab(contents_, QStringLiteral("Contents"));
        tabs_->addTab(searchPane, QStringLiteral("Search"));

        auto* splitter = new QSplitter;
        splitter->addWidget(tabs_);
        splitter->addWidget(browser_);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({270, 630});
        setCentralWidget(splitter);
        // Creates the status bar now, before any message is shown.
        statusBar();
        resize(900, 640);
    }

    // Opens `page`; an unknown page opens the contents with `note` in the status line.
    void Open(const QString& page, const QString& note = {})
    {
        QString shown = page;
        QString message = note;
        // The page is read to test it, so an empty page file is treated as missing too.
        if (PageText(page).isEmpty()) {
            if (message.isEmpty())
                message = QStringLiteral("The help page %1 is missing; the contents are shown instead.").arg(page);
            shown = QStringLiteral("index.md");
        }
        // MarkdownResource makes the browser render the file as Markdown rather than as HTML.
        browser_->setSource(QUrl(ManualRoot + shown), QTextDocument::MarkdownResource);
        if (message.isEmpty()) statusBar()->clearMessage();
        else statusBar()->showMessage(message);
    }

    QString Page() const { return browser_->source().fileName(); }
    QString Title() const { return PageTitle(Page()); }
    QString Status() const { return statusBar()->currentMessage(); }

    void Search(const QString& words)
    {
        hits_->clear();
        // Whitespace is collapsed before splitting, e.g. "  net   worth " gives the terms "net"
        // and "worth".
        const QStringList terms = words.simplified().split(u' ', Qt::SkipEmptyParts);
        if (terms.isEmpty()) return;
        for (const ContentsEntry& entry : Contents()) {
            const QString text = PlainText(PageText(entry.page));
            bool all = true;
            // A page is a hit only when its plain text holds every term, case-blind; each search
            // reads and renders every listed page again.
            for (const QString& term : terms) all = all && text.contains(term, Qt::CaseInsensitive);
            if (!all) continue;
            auto* item = new QListWidgetItem(entry.title, hits_);
            item->setData(Qt::UserRole, entry.page);
        }
        if (hits_->count() == 0) {
            statusBar()->showMessage(QStringLiteral("No page holds all of: %1").arg(terms.join(u' ')));
        } else {
            statusBar()->showMessage(QStringLiteral("%1 pages found").arg(hits_->count()));
            hits_->setCurrentRow(0);
        }
        // Kept for OpenHit, which jumps to the first term on the page it opens.
        lastSearch_ = terms;
    }

private:
    void OpenItem(QTreeWidgetItem* item)
    {
        QString page = item->data(0, Qt::UserRole).toString();
        // Section nodes carry no page, so clicking one does nothing.
        if (!page.isEmpty()) Open(page);
    }

    void OpenHit(QListWidgetItem* item)
    {
        Open(item->data(Qt::UserRole).toString());
        if (!lastSearch_.isEmpty()) {
            browser_->moveCursor(QTextCursor::Start);
            // Only the first search term is looked for on the opened page.
            browser_->find(lastSearch_.front());
        }
    }

    // Keeps the contents' selection on the page shown, whichever way it was reached.
    void PageShown(const QString& page)
    {
        setWindowTitle(QStringLiteral("Tallyvale Help - %1").arg(PageTitle(page)));
        // A page that is not in the contents leaves the selection as it was.
        for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == page) {
                contents_->setCurrentItem(*it);
                return;
            }
        }
    }

    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* hits_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QStringList lastSearch_;
};

// The QPointer clears itself when the window deletes itself on close.
QPointer<HelpWindow>& TheWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

// A new help window takes its usual size where the screen has room, and at most most of the
// screen (its frame and title bar included) where it has not, whatever the display scaling.
void FitToScreen(QWidget* window, QWidget* near)
{
    QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry();
    const QSize wanted = window->size();
    // Example: on a 1280x720 free area a 900x640 window becomes 900x576 (720 * 8 / 10); the
    // minimum size is lowered too so the smaller size is allowed. It is then centred across and
    // placed a third of the spare height down.
    const QSize fitted(std::min(wanted.width(), room.width() * 9 / 10), std::min(wanted.height(), room.height() * 8 / 10));
    window->setMinimumSize(window->minimumSize().boundedTo(fitted));
    window->resize(fitted);
    window->move(room.left() + (room.width() - fitted.width()) / 2, room.top() + (room.height() - fitted.height()) / 3);
}

// While a modal dialog is open every other top-level window is blocked, so the help window
// becomes the dialog's own window until the dialog is done and then stands alone again.
void KeepUsable(HelpWindow* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal dialog, or one that already owns the window, nothing changes.
    if (modal == nullptr || window->parentWidget() == modal) return;
    // Qt::Window keeps it a separate top-level window while parented to the dialog.
    window->setParent(modal, Qt::Window);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        QObject::connect(dialog, &QDialog::finished, window, [window, dialog] {
            // Skips the case where the window has since been moved to another dialog.
            if (window->parentWidget() != dialog) return;
            // Reparenting hides a widget, so it is shown again.
            window->setParent(nullptr, Qt::Window);
            window->show();
        });
    }
}

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees key presses for every object; only F1
        // without modifiers is handled.
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // The first widget the key reaches decides; the key then goes no further.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return false;
        QWidget* window = widget->window();
        // F1 is handled only inside dialogs; in other windows it passes on.
        if (qobject_cast<QDialog*>(window) == nullptr) return false;
        // Walks up from the widget that got the key to the dialog, so the nearest helpContext
        // property wins.
        for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            QVariant context = w->property("helpContext");
            if (context.isValid()) {
                ShowHelpContext(window, context.toInt());
                return true;
            }
            if (w == window) break;
        }
        // Next choice: an enabled standard Help button of any button box in the dialog.
        for (QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* help = box->button(QDialogButtonBox::Help); help && help->isEnabled()) {
                help->click();
                return true;
            }
        }
        // Last choice: any enabled, visible button whose text without '&' is "Help" or whose
        // object name is "help".
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            QString text = button->text().remove(u'&');
            if ((text == QLatin1String("Help") || button->objectName() == QLatin1String("help")) &&
                button->isEnabled() && button->isVisibleTo(window)) {
                button->click();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void ShowHelpContext(QWidget* parent, int context)
{
    (void)parent;
    QPointer<HelpWindow>& window = TheWindow();
    if (!window) {
        window = new HelpWindow;
        FitToScreen(window, parent);
    }
    // Done on every request, not only at creation, since a modal dialog may have opened since.
    KeepUsable(window);
    // An unknown context opens the contents with a message naming the context.
    if (const char* page = help::PageForContext(context))
        window->Open(QString::fromLatin1(page));
    else
        window->Open(QStringLiteral("index.md"),
                     QStringLiteral("There is no help page for this window (help context %1); the contents are shown instead.")
                         .arg(context));
    window->show();
    window->raise();
    window->activateWindow();
}

void InstallHelpKey()
{
    static QPointer<HelpKeyFilter> filter;
    // Installs the filter at most once, and not at all before the application object exists.
    if (filter || !qApp) return;
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

HelpView CurrentHelpView()
{
    HelpWindow* window = TheWindow();
    // With no window a default HelpView is returned.
    if (!window) return {};
    return {window->isVisible(), window->Page().toStdString(), window->Title().toStdString(),
            window->Status().toStdString()};
}

void CloseHelpWindow()
{
    // Deleting the window clears the QPointer, so a later request builds a new one.
    if (HelpWindow* window = TheWindow()) delete window;
}

bool WriteManualPdf(const std::filesystem::path& file)
{
    // All pages in one document, each beginning on a new sheet.
    QTextDocument document;
    QTextCursor cursor(&document);
    bool first = true;
    // index.md comes first, then each contents page once, in the order of its first listing.
    std::vector<QString> pages{QStringLiteral("index.md")};
    for (const ContentsEntry& entry : Contents())
        if (std::find(pages.begin(), pages.end(), entry.page) == pages.end()) pages.push_back(entry.page);
    for (const QString& page : pages) {
        QTextDocument part;
        part.setMarkdown(PageText(page));
        cursor.movePosition(QTextCursor::End);
        if (!first) {
            cursor.insertBlock();
            QTextBlockFormat format;
            // Every page after the first starts in a new block marked to break the page before it.
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.setBlockFormat(format);
        }
        cursor.insertFragment(QTextDocumentFragment(&part));
        first = false;
    }
    document.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Tallyvale Manual"));

    // Typeset in memory and written whole by the program's file writer.
    QByteArray bytes;
    {
        // The buffer and the writer live only inside this block, so both are gone before the bytes
        // are checked and written.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Tallyvale Manual"));
        writer.setCreator(QStringLiteral("Tallyvale"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        document.print(&writer);
    }
    if (bytes.isEmpty()) return false;
    // Succeeds when WriteOutputFile's result tests false.
    return !WriteOutputFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::filesystem::path ManualPdf(const std::filesystem::path& fallbackDirectory)
{
    constexpr const char* name = "tallyvale-manual.pdf";
    const std::filesystem::path dir = ProgramDirectory();
    std::error_code ec;
    // Beside the program in a build folder, or in share/tallyvale of an installation.
    for (const std::filesystem::path& candidate : {dir / name, dir / ".." / "share" / "tallyvale" / name}) {
        // An empty program directory skips both candidates; lexically_normal removes the ".." from
        // the installed path.
        if (!dir.empty() && std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    }
    // With no installed PDF and no fallback directory the result is an empty path.
    if (fallbackDirectory.empty()) return {};
    // Named after the version, so that a newer program never shows an older manual.
    std::filesystem::path written = fallbackDirectory / ("tallyvale-manual-" TV_VERSION ".pdf");
    // A versioned file already on disk is reused, not written again.
    if (std::filesystem::is_regular_file(written, ec) || WriteManualPdf(written)) return written;
    return {};
}

} // namespace tv::platform
