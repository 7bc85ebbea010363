/*
 * Keeps one body widget in step with the model. refresh runs on each reported change and either
 * syncs the body or replaces it, while edit carries a control's change the other way. Subclasses
 * supply the shape, the controls and the updates, and call refresh once from their own constructor
 * for the first body.
 */
#include "Photrel/MainView/SettingsPane.h"

#include "Photrel/Batch/BatchModel.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Photrel {

SettingsPane::SettingsPane(BatchModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(model, &BatchModel::changed, this, &SettingsPane::refresh);
}

void SettingsPane::refresh()
{
    const ConvertSettings& settings = m_model->settings();
    const QString shape = shapeOf(settings);
    if (m_body && shape == m_shape) {
        sync(settings);
        return;
    }
    // The old controls may be sending the signal that got here: they leave
    // the pane now and are deleted once it has returned.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_shape = shape;
    // build registers the titles afresh, so the old ones must go first.
    m_titles.clear();
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(ToolKit::Frost::gap()));
    build(settings, column);
    layout()->addWidget(m_body);
}

QStringList SettingsPane::rowTitles() const { return m_titles; }

void SettingsPane::edit(const std::function<void(ConvertSettings&)>& change)
{
    // Working on a copy leaves the other settings as they are and shows the model only the
    // finished value.
    ConvertSettings settings = m_model->settings();
    change(settings);
    m_model->apply(settings);
}

} // namespace Photrel
