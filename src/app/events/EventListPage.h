// The Scenario folder ("event_list"): every event described in English, one row per line, with
// the buttons that add, edit, copy and delete events.
#pragma once

#include "engine/EventDescriptions.h"

#include <QWidget>

#include <vector>

class QTableWidget;

namespace tv::app {

class AppState;

class EventListPage : public QWidget {
    Q_OBJECT
public:
    explicit EventListPage(AppState& state, QWidget* parent = nullptr);

    // Rebuilds every row, the events in the list's order (the plan's own order is left alone).
    void refresh();

    // The position in the plan of the event a row belongs to, found by its identity (-1 for the
    // "Initial Rates" row, no row, or an event no longer in the plan).
    int eventOfRow(int row) const;

    void addEvent();
    void editRow(int row);
    void copyRow(int row);
    void deleteRow(int row);

    QTableWidget* list() const { return list_; }
    const std::vector<DescriptionRow>& rows() const { return rows_; }

private:
    int selectedRow() const;
    // The rows of the plan as it is now, and the event of each.
    void describe();

    AppState& state_;
    QTableWidget* list_;
    std::vector<DescriptionRow> rows_;
    std::vector<EventId> rowEvents_;
};

// A header line (one of its first three characters a digit 1 to 9) split into its age and the
// rest; a detail line gives an empty age and the whole line.
struct EventRowText {
    std::string age;
    std::string description;
};
EventRowText SplitEventRow(const std::string& line);

} // namespace tv::app
