/*
 * Shows the model's current notice as one child widget. Every noticeChanged runs refresh, which
 * drops the old widget and builds a new one, so nothing is updated in place; the notice's last
 * callback clears it in the model.
 */
#include "Leafrin/Views/NoticeBar.h"

#include "Leafrin/Model/AppModel.h"
#include "Platform/Desktop/FileViewer.h"
#include "ToolKit/Design/Messages/FrostCallout.h"

#include <QVBoxLayout>

namespace Leafrin {

NoticeBar::NoticeBar(AppModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
    connect(model, &AppModel::noticeChanged, this, &NoticeBar::refresh);
}

void NoticeBar::refresh()
{
    if (m_notice) {
        // A refresh may be set off by this widget's own callback, so it is hidden at once but
        // deleted only when control is back in the event loop.
        m_notice->hide();
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    const auto& notice = m_model->notice();
    setVisible(notice.has_value());
    if (!notice)
        return;
    QString actionTitle;
    std::function<void()> action;
    if (notice->reveal) {
        actionTitle = QStringLiteral("Show in Folder");
        action = [file = *notice->reveal] { Platform::FileViewer::reveal({file}); };
    }
    m_notice = new ToolKit::FrostNotice(
        notice->isError ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill"),
        notice->text, notice->isError ? ToolKit::FrostTone::warning : ToolKit::FrostTone::success, actionTitle,
        action, [model = m_model] { model->clearNotice(); });
    layout()->addWidget(m_notice);
}

} // namespace Leafrin
