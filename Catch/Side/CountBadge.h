#pragma once

#include <QWidget>

namespace Catch {

// How many files a result made, on a small green capsule at the corner of
// its picture.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(int count, QWidget* parent = nullptr);

    QString text() const { return QString::number(m_count); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    int m_count;
};

} // namespace Catch
