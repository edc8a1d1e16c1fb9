#pragma once
// A widget its owner paints: the paint event hands the painter to OnPaint.

#include <QWidget>

#include <functional>

class QPainter;

class TPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    TPaintBox(QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent)
        , OnPaint(std::move(paint))
    {
    }

    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};
