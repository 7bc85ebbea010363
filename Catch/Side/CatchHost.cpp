#include "Catch/Side/CatchHost.h"

#include "Catch/Side/CatchStage.h"

namespace Catch {

CatchHost::CatchHost(CatchStage* stage, QWidget* parent) : QWidget(parent), m_stage(stage)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_stage->setParent(this);
    if (parent)
        setGeometry(parent->rect());
    m_stage->setGeometry(rect());
}

void CatchHost::resizeEvent(QResizeEvent*) { m_stage->setGeometry(rect()); }

} // namespace Catch
