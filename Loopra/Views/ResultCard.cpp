#include "Loopra/Views/ResultCard.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/EditorText.h"

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Desktop/FileViewer.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace Loopra {

ResultCard::ResultCard(ClipModel* model, Platform::Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_model(model), m_clipboard(clipboard)
{
    using namespace ToolKit;
    m_name = new FrostLabel(QString(), FrostText::bodyStrong, Frost::Token::text, this);
    m_detail = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, this);
    m_copy = new FrostButton(QStringLiteral("Copy"), FrostButtonStyle::frostSmall(), QStringLiteral("doc.on.doc"), this);
    m_show = new FrostButton(QStringLiteral("Show in Folder"), FrostButtonStyle::frostSmall(), QStringLiteral("folder"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_show);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(m_name);
    column->addWidget(m_detail);
    column->addLayout(buttons);
    setToolTip(QStringLiteral("Drag the file to where you want it"));

    connect(m_copy, &FrostButton::clicked, this, &ResultCard::copy);
    connect(m_show, &FrostButton::clicked, this, [this] {
        if (m_model && m_model->exportState().outcome)
            Platform::FileViewer::reveal({m_model->exportState().outcome->url});
    });
    connect(model, &ClipModel::exportChanged, this, &ResultCard::refresh);
    refresh();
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

QString ResultCard::copyTitle() const { return m_copy->title(); }

void ResultCard::copy()
{
    if (!m_model || !m_model->exportState().outcome)
        return;
    m_clipboard.setAllData(clipboardData(*m_model->exportState().outcome));
    m_copy->setTitle(QStringLiteral("Copied"));
    const int press = ++m_copies;
    QTimer::singleShot(1500, this, [this, press] {
        if (press == m_copies)
            m_copy->setTitle(QStringLiteral("Copy"));
    });
}

void ResultCard::refresh()
{
    if (!m_model || !m_model->exportState().outcome)
        return;
    const ExportOutcome& outcome = *m_model->exportState().outcome;
    m_name->setText(QFileInfo(outcome.url.toLocalFile()).fileName());
    m_detail->setText(QStringLiteral("%1 × %2 · %3 · %4")
                          .arg(outcome.width)
                          .arg(outcome.height)
                          .arg(EditorText::byteCountText(outcome.bytes), outcome.detail));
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
