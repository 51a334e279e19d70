// Build-time tool: writes what the installed program carries besides its executables, drawn or
// typeset by the same code the program uses.
//   tallyvale-assets icons DIR      the program's icon as DIR/tallyvale.svg and DIR/NxN/tallyvale.png
//   tallyvale-assets manual FILE    the manual as one PDF
#include "app/ToolbarIcons.h"
#include "platform/Help.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstring>

namespace {

bool WriteIcons(const QString& directory)
{
    if (!QDir().mkpath(directory)) return false;
    {
        QSvgGenerator svg;
        svg.setFileName(directory + QStringLiteral("/tallyvale.svg"));
        svg.setSize(QSize(64, 64));
        svg.setViewBox(QRectF(0, 0, 64, 64));
        svg.setTitle(QStringLiteral("Tallyvale"));
        QPainter painter(&svg);
        tv::app::PaintAppIcon(painter, 64);
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            tv::app::PaintAppIcon(painter, size);
        }
        const QString dir = directory + QStringLiteral("/%1x%1").arg(size);
        if (!QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/tallyvale.png"))) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "icons") != 0 && std::strcmp(argv[1], "manual") != 0)) {
        std::fprintf(stderr, "usage: tallyvale-assets icons DIR | manual FILE.pdf\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool ok = std::strcmp(argv[1], "icons") == 0 ? WriteIcons(QString::fromLocal8Bit(argv[2]))
                                                       : tv::platform::WriteManualPdf(argv[2]);
    if (!ok) std::fprintf(stderr, "tallyvale-assets: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
}
