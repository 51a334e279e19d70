/*
 * Shows the plan's events as a two-column table of age and description, and turns its buttons,
 * double clicks and keys into edit, copy and delete actions on the plan. refresh calls describe,
 * which describes a sorted copy of the scenario and records the id of each row's event. Actions
 * later map a row back to a plan index through that id, so the plan's own order is never changed.
 * Row 0 belongs to no event: editing it opens the initial values, and copy and delete ignore it.
 * Every action asks BusyCheck first, and a delete marks the plan edited and rebuilds the rows.
 */
#include "app/events/EventListPage.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/ListKeys.h"
#include "app/accounts/FolderNotice.h"
#include "app/accounts/RowColours.h"
#include "app/events/EventEditing.h"
#include "platform/Help.h"
#include "platform/HelpContexts.h"
#include "render/QtText8.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace tv::app {

namespace {


// " 65 Deposit" is a header line, because '6' is among the first three characters. "    Amount" is
// not, and neither is a line whose early digits are only '0'.
bool IsHeaderLine(const std::string& line)
{
    for (std::size_t i = 0; i < 3 && i < line.size(); ++i)
        if (line[i] >= '1' && line[i] <= '9') return true;
    return false;
}

class EventTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // The age column takes 30/570 of the viewport, at least 48 pixels, and the description takes
    // the rest, at least 100. A width of 570 gives 30, raised to 48; a width of 1140 gives 60.
    void resizeEvent(QResizeEvent* event) override
    {
        QTableWidget::resizeEvent(event);
        const int width = viewport()->width();
        setColumnWidth(0, std::max(48, width * 30 / 570));
        setColumnWidth(1, std::max(100, width - columnWidth(0)));
    }
};

} // namespace

// Leading blanks are skipped and the age ends at the next blank. Only that one blank is dropped,
// so " 65 Deposit" gives "65" and "Deposit", and "65  Deposit" gives "65" and " Deposit". A header
// line with no blank after the age is all age.
EventRowText SplitEventRow(const std::string& line)
{
    if (!IsHeaderLine(line)) return {std::string(), line};
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t cut = line.find_first_of(" \t", i);
    if (cut == std::string::npos) return {line.substr(i), std::string()};
    std::size_t rest = cut + 1;
    return {line.substr(i, cut - i), line.substr(rest)};
}

EventListPage::EventListPage(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("event_list"));
    // An EventTable, so the column widths follow every resize.
    list_ = new EventTable(0, 2);
    list_->setObjectName(QStringLiteral("eventList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Age"), QStringLiteral("     Financial Event Description")});
    list_->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep a fixed height of the font height plus 4 pixels.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setSectionsClickable(false);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { editRow(row); });
    // Keys and double clicks share the same row handlers as the buttons.
    InstallListKeys(list_, [this](int row) { editRow(row); }, [this](int row) { deleteRow(row); });

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton* add = button("Add", "add");
    QPushButton* edit = button("Edit", "edit");
    QPushButton* copy = button("Copy", "copy");
    QPushButton* remove = button("Delete", "delete");
    QPushButton* help = button("Help", "help");
    connect(add, &QPushButton::clicked, this, &EventListPage::addEvent);
    // selectedRow gives -1 with no selection, and each row handler rejects that.
    connect(edit, &QPushButton::clicked, this, [this] { editRow(selectedRow()); });
    connect(copy, &QPushButton::clicked, this, [this] { copyRow(selectedRow()); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteRow(selectedRow()); });
    connect(help, &QPushButton::clicked, this, [this] { platform::ShowHelpContext(this, platform::help::EventsList); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit, copy, remove, help}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("Double click an event to edit.")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // The first fill happens at construction; after that, only refresh rebuilds the rows.
    refresh();
}

void EventListPage::describe()
{
    // The list's order is the list's own: a sorted copy is described, and each row keeps the
    // identity of its event. The plan's table stays as it is.
    EnsureEventIds(state_.scenario);
    // Ids are assigned before the copy is taken, so the copy and the plan share them. Sorting then
    // works on the copy alone.
    auto sorted = std::make_unique<Scenario>(state_.scenario);
    for (int pass = 0; pass < 2; ++pass) SortEventsByAge(*sorted);
    for (int pass = 0; pass < 2; ++pass) SortEventsByAgeAndName(*sorted);
    // Row 0 stands for no event, so the loop starts at row 1 and row 0 keeps NoEventId.
    rows_ = DescribeEventRows(*sorted);
    rowEvents_.assign(rows_.size(), NoEventId);
    for (std::size_t row = 1; row < rows_.size(); ++row) {
        const int index = EventIndexOfRow(*sorted, static_cast<int>(row));
        // A row that EventIndexOfRow gives no event for, a negative index, keeps NoEventId.
        if (index >= 0) rowEvents_[row] = sorted->eventIds[static_cast<std::size_t>(index)];
    }
}

void EventListPage::refresh()
{
    describe();

    const QColor band = BandColour(state_);
    list_->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const EventRowText text = SplitEventRow(rows_[static_cast<std::size_t>(row)].text);
        // Odd rows take the band colour and even rows white.
        const QColor background = row % 2 == 1 ? band : QColor(Qt::white);
        auto* age = new QTableWidgetItem(render::QtFromText8(text.age));
        auto* description = new QTableWidgetItem(render::QtFromText8(text.description));
        age->setBackground(background);
        description->setBackground(background);
        // setItem gives each new item to the table, which deletes the item it replaces.
        // setRowCount has already dropped rows left over from a longer list.
        list_->setItem(row, 0, age);
        list_->setItem(row, 1, description);
    }
}

int EventListPage::eventOfRow(int row) const
{
    // Row 0 and rows outside the list give -1. Other rows are found through their event's id, so a
    // plan reordered since the last refresh still maps correctly.
    if (row <= 0 || row >= static_cast<int>(rowEvents_.size())) return -1;
    return EventIndexById(state_.scenario, rowEvents_[static_cast<std::size_t>(row)]);
}

int EventListPage::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
    // The list allows a single selection, so the first range's top row is the selected row.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void EventListPage::addEvent()
{
    // Sent as a command, so the chooser does its own BusyCheck and refresh.
    state_.SendCommand(cmd::AddEventChooser);
}

void EventListPage::editRow(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || state_.BusyCheck()) return;
    // Row 0 opens the initial values instead of an event.
    if (row == 0) {
        state_.SendCommand(cmd::InitialValues);
        state_.FolderRefresh(ScenarioFolder);
        return;
    }
    // eventOfRow may give -1, which OpenEventEditor ignores.
    OpenEventEditor(state_, eventOfRow(row), true);
}

void EventListPage::copyRow(int row)
{
    if (row <= 0 || row >= static_cast<int>(rows_.size()) || state_.BusyCheck()) return;
    // CopyEvent refuses -1 and the kinds it does not copy. Its result is not used here.
    CopyEvent(state_, eventOfRow(row));
}

void EventListPage::deleteRow(int row)
{
    if (row <= 0 || row >= static_cast<int>(rows_.size()) || state_.BusyCheck()) return;
    // A refused delete, such as a distribution event or an index of -1, leaves the plan unmarked
    // and the list as it was.
    if (!DeleteEvent(state_.scenario, eventOfRow(row))) return;
    state_.MarkEdited("Delete Event");
    // Rows are rebuilt because the deleted event's row and the ones below it have changed.
    refresh();
    state_.FolderRefresh(ScenarioFolder);
}

} // namespace tv::app
