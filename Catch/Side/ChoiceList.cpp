/*
 * Builds the card that asks which job to run: a header with the question and a close button, then
 * one widget for each row of the model. The constructor does nearly all the work and reads the
 * model's rows just once, so the card shows the choice as it stood when it was made. A click goes
 * back to the model's run with the picked job. The height offered decides whether the rows stand
 * plainly or scroll.
 */
#include "Catch/Side/ChoiceList.h"

#include "Catch/Side/CatchModel.h"
#include "Catch/Side/ChoiceRow.h"
#include "Catch/Side/CloseButton.h"
#include "Catch/Side/FamilyRow.h"
#include "Catch/Side/SideLabel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Catch {

ChoiceList::ChoiceList(CatchModel& model, qreal offered, QWidget* parent) : FloatingCard(310, parent), m_model(&model)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new SideLabel(QStringLiteral("What shall I do?"),
                                    {14, QFont::Bold, true, Qt::white, 1, 1, true}, this));
    header->addStretch(1);
    // The button gets a copy of the model's close as it is now, unlike the rows below, which look
    // up run at the click.
    header->addWidget(new CloseButton(model.close, this));
    column()->addLayout(header);

    // The rows call the model's run as it is at the click.
    QPointer<CatchModel> at(&model);
    m_rows = new QWidget;
    m_rows->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(m_rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    for (const CatchRanker::Row& row : model.rows()) {
        // A single row without jobs also takes the other branch, since first() needs a non-empty
        // list; FamilyRow copes with none.
        if (row.kind == CatchRanker::Row::Kind::single && !row.jobs.isEmpty()) {
            const CatchJob job = row.jobs.first();
            auto* choice = new ChoiceRow(job, [at, job] {
                if (at)
                    at->run(job);
            });
            choice->setObjectName(row.id());
            stack->addWidget(choice);
        } else {
            auto* family = new FamilyRow(row.family, row.jobs, [at](const CatchJob& job) {
                if (at)
                    at->run(job);
            });
            family->setObjectName(row.id());
            stack->addWidget(family);
        }
    }

    // Fits first: the plain column when it fits the room left under the
    // header, else the same column in a 340-point scrolling area.
    const int width = int(contentWidth());
    // Family rows may grow taller when narrow, so the height must be asked for at the card's real
    // width; the plain size hint assumes the width they would like.
    const int natural = stack->hasHeightForWidth() ? stack->totalHeightForWidth(width) : stack->totalSizeHint().height();
    // With 500 offered and a header 22 high, room is 500 - 24 - 22 - 8 = 446. Ten single rows need
    // 10 * 36 + 9 * 6 = 414 and fit; eleven need 456 and scroll.
    const qreal room = offered - 24 - header->sizeHint().height() - 8;
    if (natural <= room) {
        column()->addWidget(m_rows);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->setAttribute(Qt::WA_TranslucentBackground);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        m_scroll->setWidget(m_rows);
        m_scroll->setFixedHeight(scrollHeight);
        column()->addWidget(m_scroll);
    }
    resize(sizeHint());
}

int ChoiceList::rowsHeight() const
{
    // When scrolling, this is the fixed visible height, not the full length of the column;
    // otherwise it measures as the constructor did.
    if (m_scroll)
        return m_scroll->height();
    auto* stack = m_rows->layout();
    return stack->hasHeightForWidth() ? stack->totalHeightForWidth(int(contentWidth())) : stack->totalSizeHint().height();
}

} // namespace Catch
