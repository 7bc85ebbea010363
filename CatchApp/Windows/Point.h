#pragma once

#include <QWidget>

namespace CatchApp {

// One promise of the welcome window: an accent symbol beside a wrapping line.
class Point : public QWidget {
    Q_OBJECT
public:
    Point(const QString& symbol, const QString& text, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    const QString& text() const { return m_text; }

private:
    QString m_symbol;
    QString m_text;
};

} // namespace CatchApp
