#pragma once

#include <QPointer>

#include "Catch/Side/FloatingCard.h"

class QScrollArea;

namespace Catch {

class CatchModel;

// Every job the tools offer for the dropped files, titled "What shall I
// do?": single jobs as rows, families as rows of pills. A list taller than
// the room it is offered becomes 340 points that scroll (without bars).
class ChoiceList : public FloatingCard {
    Q_OBJECT
public:
    static constexpr int scrollHeight = 340;

    // `offered` is the height the stage has for the card.
    ChoiceList(CatchModel& model, qreal offered, QWidget* parent = nullptr);

    // The rows scroll (they did not fit).
    bool scrolls() const { return m_scroll != nullptr; }
    // The height the rows take in the card.
    int rowsHeight() const;
    QWidget* rowsWidget() const { return m_rows; }

private:
    QPointer<CatchModel> m_model;
    QWidget* m_rows = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace Catch
