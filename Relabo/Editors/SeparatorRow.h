#pragma once

#include "Relabo/Editors/Row.h"
#include "Relabo/Rules/RuleEnums.h"

#include <functional>

namespace Relabo {

class TextField;

// The text put between the name and a counter or date placed before or
// after it; for any other placement there is nothing to separate, so the
// row is hidden.
class SeparatorRow : public Row {
    Q_OBJECT
public:
    explicit SeparatorRow(std::function<void(const QString&)> edited, QWidget* parent = nullptr);

    TextField* field() const { return m_field; }
    void show(const QString& separator, Placement placement);

private:
    TextField* m_field;
};

} // namespace Relabo
