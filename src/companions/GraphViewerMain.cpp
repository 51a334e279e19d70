// bwplot3: the graph viewer, started by the desktop program (Create Graph Window) with the plot
// information file, or from the command line with a saved graph: bwplot3 [FILE.BWP].
#include "app/charts/GraphViewer.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Figures in files and on screen use a decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    tv::app::GraphViewer viewer;
    viewer.show();
    QStringList args = QApplication::arguments();
    if (args.size() > 1) viewer.OpenFile(args[1].toStdString());
    return app.exec();
}
