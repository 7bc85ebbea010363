/*
 * Lays out a fixed-width dialog and paints the themed background behind its widgets. Save and
 * Return in the field both end in accept(), Cancel in reject(). The dialog hands no text over
 * itself: whoever opened it reads name() after accepted() fires and while the dialog still exists.
 */
#include "Relabo/Views/PresetNameDialog.h"

#include "Relabo/Editors/TextField.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using ToolKit::Frost;

namespace Relabo {

// The field's callback is empty because the text is fetched on demand through name().
PresetNameDialog::PresetNameDialog(QWidget* parent)
    : QDialog(parent)
    , m_name(new TextField(QStringLiteral("Preset name"), [](const QString&) {}))
    , m_save(new ToolKit::FrostButton(QStringLiteral("Save"), ToolKit::FrostButtonStyle::frostProminent()))
    , m_cancel(new ToolKit::FrostButton(QStringLiteral("Cancel")))
{
    setWindowTitle(QStringLiteral("Save these rules as a preset"));
    Frost::follow(this);
    auto* title = new ToolKit::FrostLabel(QStringLiteral("Save these rules as a preset"),
                                          ToolKit::FrostText::bodyStrong, Frost::Token::text);
    auto* message = new ToolKit::FrostLabel(QStringLiteral("A preset with the same name is replaced."),
                                            ToolKit::FrostText::detail, Frost::Token::secondary);
    message->setMaximumLines(0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The stretch in front pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    const int gap = qRound(Frost::gap());
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    // Only the width is pinned; the height is left to the layout.
    setFixedWidth(320);

    connect(m_save, &ToolKit::FrostButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &ToolKit::FrostButton::clicked, this, &QDialog::reject);
    // The text isn't tested on this path or on Save's, so an empty field closes the dialog as
    // accepted too.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
}

QString PresetNameDialog::name() const { return m_name->text(); }

void PresetNameDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    ToolKit::FrostSurface::background(painter, rect());
}

} // namespace Relabo
