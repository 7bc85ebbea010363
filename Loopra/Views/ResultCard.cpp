#include "Loopra/Views/ResultCard.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/EditorText.h"

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Desktop/FileViewer.h"
#include "Platform/Time/Scheduler.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Messages/FrostCallout.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Loopra {

ResultCard::ResultCard(ClipModel* model, Platform::Clipboard& clipboard, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_clipboard(clipboard)
    , m_copied(model->scheduler(), copiedFor / 1000.0, [this] { showCopied(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(model, &ClipModel::exportChanged, this, &ResultCard::refresh);
    refresh();
}

QString ResultCard::detailLine(const ExportOutcome& outcome)
{
    return EditorText::byteCountText(outcome.bytes) + QStringLiteral(" · ") + QString::number(outcome.width)
           + QStringLiteral(" × ") + QString::number(outcome.height) + QStringLiteral(" · ") + outcome.detail;
}

QString ResultCard::detailShown() const { return m_detail ? m_detail->text() : QString(); }
QString ResultCard::titleShown() const { return m_card ? m_card->titleLabel()->text() : QString(); }

void ResultCard::showInFolder()
{
    if (m_model && m_model->exportState().outcome)
        Platform::FileViewer::reveal({m_model->exportState().outcome->url});
}

QMap<QString, QByteArray> ResultCard::clipboardData(const ExportOutcome& outcome)
{
    QMap<QString, QByteArray> data;
    data.insert(QStringLiteral("text/uri-list"), outcome.url.toEncoded() + "\r\n");
    data.insert(QStringLiteral("text/plain"), outcome.url.toLocalFile().toUtf8());
    if (outcome.format == ExportFormat::gif && outcome.bytes < copyDataLimit) {
        QFile file(outcome.url.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            data.insert(QStringLiteral("image/gif"), file.readAll());
    }
    return data;
}

QString ResultCard::copyTitle() const { return m_copy ? m_copy->title() : QString(); }

void ResultCard::copy()
{
    if (!m_model || !m_model->exportState().outcome)
        return;
    // "Copied" only once the clipboard holds it: another program may keep
    // it. The put never keeps the window waiting for the desktop, and the
    // words stay their while from the answer, however late it comes.
    const QMap<QString, QByteArray> data = clipboardData(*m_model->exportState().outcome);
    const auto press = m_copied.press();
    m_clipboard.putLater([data](Platform::Clipboard& to) { return to.setAllData(data); }, this,
                         [this, press](bool ours) { m_copied.answer(press, ours); });
}

void ResultCard::showCopied()
{
    if (!m_copy)
        return;
    const std::optional<bool> ours = m_copied.value();
    m_copy->setTitle(!ours ? QStringLiteral("Copy") : *ours ? QStringLiteral("Copied") : QStringLiteral("Couldn't copy"));
}

void ResultCard::refresh()
{
    using namespace ToolKit;
    if (!m_model || !m_model->exportState().outcome) {
        // Shown again later, the card starts afresh.
        delete m_card;
        return;
    }
    const ExportOutcome outcome = *m_model->exportState().outcome;
    if (m_card && m_shown == outcome)
        return;
    // A new finished export: a new card, with "Copy" in its own words.
    delete m_card;
    m_shown = outcome;
    // What an earlier press's answer says belongs to the card that went.
    m_copied.clear();
    auto* actions = new QWidget;
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_detail = new FrostLabel(detailLine(outcome), FrostText::detail, Frost::Token::secondary, actions);
    m_detail->setMonospacedDigits(true);
    m_detail->setMaximumLines(2);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* show = new FrostButton(QStringLiteral("Show in Folder"), FrostButtonStyle::frostSmall(), QString(), actions);
    m_copy = new FrostButton(QStringLiteral("Copy"), FrostButtonStyle::frostSmall(), QString(), actions);
    m_copy->setToolTip(QStringLiteral("Copy the file, ready to paste into Slack, GitHub or the file manager"));
    buttons->addWidget(show);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(4);
    hintRow->addWidget(new FrostSymbol(QStringLiteral("hand.draw.fill"), 11, Frost::Token::secondary, actions));
    auto* hint = new FrostLabel(QStringLiteral("Drag this card into Slack, Mail or a folder"), FrostText::caption,
                                Frost::Token::secondary, actions);
    hint->setMinimumScale(0.85);
    hintRow->addWidget(hint, 1);
    column->addWidget(m_detail);
    column->addLayout(buttons);
    column->addLayout(hintRow);
    m_card = new FrostCallout(QStringLiteral("checkmark.circle.fill"), QFileInfo(outcome.url.toLocalFile()).fileName(),
                              QString(), FrostTone::success, {}, actions, this);
    // One line: a long file name keeps its start and its extension.
    m_card->titleLabel()->setMaximumLines(1);
    m_card->titleLabel()->setElideMode(Qt::ElideMiddle);
    layout()->addWidget(m_card);
    connect(m_copy, &FrostButton::clicked, this, &ResultCard::copy);
    connect(show, &FrostButton::clicked, this, &ResultCard::showInFolder);
}

void ResultCard::mousePressEvent(QMouseEvent* event) { m_press = event->position(); }

void ResultCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_model || !m_model->exportState().outcome)
        return;
    if ((event->position() - m_press).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls({m_model->exportState().outcome->url});
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

} // namespace Loopra
