#pragma once

#include <QWidget>

namespace Catch {

class CatchStage;

// Holds the stage over the whole drop view and keeps it at the view's size.
class CatchHost : public QWidget {
    Q_OBJECT
public:
    CatchHost(CatchStage* stage, QWidget* parent);

    CatchStage* stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CatchStage* m_stage;
};

} // namespace Catch
