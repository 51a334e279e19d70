// Simple folder pages: the start picture of the first folder, and a titled page for folders
// whose own windows are not in this build.
#pragma once

#include <QWidget>

namespace tv::app {

class SplashPage : public QWidget {
    Q_OBJECT
public:
    explicit SplashPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& title, const QString& detail, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString detail_;
};

} // namespace tv::app
