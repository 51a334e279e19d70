// bwcomp: the scenario comparison, started by the desktop program (Compare Scenarios) with the
// plot information file, or from the command line with saved graphs and scenarios:
// bwcomp FILE.BWP|FILE.RET ...
#include "app/charts/ScenarioComparison.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    tv::app::ScenarioComparison comparison;
    comparison.show();
    QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) comparison.AddFile(args[i].toStdString());
    return app.exec();
}
