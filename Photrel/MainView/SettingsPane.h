#pragma once

#include "Photrel/Settings/ConvertSettings.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace Photrel {

class BatchModel;

// A tab of the settings column. It shows the model's settings and edits them
// by assigning one whole new value; it holds no setting of its own. When an
// edit changes which controls the settings call for, the pane is built
// afresh; otherwise its controls only take the new values, so a slider being
// dragged keeps its drag.
class SettingsPane : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPane(BatchModel* model, QWidget* parent = nullptr);

    // Follows the model's settings.
    void refresh();
    // The titles of the rows shown now, top to bottom (sections included).
    QStringList rowTitles() const;

protected:
    // What decides which controls exist; a change rebuilds the pane.
    virtual QString shapeOf(const ConvertSettings& settings) const = 0;
    // Makes the controls into the column.
    virtual void build(const ConvertSettings& settings, QVBoxLayout* column) = 0;
    // Puts new values into existing controls (their signals blocked).
    virtual void sync(const ConvertSettings& settings) = 0;
    // One edit: a changed copy of the settings, assigned whole.
    void edit(const std::function<void(ConvertSettings&)>& change);

    BatchModel* model() const { return m_model; }
    // Rows and sections register their titles here as they are made.
    void titled(const QString& title) { m_titles.append(title); }

private:
    BatchModel* m_model;
    QWidget* m_body = nullptr;
    QString m_shape;
    QStringList m_titles;
};

} // namespace Photrel
