#pragma once

#include "Catch/Engine/CatchJob.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace Catch {

class OptionPill;

// A family of the choice list: its symbol and name with one pill per way.
// On one 36-point line when that fits the width it is given, else the pills
// go under the name, lined up with it (29 points in).
class FamilyRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal pillIndent = 29;

    FamilyRow(const QString& name, const QList<CatchJob>& jobs, std::function<void(const CatchJob&)> pick,
              QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const QList<OptionPill*>& pills() const { return m_pills; }
    // The width the row needs on one line.
    qreal oneLineWidth() const;
    bool oneLine() const { return fitsOneLine(width()); }
    bool fitsOneLine(qreal width) const { return oneLineWidth() <= width; }
    // The symbol the label shows.
    QString symbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 36}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont nameFont() const;
    qreal labelWidth() const;
    qreal labelHeight() const;
    qreal pillsWidth() const;
    void placePills();

    QString m_name;
    QList<CatchJob> m_jobs;
    QList<OptionPill*> m_pills;
};

} // namespace Catch
