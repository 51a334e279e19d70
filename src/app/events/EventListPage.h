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

    // Sorts the events as the list shows them and rebuilds every row.
    void refresh();

    // The event a row belongs to (-1 for the "Initial Rates" row or no row).
    int eventOfRow(int row) const;

    void addEvent();
    void editRow(int row);
    void copyRow(int row);
    void deleteRow(int row);

    QTableWidget* list() const { return list_; }
    const std::vector<DescriptionRow>& rows() const { return rows_; }

private:
    int selectedRow() const;

    AppState& state_;
    QTableWidget* list_;
    std::vector<DescriptionRow> rows_;
};

// A header line (one of its first three characters a digit 1 to 9) split into its age and the
// rest; a detail line gives an empty age and the whole line.
struct EventRowText {
    std::string age;
    std::string description;
};
EventRowText SplitEventRow(const std::string& line);

} // namespace tv::app
