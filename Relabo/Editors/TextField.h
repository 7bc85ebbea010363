#pragma once

#include "ToolKit/Design/Controls/FrostField.h"

#include <functional>

namespace Relabo {

// A rule editor's text field: every keystroke is handed on at once, and
// showing a value leaves the field (and its cursor) alone when it already
// reads so.
class TextField : public ToolKit::FrostField {
    Q_OBJECT
public:
    TextField(const QString& placeholder, std::function<void(const QString&)> edited, QWidget* parent = nullptr);

    void show(const QString& text);
    void setPlaceholder(const QString& placeholder);
    QString placeholder() const;
    QString text() const;
};

} // namespace Relabo
