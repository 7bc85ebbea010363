/*
 * Shows either the framed picture with its size line or a drop zone with buttons, and lays a
 * notice pill over both. Five model signals lead to sync(), which reads the model afresh and sets
 * two animation targets, one for the notice and one for the drop outline. The animator's frames
 * then carry the motion: each one updates the pill's opacity and repaints the pane, where
 * paintEvent() reads the outline's value.
 */
#include "Kadrel/Views/PreviewPane.h"

#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/PreviewPicture.h"
#include "Platform/Motion/Curve.h"
#include "Platform/Time/Clock.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Messages/FrostNoticePill.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Keys/KeyText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Kadrel {

PreviewPane::PreviewPane(AppModel* model, const MotionContext& motion, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(motion)
{
    // The animator is given a clock and link only when the context asks for something. A context
    // with just a link or a jump still needs a clock, so the system's fills in.
    if (motion.clock || motion.link || motion.jump)
        m_motion.drive(motion.clock ? *motion.clock : Platform::Clock::system(), motion.link.get(), motion.jump);
    // Both start hidden, so their first change moves rather than jumps.
    m_motion.jump(noticeKey, 0);
    m_motion.jump(outlineKey, 0);
    // The pill is a child widget and takes its opacity by a call, while the outline is painted by
    // the pane itself and needs the repaint.
    connect(&m_motion, &Platform::Animator::frame, this, [this] {
        showNoticeOpacity();
        update();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(26, 26, 26, 26);

    m_pictureColumn = new QWidget(this);
    auto* column = new QVBoxLayout(m_pictureColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_picture = new PreviewPicture(model, m_pictureColumn);
    m_sizeLine = new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary,
                                         m_pictureColumn);
    m_sizeLine->setMonospacedDigits(true);
    // In a narrow pane the line wraps rather than losing the output size.
    m_sizeLine->setMaximumLines(0);
    m_sizeLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(m_picture, 1);
    column->addWidget(m_sizeLine, 0, Qt::AlignHCenter);
    // The picture column and the drop zone share this layout, and sync() shows exactly one of
    // them.
    stack->addWidget(m_pictureColumn, 1);

    auto* actions = new QWidget;
    auto* actionStack = new QVBoxLayout(actions);
    actionStack->setContentsMargins(0, 0, 0, 0);
    actionStack->setSpacing(14);
    auto* pasteLine = new QHBoxLayout;
    pasteLine->setSpacing(6);
    pasteLine->addStretch();
    pasteLine->addWidget(new ToolKit::FrostLabel(QStringLiteral("or paste one with"), ToolKit::FrostText::detail,
                                                 ToolKit::Frost::Token::secondary));
    pasteLine->addWidget(new ToolKit::FrostKey(ToolKit::KeyText::fromGlyphs(QStringLiteral("⌘V"))));
    pasteLine->addStretch();
    actionStack->addLayout(pasteLine);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_open = new ToolKit::FrostButton(QStringLiteral("Open a File…"), ToolKit::FrostButtonStyle::frost());
    m_paste = new ToolKit::FrostButton(QStringLiteral("Paste from Clipboard"), ToolKit::FrostButtonStyle::frost());
    buttons->addWidget(m_open);
    buttons->addWidget(m_paste);
    buttons->addStretch();
    actionStack->addLayout(buttons);
    m_dropZone = new ToolKit::FrostDropZone(QStringLiteral("photo.badge.plus"), QStringLiteral("Drop a screenshot here"),
                                            QStringLiteral("PNG, JPEG, HEIC or TIFF"), false, actions, this);
    // The zone stands at its own size in the middle of the well.
    stack->addWidget(m_dropZone, 1, Qt::AlignCenter);

    // Kept out of the layout so it can float over the content; placePill() positions it by hand.
    m_pill = new ToolKit::FrostNoticePill(this);
    m_pill->hide();

    connect(m_open, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_model)
            m_model->chooseFile();
    });
    connect(m_paste, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_model)
            m_model->paste();
    });

    // One slot serves all five signals because sync() reads everything again and doesn't need to
    // know what changed.
    connect(model, &AppModel::previewChanged, this, &PreviewPane::sync);
    connect(model, &AppModel::shotChanged, this, &PreviewPane::sync);
    connect(model, &AppModel::settingsChanged, this, &PreviewPane::sync);
    connect(model, &AppModel::dropTargetedChanged, this, &PreviewPane::sync);
    connect(model, &AppModel::noticeChanged, this, &PreviewPane::sync);
    sync();
}

// It is the preview image that counts, not the screenshot: until a preview exists the drop zone
// stays.
bool PreviewPane::showsPicture() const { return m_model && !m_model->preview().isNull(); }

void PreviewPane::sync()
{
    if (!m_model)
        return;
    const bool picture = showsPicture();
    m_pictureColumn->setVisible(picture);
    m_dropZone->setVisible(!picture);
    m_dropZone->setTargeted(m_model->dropTargeted());
    // A measure ("1802 × 1202 px") stays on one line when the line wraps.
    QString status = m_model->statusText();
    status.replace(QStringLiteral(" × "), QStringLiteral("\u00A0×\u00A0")).replace(QStringLiteral(" px"), QStringLiteral("\u00A0px"));
    m_sizeLine->setText(status);
    // When the notice is cleared the old text stays in place, so the pill fades out with its words
    // still on it.
    if (m_model->notice()) {
        // A new notice replaces the text without the pill going away.
        m_pill->setText(*m_model->notice());
        placePill();
    }
    const double notice = m_model->notice() ? 1 : 0;
    // Compared with the target rather than the current value, so an unrelated signal during a fade
    // doesn't start it again.
    if (m_motion.target(noticeKey) != notice)
        m_motion.animate(noticeKey, notice, Platform::Curve::ease(noticeSeconds));
    // The outline is for drags over a picture. Without one the drop zone is on show and marks the
    // drag itself.
    const double outline = m_model->dropTargeted() && picture ? 1 : 0;
    if (m_motion.target(outlineKey) != outline)
        m_motion.animate(outlineKey, outline, Platform::Curve::ease(outlineSeconds));
    // Applied now as well, so the pill doesn't wait for the next frame.
    showNoticeOpacity();
    update();
}

// Hides the pill altogether at zero opacity and shows it as soon as the value rises above that.
void PreviewPane::showNoticeOpacity()
{
    const double opacity = m_motion.value(noticeKey);
    m_pill->setOpacity(opacity);
    m_pill->setVisible(opacity > 0);
}

// Centres the pill 44 points above the bottom edge and no wider than the pane. A 200 by 30 hint in
// a 500 by 400 pane gives x = 150 and y = 400 - 44 - 30 = 326. Raising it keeps it above the
// picture and the drop zone.
void PreviewPane::placePill()
{
    const QSize hint = m_pill->sizeHint();
    const int w = std::min(hint.width(), width());
    m_pill->setGeometry((width() - w) / 2, height() - 44 - hint.height(), w, hint.height());
    m_pill->raise();
}

// No layout manages the pill, so each resize has to place it again.
void PreviewPane::resizeEvent(QResizeEvent*) { placePill(); }

void PreviewPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ToolKit::Frost::cardRadius();
    ToolKit::FrostSurface::well(painter, QRectF(rect()), radius);
    const double outline = m_motion.value(outlineKey);
    if (outline > 0) {
        const qreal line = ToolKit::Frost::design().selectedBorderWidth;
        // Set after the well is drawn, so only the outline fades.
        painter.setOpacity(outline);
        QPen pen(ToolKit::Frost::accent(), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so the path moves in by half the line width and its
        // radius shrinks by as much. With a 2-point line it lies 1 point inside, and the stroke's
        // outer edge meets the pane's edge instead of being cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), radius - line / 2,
                                radius - line / 2);
    }
}

} // namespace Kadrel
