#include "app/accounts/FolderNotice.h"

#include <QMessageBox>
#include <QString>

namespace tv::app {

void ShowFolderWarning(QWidget* parent, const Message& message)
{
    QMessageBox::warning(parent, QString::fromStdString(message.caption),
                         QString::fromStdString(message.text));
}

} // namespace tv::app
