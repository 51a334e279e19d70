/*
 * Mirrors the hidden tab bar as wrapping rows of checkable buttons. sync matches the button count
 * to the tab count, copies the labels, and checks and bolds the current button. It runs at
 * construction, on every currentChanged and after each click. A click only sets the tab bar's
 * index, so the tab bar's own signal carries the change onward.
 */
#include "app/FolderTabRows.h"

#include "app/results/FlowLayout.h"

#include <QSizePolicy>
#include <QTabBar>
#include <QToolButton>

namespace tv::app {

FolderTabRows::FolderTabRows(QTabBar* folders, QWidget* parent) : QWidget(parent), folders_(folders)
{
    setObjectName(QStringLiteral("FolderRows"));
    rows_ = new FlowLayout(this, 2);
    rows_->setContentsMargins(4, 2, 4, 2);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the flow layout ask for more height, as extra rows, when the window
    // gets narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(folders_, &QTabBar::currentChanged, this, [this] { sync(); });
    sync();
}

QToolButton* FolderTabRows::tabButton(int index) const
{
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void FolderTabRows::sync()
{
    const int count = folders_->count();
    while (static_cast<int>(buttons_.size()) > count) {
        QToolButton* last = buttons_.back();
        buttons_.pop_back();
        rows_->removeWidget(last);
        // deleteLater rather than delete, because sync can run inside a button's own clicked
        // handler.
        last->deleteLater();
    }
    while (static_cast<int>(buttons_.size()) < count) {
        const int index = static_cast<int>(buttons_.size());
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("folderTab%1").arg(index));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        // A click selects the folder as a click on its tab would; the tab bar tells the window.
        connect(button, &QToolButton::clicked, this, [this, index] {
            // This guards against the tab count having shrunk since the button was made.
            if (index < folders_->count()) folders_->setCurrentIndex(index);
            // Clicking the button already current toggles it off, and setCurrentIndex sends no
            // currentChanged for an unchanged index, so this call re-checks it.
            sync();
        });
        rows_->addWidget(button);
        buttons_.push_back(button);
    }
    const int current = folders_->currentIndex();
    for (int i = 0; i < count; ++i) {
        QToolButton* button = buttons_[static_cast<std::size_t>(i)];
        button->setText(folders_->tabText(i));
        button->setChecked(i == current);
        QFont font = button->font();
        font.setBold(i == current);
        button->setFont(font);
    }
    // The number of rows may have changed with the labels, so the layout is asked to measure
    // again.
    updateGeometry();
}

} // namespace tv::app
