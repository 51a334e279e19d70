/*
 * Compares scenarios in one window. Each added file becomes a named set of figures appended to a
 * list. A scenario file is run through a fresh projection; any other file is read as a saved plot
 * file. refresh rebuilds both views from the list, the chosen figure column and the ages. The
 * chart plots every scenario, and the table gives each scenario's value at each age, then each
 * later scenario's difference from the first. The figure box and the ages field feed SetFigure and
 * SetAges, and both end in refresh.
 */
#include "app/charts/ScenarioComparison.h"

#include "app/charts/DescribedChartView.h"
#include "charts/PlotFile.h"
#include "engine/MoneyText.h"
#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

namespace tv::app {

namespace {

// The extension is compared in lower case, so ".RET" and ".Json" both count; every other extension
// is treated as a plot file.
bool IsScenarioFile(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    // Passing through unsigned char keeps tolower defined for bytes above 127.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ret" || ext == ".json";
}

// A non-finite value shows as a dash. Any other value formats its magnitude and puts the minus
// back in front, so -1500 shows as "-" followed by Money13(1500).
QString Money(float v)
{
    if (!std::isfinite(v)) return QStringLiteral("-");
    std::string text = Money13(std::fabs(v));
    return QString::fromStdString(v < 0.0f ? "-" + text : text);
}

} // namespace

ScenarioComparison::ScenarioComparison(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("scenarioComparison"));
    setWindowTitle(QStringLiteral("Tallyvale - Compare Scenarios"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Add Graphs or Scenario..."), this, &ScenarioComparison::addDialog)
        ->setShortcut(QKeySequence::Open);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close)->setShortcut(QKeySequence::Quit);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* controls = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add..."), central);
    connect(add, &QPushButton::clicked, this, &ScenarioComparison::addDialog);
    figure_ = new QComboBox(central);
    figure_->setObjectName(QStringLiteral("figure"));
    for (const charts::ComparedFigure& f : charts::ComparedFigures())
        figure_->addItem(QString::fromLatin1(f.name), f.column);
    // Each item holds its figure's column as data, so SetFigure receives a column and not a list
    // position.
    connect(figure_, &QComboBox::currentIndexChanged, this, [this](int i) { SetFigure(figure_->itemData(i).toInt()); });
    agesEdit_ = new QLineEdit(central);
    agesEdit_->setObjectName(QStringLiteral("ages"));
    agesEdit_->setPlaceholderText(QStringLiteral("every fifth year"));
    // An emptied field goes back to the default ages without any parsing. Other text is parsed,
    // and a parse error leaves the previous ages in force.
    connect(agesEdit_, &QLineEdit::editingFinished, this, [this] {
        if (agesEdit_->text().trimmed().isEmpty()) {
            agesChosen_ = false;
            refresh();
        } else {
            SetAges(agesEdit_->text().toStdString());
        }
    });
    controls->addWidget(add);
    controls->addWidget(new QLabel(QStringLiteral("Figure:"), central));
    controls->addWidget(figure_);
    controls->addWidget(new QLabel(QStringLiteral("Ages:"), central));
    controls->addWidget(agesEdit_, 1);
    layout->addLayout(controls);

    auto* split = new QSplitter(Qt::Vertical, central);
    chart_ = new DescribedChartView(split);
    table_ = new QTableWidget(split);
    table_->setObjectName(QStringLiteral("differences"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    split->addWidget(chart_);
    split->addWidget(table_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    setCentralWidget(central);
    resize(1000, 720);
    refresh();
}

bool ScenarioComparison::AddFile(const std::filesystem::path& file)
{
    charts::ComparedScenario compared;
    // The name is the file's stem, so "plan.ret" is listed as "plan".
    compared.name = file.stem().string();
    if (IsScenarioFile(file)) {
        Scenario scenario;
        NewScenario(scenario);
        // A returned message means the load failed; it is shown and nothing is added.
        if (auto m = LoadScenarioAnyFormat(scenario, file)) {
            platform::ShowMessage(this, *m, platform::Buttons::Ok, platform::Icon::Stop);
            return false;
        }
        // The projection's work files go into a temporary folder that lasts only until this
        // function returns.
        QTemporaryDir dir;
        if (!dir.isValid()) {
            platform::ShowMessage(this, "FILE ERROR", "Cannot open temporary file!", platform::Buttons::Ok, platform::Icon::Stop);
            return false;
        }
        RunOptions options;
        RunContext context;
        context.workDir = dir.path().toStdString();
        context.keepJournal = false;
        RunResults results;
        RunProjection(scenario, options, context, results);
        if (results.failure) {
            platform::ShowMessage(this, *results.failure, platform::Buttons::Ok, platform::Icon::Stop);
            return false;
        }
        // The figures are built from the scenario held in the results.
        compared.data = charts::ChartDataFromRun(results, results.scenario);
    } else {
        charts::PlotFileRead read = charts::ReadPlotFile(file);
        if (read.problem)
            platform::ShowMessage(this, *read.problem, platform::Buttons::Ok,
                                  read.file ? platform::Icon::Exclamation : platform::Icon::Stop);
        if (!read.file) return false;
        // The live plot file the desktop program hands over is named after its scenario.
        const std::string& heading = read.file->headings[0];
        // Only a file whose name starts with "plotinf" and whose first heading starts with "File:
        // " is renamed; the six characters of that prefix are dropped, so "File: plan.ret" gives
        // "plan".
        if (compared.name.rfind("plotinf", 0) == 0 && heading.rfind("File: ", 0) == 0)
            compared.name = std::filesystem::path(heading.substr(6)).stem().string();
        compared.data = std::move(read.file->data);
    }
    // Files are appended even when their names repeat; the first one added is the base that every
    // difference is taken against.
    scenarios_.push_back(std::move(compared));
    refresh();
    return true;
}

void ScenarioComparison::SetFigure(int column)
{
    column_ = column;
    int index = figure_->findData(column);
    // Moves the box to match a column set from code, with signals blocked so SetFigure is not
    // entered again.
    if (index >= 0 && index != figure_->currentIndex()) {
        QSignalBlocker block(figure_);
        figure_->setCurrentIndex(index);
    }
    refresh();
}

bool ScenarioComparison::SetAges(const std::string& text)
{
    charts::AgesRead read = charts::ParseAges(text);
    // On a parse error the earlier ages stay, and focus returns to the field for correction.
    if (!read.ages) {
        platform::ShowMessage(this, *read.error, platform::Buttons::Ok, platform::Icon::Exclamation);
        agesEdit_->setFocus();
        return false;
    }
    ages_ = std::move(*read.ages);
    agesChosen_ = true;
    refresh();
    return true;
}

void ScenarioComparison::refresh()
{
    chart_->setChart(charts::BuildComparison(scenarios_, column_));
    // Until ages are chosen, the rows use ages derived from the loaded scenarios.
    std::vector<int> ages = agesChosen_ ? ages_ : charts::DefaultComparisonAges(scenarios_);
    std::vector<charts::DifferenceRow> rows = charts::ComparisonTable(scenarios_, column_, ages);
    QStringList headers{QStringLiteral("Age")};
    for (const auto& s : scenarios_) headers << render::QtFromText8(s.name);
    // Difference columns start at the second scenario, so three scenarios give Age, three values
    // and two differences: six columns.
    for (std::size_t n = 1; n < scenarios_.size(); ++n)
        headers << render::QtFromText8(scenarios_[n].name) + QStringLiteral(" - ") + render::QtFromText8(scenarios_[0].name);
    table_->clear();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const charts::DifferenceRow& row = rows[static_cast<std::size_t>(r)];
        auto set = [&](int c, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        };
        set(0, QString::number(row.age));
        // Values fill the columns after Age in scenario order, and the differences continue after
        // them, matching the header order.
        int c = 1;
        for (float v : row.values) set(c++, Money(v));
        for (float v : row.differences) set(c++, Money(v));
    }
    table_->resizeColumnsToContents();
}

void ScenarioComparison::addDialog()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Open;
    request.title = "Add Graphs or a Scenario";
    // The ".json" scenarios that AddFile accepts are reached through the All Files filter.
    request.types.filters = {{"Plot Files (*.BWP)", "*.bwp"}, {"Scenario Files (*.RET)", "*.ret"}, {"All Files (*.*)", "*.*"}};
    request.types.defaultExtension = "bwp";
    if (auto file = platform::ChooseFile(this, request)) AddFile(*file);
}

} // namespace tv::app
