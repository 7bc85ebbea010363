#pragma once

#include "Catch/Engine/CatchJob.h"

#include <QAbstractButton>
#include <functional>

namespace Catch {

// One job of the choice list: symbol, title and, for a job that opens its
// tool, a small arrow; it lightens while the pointer is on it.
class ChoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int height = 36;

    ChoiceRow(const CatchJob& job, std::function<void()> pick, QWidget* parent = nullptr);

    const CatchJob& job() const { return m_job; }
    bool hovering() const { return m_hovering; }
    // Whether the arrow of a job that opens its tool shows.
    bool showsArrow() const { return m_job.job.opens; }

    QSize sizeHint() const override { return {200, height}; }
    QSize minimumSizeHint() const override { return {0, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CatchJob m_job;
    bool m_hovering = false;
};

} // namespace Catch
