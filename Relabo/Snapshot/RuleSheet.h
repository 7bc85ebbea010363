#pragma once

#include <QWidget>

namespace Relabo {

class AppModel;
class RuleCard;

// Every rule's card with its editor on one page, for pictures: three columns
// of 340, rule i in column i mod 3, inside a margin. The cards read their
// rules and never write them.
class RuleSheet : public QWidget {
    Q_OBJECT
public:
    explicit RuleSheet(AppModel* model, QWidget* parent = nullptr);

    static constexpr int columns = 3;
    static constexpr int columnWidth = 340;

    AppModel* model() const { return m_model; }
    // The cards of one column, top to bottom.
    QList<RuleCard*> column(int index) const { return m_columns.value(index); }

private:
    AppModel* m_model;
    QList<QList<RuleCard*>> m_columns;
};

} // namespace Relabo
