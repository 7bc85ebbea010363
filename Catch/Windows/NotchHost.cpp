#include "Catch/Windows/NotchHost.h"

namespace Catch {

NotchHost::NotchHost(QWidget* stage, QWidget* parent) : QWidget(parent), m_stage(stage)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_stage) {
        m_stage->setParent(this);
        m_stage->setGeometry(rect());
    }
}

void NotchHost::resizeEvent(QResizeEvent*)
{
    if (m_stage)
        m_stage->setGeometry(rect());
}

} // namespace Catch
