// A widget showing one chart description as it is (the comparison chart), with a value tip while
// a button is held on the plot.
#pragma once

#include "charts/ChartDescription.h"

#include <QString>
#include <QWidget>

namespace tv::app {

class DescribedChartView : public QWidget {
    Q_OBJECT

public:
    explicit DescribedChartView(QWidget* parent = nullptr);

    void setChart(charts::ChartDescription chart);
    const charts::ChartDescription& chart() const { return chart_; }
    const charts::ChartGeometry& geometry() const { return geometry_; }
    const QString& tip() const { return tip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    charts::ChartDescription chart_;
    charts::ChartGeometry geometry_;
    QString tip_;
    QPointF tipAt_;
};

} // namespace tv::app
