#include "app/results/ResultsPage.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/accounts/FieldText.h"
#include "app/accounts/FolderNotice.h"
#include "app/accounts/RowColours.h"
#include "app/events/EventEditing.h"
#include "app/results/FlowLayout.h"
#include "app/results/ScheduleDelegate.h"
#include "app/results/ScheduleLines.h"
#include "app/results/ScheduleModel.h"
#include "model/GroupRules.h"
#include "model/Text.h"
#include "platform/FileDialog.h"
#include "platform/Help.h"
#include "platform/HelpContexts.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tv::app {

namespace {

// Column widths in 534ths of the list's width.
constexpr int ColumnShares[ScheduleColumnCount] = {30, 72, 72, 72, 70, 70, 72, 72};
// The room the delegate leaves on either side of a cell's text.
constexpr int CellPadding = 4;

class ScheduleView : public QTableView {
public:
    using QTableView::QTableView;

    // Measures what the columns must hold to show every amount and line whole.
    void measure(const ScheduleModel& model)
    {
        const QFontMetrics metrics(font());
        const int padding = 2 * CellPadding + 6;
        content_.fill(0);
        longestLine_ = 0;
        for (int c = 0; c < ScheduleColumnCount; ++c)
            content_[static_cast<std::size_t>(c)] =
                metrics.horizontalAdvance(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + padding + 8;
        // The texts as the model gives them to the delegate. Shaping every line of a long journal
        // costs more than the rest of a refresh, so a plain line first gets a cheap bound from its
        // letters' own advances (kerning and ligatures only narrow a shaped line; the margin covers
        // fonts that widen a pair), and only lines whose bound beats the widest so far are shaped.
        const QFontMetricsF letters(font());
        std::array<qreal, 256> advance{};
        for (int c = 32; c < 256; ++c) advance[static_cast<std::size_t>(c)] = letters.horizontalAdvance(QChar(c));
        struct Bounded {
            int bound;
            QString line;
        };
        std::vector<Bounded> plain;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (!model.index(row, 0).data(ScheduleModel::YearLineRole).toBool()) {
                QString line = model.index(row, 1).data(ScheduleModel::LineTextRole).toString();
                qreal sum = 0;
                bool simple = true;
                for (QChar ch : line) {
                    const char16_t u = ch.unicode();
                    if (u < 32 || (u >= 127 && u < 160) || u > 255) {
                        simple = false; // tabs, controls and letters beyond Latin-1 are shaped
                        break;
                    }
                    sum += advance[u];
                }
                if (simple)
                    plain.push_back({static_cast<int>(std::ceil(sum * 1.0625)) + 2, std::move(line)});
                else
                    longestLine_ = std::max(longestLine_, metrics.horizontalAdvance(line));
                continue;
            }
            for (int c = 0; c < ScheduleColumnCount; ++c) {
                const QString cell = model.index(row, c).data(Qt::DisplayRole).toString();
                content_[static_cast<std::size_t>(c)] =
                    std::max(content_[static_cast<std::size_t>(c)], metrics.horizontalAdvance(cell) + padding);
            }
        }
        std::sort(plain.begin(), plain.end(), [](const Bounded& a, const Bounded& b) { return a.bound > b.bound; });
        for (const Bounded& b : plain) {
            if (b.bound <= longestLine_) break;
            longestLine_ = std::max(longestLine_, metrics.horizontalAdvance(b.line));
        }
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        fit();
    }

private:
    // Each column takes its share of the width, or what its content needs when that is more;
    // the filler after them takes the rest and reaches as far as the longest text line. Wider
    // than the view, the list scrolls sideways.
    void fit()
    {
        const int width = viewport()->width();
        int total = 0;
        for (int c = 0; c < ScheduleColumnCount; ++c) {
            const int w = std::max({40, width * ColumnShares[c] / 534, content_[static_cast<std::size_t>(c)]});
            setColumnWidth(c, w);
            total += w;
        }
        const int needed = columnWidth(0) + longestLine_ + 2 * CellPadding + 8;
        setColumnWidth(ScheduleFillerColumn, std::max({0, width - total, needed - total}));
    }

    std::array<int, ScheduleColumnCount> content_{};
    int longestLine_ = 0;
};
} // namespace

ResultsPage::ResultsPage(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("schedule"));
    model_ = new ScheduleModel(this);
    list_ = new ScheduleView;
    list_->setObjectName(QStringLiteral("scheduleList"));
    list_->setModel(model_);
    delegate_ = new ScheduleDelegate(list_, this);
    delegate_->setBand(BandingOn(state_), BandColour(state_));
    list_->setItemDelegate(delegate_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->horizontalHeader()->setHighlightSections(false);
    connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { activateRow(index.row()); });

    auto button = [this](const char* text, const char* name, void (ResultsPage::*action)()) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    age_ = new QLineEdit;
    age_->setObjectName(QStringLiteral("goToAge"));
    age_->setMaxLength(4);
    age_->setFixedWidth(age_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    connect(age_, &QLineEdit::returnPressed, this, &ResultsPage::goTo);
    // A schedule built again (after a rerun or an edit) still shows the age it was sent to.
    if (state_.ViewOptions.listPosition == ListPosition::GoToAge && state_.ViewOptions.goToAge > 0)
        age_->setText(QString::fromStdString(Format("%3d", state_.ViewOptions.goToAge)).trimmed());
    detailed_ = new QCheckBox(QStringLiteral("Show detailed results"));
    detailed_->setObjectName(QStringLiteral("detailed"));
    detailed_->setChecked(state_.ViewOptions.detailedResults);
    connect(detailed_, &QCheckBox::clicked, this, &ResultsPage::toggleDetailedResults);
    accounts_ = new QCheckBox(QStringLiteral("Show accounts"));
    accounts_->setObjectName(QStringLiteral("showAccounts"));
    accounts_->setChecked(state_.ViewOptions.showAccounts);
    connect(accounts_, &QCheckBox::clicked, this, &ResultsPage::toggleShowAccounts);

    // The controls wrap onto further rows as the window narrows (or the text grows) rather
    // than being squeezed below their text.
    auto* controls = new FlowLayout;
    controls->addWidget(button("Top", "top", &ResultsPage::top));
    controls->addWidget(button("Bottom", "bottom", &ResultsPage::bottom));
    controls->addWidget(button("Go To", "goTo", &ResultsPage::goTo));
    controls->addWidget(age_);
    controls->addWidget(detailed_);
    controls->addWidget(accounts_);
    controls->addWidget(button("Run Again", "runAgain", &ResultsPage::runAgain));
    controls->addWidget(button("Save", "save", &ResultsPage::save));
    controls->addWidget(button("Print", "print", &ResultsPage::print));
    controls->addWidget(button("Run with random account rates", "randomAccounts", &ResultsPage::runWithRandomAccountRates));
    controls->addWidget(button("Run with random group rates", "randomGroups", &ResultsPage::runWithRandomGroupRates));
    controls->addWidget(button("Edit initial values and run again", "editInitial", &ResultsPage::editInitialValues));
    QPushButton* help = new QPushButton(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("help"));
    connect(help, &QPushButton::clicked, this, [this] { platform::ShowHelpContext(this, platform::help::ResultsView); });
    controls->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(list_, 1);

    connect(&state_, &AppState::projectionFinished, this, [this](RunMode mode) {
        if (mode == RunMode::List) showLastRun();
    });
    showLastRun();
}

bool ResultsPage::setAside() const
{
    // Hidden by the main window while another folder is shown (a page never shown yet is not).
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
}

void ResultsPage::showLastRun()
{
    // A page out of sight takes the results when it is shown again: measuring every line of a
    // long list is work only the page on screen needs.
    if (setAside()) {
        pending_ = true;
        return;
    }
    pending_ = false;
    model_->setResults(state_.LastRun);
    static_cast<ScheduleView*>(list_)->measure(*model_);
    keepView();
}

void ResultsPage::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Shown again by the main window (whether or not the window itself is on screen yet).
    if (visible && pending_) showLastRun();
}

int ResultsPage::startAge() const
{
    return static_cast<int>(state_.scenario.initial.startAge);
}

int ResultsPage::endAge() const
{
    return static_cast<int>(state_.scenario.initial.endAge);
}

int ResultsPage::topVisibleRow() const
{
    return list_->rowAt(0);
}

int ResultsPage::bottomVisibleRow() const
{
    int row = list_->rowAt(list_->viewport()->height() - 1);
    return row < 0 ? model_->rowCount() - 1 : row;
}

void ResultsPage::showAgeRow(int age)
{
    const RunResults* run = model_->results();
    const int rows = model_->rowCount();
    if (!run || rows == 0) return;
    int row = age >= 0 && age < AgeTableSize ? run->list.ageLineIndex[static_cast<std::size_t>(age)] : 0;
    row = std::clamp(row, 0, rows - 1);
    // The last row first, then the age's row: the chosen year ends at the top edge.
    list_->scrollToBottom();
    list_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
    list_->selectRow(row);
}

void ResultsPage::keepView()
{
    const int rows = model_->rowCount();
    if (rows == 0) return;
    switch (state_.ViewOptions.listPosition) {
    case ListPosition::LastLine:
        list_->scrollToBottom();
        list_->selectRow(rows - 1);
        break;
    case ListPosition::FirstLine:
        list_->scrollToTop();
        list_->selectRow(0);
        break;
    case ListPosition::GoToAge: showAgeRow(state_.ViewOptions.goToAge); break;
    }
}

void ResultsPage::top()
{
    state_.ViewOptions.listPosition = ListPosition::FirstLine;
    keepView();
}

void ResultsPage::bottom()
{
    state_.ViewOptions.listPosition = ListPosition::LastLine;
    keepView();
}

void ResultsPage::goTo()
{
    const std::optional<float> value = ReadRuled(age_->text(), Field::GoToAge);
    if (!value) {
        ShowFolderWarning(this, RangeMessage(Field::GoToAge));
        return;
    }
    const int age = static_cast<int>(*value);
    if (age < startAge()) {
        top();
    } else if (age > endAge()) {
        bottom();
    } else {
        state_.ViewOptions.listPosition = ListPosition::GoToAge;
        state_.ViewOptions.goToAge = age;
        keepView();
    }
}

void ResultsPage::rerun()
{
    model_->clear();
    state_.RunProjection(RunMode::List);
    state_.SetScheduleBuilt(true);
}

void ResultsPage::runAgain()
{
    state_.ViewOptions.chartKind = 1;
    rerun();
}

namespace {

bool HasRange(float min, float max)
{
    return min != 0.0f || max != 0.0f;
}

} // namespace

void ResultsPage::runWithRandomAccountRates()
{
    const Scenario& s = state_.scenario;
    bool any = false;
    for (int i = 0; i < s.accountCount(); ++i) any = any || HasRange(s.account(i).randomMinRate, s.account(i).randomMaxRate);
    if (!any) {
        // The run would only repeat the plain figures.
        ShowFolderWarning(this, Message{"Random Rates",
                                        "No account has a random rate range, so a random run would give the same "
                                        "figures.\nSet an account's random minimum and maximum rate in the Accounts "
                                        "folder (Edit)."});
        return;
    }
    state_.ViewOptions.randomAccountRates = true;
    rerun();
    state_.ViewOptions.randomAccountRates = false;
}

void ResultsPage::runWithRandomGroupRates()
{
    const Scenario& s = state_.scenario;
    bool any = false;
    for (int i = 0; i < s.accountCount(); ++i) {
        const int g = AccountGroup(s.groups, s.account(i));
        any = any || (g >= 0 && HasRange(s.groups.groupRandomMin[g], s.groups.groupRandomMax[g]));
    }
    if (!any) {
        ShowFolderWarning(this, Message{"Random Rates",
                                        "No group of your accounts has a random rate range, so a random run would "
                                        "give the same figures.\nSet a group's random minimum and maximum rate with "
                                        "Edit > Group Names, and choose that group for the accounts in the Accounts "
                                        "folder."});
        return;
    }
    state_.ViewOptions.randomGroupRates = true;
    rerun();
    state_.ViewOptions.randomGroupRates = false;
}

void ResultsPage::toggleDetailedResults()
{
    const bool on = !state_.ViewOptions.detailedResults;
    state_.ViewOptions.detailedResults = on;
    state_.ViewOptions.showSummary = on;
    detailed_->setChecked(on);
    rerun();
}

void ResultsPage::toggleShowAccounts()
{
    state_.ViewOptions.showAccounts = !state_.ViewOptions.showAccounts;
    accounts_->setChecked(state_.ViewOptions.showAccounts);
    rerun();
}

void ResultsPage::editInitialValues()
{
    state_.SendCommand(cmd::InitialValues);
    if (state_.ResultsStale()) rerun();
    else keepView();
}

void ResultsPage::refreshBands()
{
    delegate_->setBand(BandingOn(state_), BandColour(state_));
    list_->viewport()->update();
}

void ResultsPage::save()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.title = "Save Results To A File";
    request.types.filters = {{"Result Files (*.SCH)", "*.sch"}};
    request.types.defaultExtension = "sch";
    std::optional<std::filesystem::path> path = platform::ChooseFile(this, request);
    if (!path) return;
    RunOptions options = state_.ViewOptions;
    options.savingResults = true;
    std::shared_ptr<const RunResults> shown = state_.LastRun;
    state_.RunProjection(RunMode::ResultsFile, options, nullptr, *path);
    std::optional<Message> failure = state_.LastRun ? state_.LastRun->failure : std::nullopt;
    // A file run leaves no results list; the schedule keeps showing the plain run's.
    if (shown) state_.LastRun = shown;
    if (failure) ShowFolderWarning(this, *failure);
}

void ResultsPage::print()
{
    state_.SendCommand(cmd::PrintResults);
}

void ResultsPage::activateRow(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    if (state_.BusyCheck()) return;
    const std::string_view line = model_->lineText(row);
    if (IsAgeLine(line)) {
        const int age = static_cast<int>(LineAge(line));
        if (age >= startAge() && age <= endAge()) {
            state_.ViewOptions.listPosition = ListPosition::GoToAge;
            state_.ViewOptions.goToAge = age;
            age_->setText(QString::fromStdString(Format("%3d", age)));
            keepView();
        }
        return;
    }
    // A line's code is the event's place in the run's order; the run's copy of the plan names
    // the event, found in the plan by that identity.
    const int code = row < MaxLineCodes ? model_->lineCode(row) : LineOrdinary;
    const RunResults* run = model_->results();
    if (!run || code < 0 || code >= EventTableSize) return;
    const int index = EventIndexById(state_.scenario, run->scenario.eventIds[static_cast<std::size_t>(code)]);
    if (index >= 0) OpenEventEditor(state_, index, false);
}

} // namespace tv::app
