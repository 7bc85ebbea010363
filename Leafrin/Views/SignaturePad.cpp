/*
 * Lays out the drawing dialog and keeps its buttons, ink control and canvas in step. The canvas
 * holds the strokes, and the pad edits that list directly for undo, clear and addStroke; after
 * each such edit it has to repaint the canvas and call refresh itself. Saving turns the strokes
 * into a picture, stores it in m_picture and only then accepts the dialog, so the caller can read
 * it once the dialog is done.
 */
#include "Leafrin/Views/SignaturePad.h"

#include "Leafrin/Signatures/SignatureStore.h"
#include "Leafrin/Views/PadCanvas.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostButton;
using ToolKit::FrostButtonStyle;

namespace Leafrin {

SignaturePad::SignaturePad(InkColor ink, QWidget* parent)
    : QDialog(parent), m_ink(ink), m_canvas(new PadCanvas),
      m_inkControl(new ToolKit::FrostSegmented({ToolKit::FrostOption(QStringLiteral("black"), QStringLiteral("Black")),
                                                ToolKit::FrostOption(QStringLiteral("blue"), QStringLiteral("Blue"))},
                                               InkColors::raw(ink), false)),
      m_undo(new FrostButton(QStringLiteral("Undo Stroke"), FrostButtonStyle::frostSmall())),
      m_clear(new FrostButton(QStringLiteral("Clear"), FrostButtonStyle::frostSmall())),
      m_save(new FrostButton(QStringLiteral("Save Signature"), FrostButtonStyle::frostProminent()))
{
    setWindowTitle(QStringLiteral("Draw your signature"));
    // Set directly rather than through setInk, so opening the pad doesn't emit inkChosen.
    m_canvas->ink = ink;
    m_canvas->setFixedSize(canvasSize);

    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::window);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(qRound(Frost::gap()));
    column->addWidget(new ToolKit::FrostHeader(QStringLiteral("signature"), QStringLiteral("Draw your signature"),
                                               QStringLiteral("Press, draw, let go. Lift and press again for another stroke")));
    auto* well = new ToolKit::FrostWell(Frost::cardRadius());
    well->contentLayout()->setContentsMargins(8, 8, 8, 8);
    well->contentLayout()->addWidget(m_canvas);
    column->addWidget(well);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new ToolKit::FrostLabel(QStringLiteral("Ink"), ToolKit::FrostText::body, Frost::Token::text));
    m_inkControl->setFixedWidth(130);
    row->addWidget(m_inkControl);
    row->addWidget(m_undo);
    row->addWidget(m_clear);
    row->addStretch(1);
    auto* cancel = new FrostButton(QStringLiteral("Cancel"), FrostButtonStyle::frost());
    row->addWidget(cancel);
    row->addWidget(m_save);
    column->addLayout(row);
    root->setContent(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);

    connect(m_canvas, &PadCanvas::strokesChanged, this, &SignaturePad::refresh);
    connect(m_inkControl, &ToolKit::FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
        // A value that InkColors doesn't recognise gives no ink, and the current one stays.
        if (const auto chosen = InkColors::from(value.toString()))
            setInk(*chosen);
    });
    connect(m_undo, &FrostButton::clicked, this, [this] {
        // removeLast must not be called on an empty list, so the check stands here as well as in
        // the button's enabled state.
        if (!m_canvas->strokes.isEmpty())
            m_canvas->strokes.removeLast();
        m_canvas->update();
        refresh();
    });
    connect(m_clear, &FrostButton::clicked, this, [this] {
        m_canvas->strokes.clear();
        m_canvas->update();
        refresh();
    });
    // QDialog already cancels on Escape; Return saves through the default button.
    connect(cancel, &FrostButton::clicked, this, &QDialog::reject);
    connect(m_save, &FrostButton::clicked, this, &SignaturePad::saveSignature);
    refresh();
}

// This refers to the canvas's own list, so it changes with later strokes and is valid only as long
// as the pad; copy it to keep it.
const QList<QList<QPointF>>& SignaturePad::strokes() const { return m_canvas->strokes; }

// The ink is held in three places: here for the saved picture, in the canvas for drawing and in
// the control for display. Change it through this method so they agree. The signal is sent on
// every call, even when the ink is the same as before.
void SignaturePad::setInk(InkColor ink)
{
    m_ink = ink;
    m_canvas->ink = ink;
    m_canvas->update();
    m_inkControl->setSelection(InkColors::raw(ink));
    emit inkChosen(ink);
}

void SignaturePad::addStroke(const QList<QPointF>& stroke)
{
    m_canvas->strokes.append(stroke);
    m_canvas->update();
    refresh();
}

// Undo, Clear and Save all need at least one stroke. The key handler relies on this too, as it
// asks the save button whether saving is possible.
void SignaturePad::refresh()
{
    const bool any = !m_canvas->strokes.isEmpty();
    m_undo->setEnabled(any);
    m_clear->setEnabled(any);
    m_save->setEnabled(any);
}

void SignaturePad::saveSignature()
{
    // With nothing drawn the dialog stays open and m_picture stays empty.
    if (m_canvas->strokes.isEmpty())
        return;
    // The picture is stored before accept, which closes the dialog and emits its signals, so
    // whoever listens to them finds it ready.
    m_picture = SignatureStore::signatureFromStrokes(m_canvas->strokes, m_ink, 3);
    accept();
}

} // namespace Leafrin

namespace Leafrin {

void SignaturePad::keyPressEvent(QKeyEvent* event)
{
    // Covers both the main Return key and the keypad's Enter. They end here even when saving is
    // off, so QDialog doesn't go on to press a default button; other keys, Escape among them, are
    // passed on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_save->isEnabled())
            saveSignature();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Leafrin
