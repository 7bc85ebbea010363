#pragma once

#include <QWidget>

namespace Catch {

// Holds the island's views (the stage) over the whole panel. It adds nothing
// of its own: it keeps the stage at the panel's size, never the other way round.
class NotchHost : public QWidget {
    Q_OBJECT
public:
    // Takes the stage (which may be none) as its only child.
    explicit NotchHost(QWidget* stage, QWidget* parent = nullptr);

    QWidget* stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_stage;
};

} // namespace Catch
