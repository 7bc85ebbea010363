/*
 * Turns the state of a batch model into one line of text and fits that line beside or under two
 * buttons. The model's changed signal leads to refresh, which updates the text and the buttons and
 * then calls arrange; a resize calls arrange alone, since the text stays the same. arrange
 * measures the label, moves it between the row and the column when the outcome differs from
 * m_stacked, and sets the bar's height to match. summary is static and reads only the model it is
 * given, so the text can be had without a widget.
 */
#include "Photrel/MainView/StatusBar.h"

#include "Photrel/Batch/BatchModel.h"
#include "Platform/Files/ByteCount.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

namespace Photrel {

StatusBar::StatusBar(BatchModel* model, WindowActions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    setFixedHeight(barHeight);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 0, 12, 0);
    m_column->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setSpacing(8);
    m_column->addLayout(m_row, 1);
    m_add = new ToolKit::FrostButton(QStringLiteral("Add…"), ToolKit::FrostButtonStyle::frostSmall(),
                                     QStringLiteral("plus"), this);
    m_add->setToolTip(QStringLiteral("Add images or folders"));
    connect(m_add, &ToolKit::FrostButton::clicked, this, [this] { m_actions.runAddImages(); });
    m_clear = new ToolKit::FrostButton(QStringLiteral("Clear"), ToolKit::FrostButtonStyle::frostSmall(), QString(), this);
    m_clear->setToolTip(QStringLiteral("Empty the list. No files are deleted."));
    connect(m_clear, &ToolKit::FrostButton::clicked, this, [this] { m_model->clear(); });
    for (ToolKit::FrostButton* button : {m_add, m_clear})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_summary = new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary, this);
    m_summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_summary->setMaximumLines(0);
    m_row->addWidget(m_add);
    m_row->addWidget(m_clear);
    m_row->addSpacing(12);
    m_row->addStretch(1);
    m_row->addWidget(m_summary, 0);
    connect(model, &BatchModel::changed, this, &StatusBar::refresh);
    // Fills the label and sets the buttons before the first signal from the model arrives.
    refresh();
}

// The first case that applies wins: a scan hides a notice, and a notice hides the counts and
// results.
QString StatusBar::summary(const BatchModel& model)
{
    if (model.isScanning())
        return QStringLiteral("Looking for images…");
    if (model.notice())
        return *model.notice();
    const qsizetype count = model.items().size();
    if (count == 0)
        return QStringLiteral("No images yet");
    const QString noun = count == 1 ? QStringLiteral("1 image") : QString::number(count) + QStringLiteral(" images");
    const QList<FileItem::Output> results = model.outputs();
    QString text;
    if (results.isEmpty()) {
        text = noun + QStringLiteral(" \u00B7 ") + Platform::ByteCount::format(model.totalBytes());
    } else {
        // Both sums run over converted pictures only, so files still waiting don't count as
        // savings.
        qint64 before = 0;
        qint64 after = 0;
        for (const FileItem::Output& output : results) {
            before += output.originalBytes;
            after += output.bytes;
        }
        const QString k = QString::number(results.size());
        if (before < after) {
            text = k + QStringLiteral(" of ") + noun + QStringLiteral(" converted, ")
                 + Platform::ByteCount::format(after - before) + QStringLiteral(" larger in total");
        } else {
            // The cast keeps the fraction: 4,000,000 bytes before and 1,000,000 after give 0.75,
            // shown as 75%. Equal sizes also land here, as 0%, and the test on before avoids
            // dividing by zero.
            const long percent = before >= 1 ? std::lround(double(before - after) / double(before) * 100) : 0;
            text = QStringLiteral("Saved ") + Platform::ByteCount::format(before - after) + QStringLiteral(" (")
                 + QString::number(percent) + QStringLiteral("%) on ") + k + QStringLiteral(" of ") + noun;
        }
    }
    // Failures are told whenever there are any, also when nothing converted.
    if (const qint64 failed = model.failedCount(); failed >= 1)
        text += QStringLiteral(" \u00B7 ") + QString::number(failed) + QStringLiteral(" failed");
    return text;
}

void StatusBar::refresh()
{
    // Must come before arrange, which counts the width of Clear only while it isn't hidden.
    m_clear->setVisible(!m_model->items().isEmpty());
    m_summary->setText(summary(*m_model));
    setEnabled(!m_model->isRunning());
    arrange();
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void StatusBar::arrange()
{
    // Takes off the 12 pixel margins left and right. At width 500 this is 476; with button hints
    // of 70 and 60 the buttons take 70 + 20 + 68 = 158, which leaves 318 beside them.
    const int inner = width() - 24;
    int buttons = m_add->sizeHint().width() + 8 + 12;
    // isHidden, unlike isVisible, doesn't depend on the window being on screen, so the width is
    // right before the first show too.
    if (!m_clear->isHidden())
        buttons += m_clear->sizeHint().width() + 8;
    const int beside = inner - buttons;
    // The label's own measure of its line, as it lays its lines out.
    const int lineWidth = m_summary->sizeHint().width();
    // Beside the buttons it may take two lines; else it goes under them.
    const bool stack = beside <= 0 || (lineWidth > beside && m_summary->linesAt(beside).size() > 2);
    // The label changes layouts only when the outcome flips. m_stacked must always name the layout
    // that holds it; it starts false because the constructor puts the label in the row.
    if (stack != m_stacked) {
        m_stacked = stack;
        if (stack) {
            m_row->removeWidget(m_summary);
            m_column->addWidget(m_summary);
        } else {
            m_column->removeWidget(m_summary);
            m_row->addWidget(m_summary);
        }
    }
    m_column->setContentsMargins(12, 0, 12, stack ? bottomUnderButtons : 0);
    if (stack) {
        m_summary->setMaximumWidth(QWIDGETSIZE_MAX);
        // Fixing the height also sets the maximum height, which the bar's height is worked out
        // from below. The width is kept at 1 or more for a bar narrower than its margins.
        m_summary->setFixedHeight(m_summary->heightForWidth(std::max(1, inner)));
    } else {
        m_summary->setMaximumWidth(std::max(0, std::min(beside, lineWidth)));
        // Lifts the fixed height left over from being stacked.
        m_summary->setMinimumHeight(0);
        m_summary->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // A summary 30 pixels high under the buttons gives 46 + 30 + 10 = 86.
    const int height = stack ? barHeight + m_summary->maximumHeight() + bottomUnderButtons : barHeight;
    // Setting the height can resize the bar and so call arrange again; skipping an unchanged
    // height lets that come to rest.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

} // namespace Photrel
