#pragma once

#include "Relabo/Editors/EditOn.h"
#include "Relabo/Rules/RuleEnums.h"

#include <QWidget>

namespace ToolKit {
class FrostMenu;
class FrostNumberField;
} // namespace ToolKit

namespace Relabo {

class Row;

// Where a rule puts its text: a menu of the offered placements and, only for
// "At a position", the number of characters to skip ("After 3 characters").
class PlacementPicker : public QWidget {
    Q_OBJECT
public:
    PlacementPicker(const QList<Placement>& options, QWidget* parent = nullptr);

    static constexpr qint64 largestIndex = 255;

    void show(Placement placement, qint64 index);

    // Hands every pick on to an editor of a rule with a placement and an
    // index: change is called with the edit to make, as the editor's own
    // change() takes it.
    template <typename Rule, typename Change>
    void editInto(QObject* context, Change change)
    {
        editOn(this, &PlacementPicker::placementPicked, context, &Rule::placement, change);
        editOn(this, &PlacementPicker::indexChanged, context, &Rule::index, change);
    }

    ToolKit::FrostMenu* whereMenu() const { return m_where; }
    Row* afterRow() const { return m_afterRow; }
    ToolKit::FrostNumberField* afterField() const { return m_after; }
    // The unit after the index: "character" for 1, else "characters".
    static QString unit(qint64 index);

signals:
    void placementPicked(Relabo::Placement placement);
    void indexChanged(qint64 index);

private:
    ToolKit::FrostMenu* m_where;
    ToolKit::FrostNumberField* m_after;
    Row* m_afterRow;
};

} // namespace Relabo
