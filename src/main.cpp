#include <QApplication>
#include <QMainWindow>
#include <QString>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tmp01.ret");
    window.setWindowTitle(QStringLiteral("Tallyvale - %1").arg(name));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
