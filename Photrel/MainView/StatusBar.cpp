#include "Photrel/MainView/StatusBar.h"

#include "Photrel/Batch/BatchModel.h"
#include "Platform/Files/ByteCount.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QHBoxLayout>

#include <cmath>

namespace Photrel {

StatusBar::StatusBar(BatchModel* model, WindowActions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    m_add = new ToolKit::FrostButton(QStringLiteral("Add…"), ToolKit::FrostButtonStyle::frostSmall(),
                                     QStringLiteral("plus"), this);
    m_add->setToolTip(QStringLiteral("Add images or folders"));
    connect(m_add, &ToolKit::FrostButton::clicked, this, [this] { m_actions.runAddImages(); });
    m_clear = new ToolKit::FrostButton(QStringLiteral("Clear"), ToolKit::FrostButtonStyle::frostSmall(), QString(), this);
    m_clear->setToolTip(QStringLiteral("Empty the list. No files are deleted."));
    connect(m_clear, &ToolKit::FrostButton::clicked, this, [this] { m_model->clear(); });
    m_summary = new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary, this);
    m_summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_add);
    row->addWidget(m_clear);
    row->addSpacing(12);
    row->addStretch(1);
    row->addWidget(m_summary);
    connect(model, &BatchModel::changed, this, &StatusBar::refresh);
    refresh();
}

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
    m_clear->setVisible(!m_model->items().isEmpty());
    m_summary->setText(summary(*m_model));
    setEnabled(!m_model->isRunning());
}

} // namespace Photrel
