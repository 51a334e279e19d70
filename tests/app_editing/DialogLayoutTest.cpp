// Every editing dialog fits the screen and shows its labels, fields and buttons whole. With
// TV_DIALOG_SHOTS set to a folder, each dialog is also saved there as a picture (the dialog alone
// and the whole screen) to be looked at, for example under Xvfb at 100 % and 200 %.
#include "DialogCatalogue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QThread>

namespace tv::app {
namespace {

using testing::CataloguePlan;
using testing::DialogCatalogue;
using testing::DialogDriver;

// Lets the window system show the dialog before it is looked at.
void Settle(int waitMs)
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        if (waitMs > 0) QThread::msleep(static_cast<unsigned long>(waitMs));
    }
}

void SaveShots(QDialog& d, const std::string& name)
{
    const QByteArray folder = qgetenv("TV_DIALOG_SHOTS");
    if (folder.isEmpty()) return;
    Settle(30);
    const QString base = QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromStdString(name);
    d.grab().save(base + QStringLiteral(".png"));
    if (QScreen* screen = d.screen()) screen->grabWindow(0).save(base + QStringLiteral("-screen.png"));
}

// Where `w` lies, in the coordinates of what holds it in view: the scrolled fields or the dialog.
QRect PlaceOf(QWidget* w, QDialog& d)
{
    auto* area = d.findChild<QScrollArea*>(QStringLiteral("fieldsArea"));
    QWidget* holder = area && area->widget() && area->widget()->isAncestorOf(w) ? area->widget() : &d;
    return QRect(w->mapTo(holder, QPoint(0, 0)), w->size());
}

QRect HolderRect(QWidget* w, QDialog& d)
{
    auto* area = d.findChild<QScrollArea*>(QStringLiteral("fieldsArea"));
    return area && area->widget() && area->widget()->isAncestorOf(w) ? area->widget()->rect() : d.rect();
}

TEST(DialogLayout, EveryDialogFitsTheScreenAndShowsItsTextsWhole)
{
    for (const auto& entry : DialogCatalogue()) {
        SCOPED_TRACE(entry.name);
        CataloguePlan plan;
        DialogDriver driver;
        entry.open(plan, driver, [&entry](QDialog& d) {
            Settle(0);
            SaveShots(d, entry.name);
            const QRect screen = d.screen()->availableGeometry();
            EXPECT_LE(d.frameGeometry().width(), screen.width());
            for (QWidget* w : d.findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&d)) continue;
                const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
                if (!text && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) continue;
                if (w->parentWidget() && w->parentWidget()->inherits("QScrollBar")) continue;
                const std::string what = (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                                                       : w->objectName().toStdString());
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    if (label->text().isEmpty()) continue;
                }
                EXPECT_TRUE(HolderRect(w, d).contains(PlaceOf(w, d))) << what << " lies outside the dialog";
                // A figure shown for reading only is shown whole.
                if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly() && !e->text().isEmpty()) {
                    const int room = e->contentsRect().width() - 8; // the frame's and the text's margins
                    EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room)
                        << what << " cuts \"" << e->text().toStdString() << "\"";
                }
                if (text) {
                    const QString shown = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                                   : qobject_cast<QAbstractButton*>(w)->text();
                    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << what << " cuts \"" << shown.toStdString() << "\"";
                    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << what;
                }
            }
        });
    }
}

} // namespace
} // namespace tv::app
