#include "Catch/Side/NoteCard.h"

#include "Catch/Side/CardButton.h"
#include "Catch/Side/NoteAttachment.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Catch {

NoteCard::NoteCard(const ToolKit::ChipNote& note, SidePictures& pictures, std::function<void()> close,
                   QWidget* parent)
    : FloatingCard(270, parent)
{
    column()->addWidget(new SideLabel(QStringLiteral("%1 sent you this").arg(note.from),
                                      {14, QFont::Bold, true, Qt::white, 2, 1, false}, this));
    if (!note.text.isEmpty())
        column()->addWidget(new SideLabel(note.text, {14, QFont::Normal, false, SideColors::white(0.85), 5, 1, false},
                                          this));
    if (note.attachment) {
        m_attachment = new NoteAttachment(*note.attachment, pictures, this);
        column()->addWidget(m_attachment);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(7);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_reply = new CardButton(QStringLiteral("Send one back"), true, [reply = note.reply, close] {
        if (reply)
            reply();
        if (close)
            close();
    }, this);
    m_keep = new CardButton(QStringLiteral("Keep it"), false, [keep = note.keep, close] {
        if (keep)
            keep();
        if (close)
            close();
    }, this);
    buttons->addWidget(m_reply, 1);
    buttons->addWidget(m_keep, 1);
    column()->addLayout(buttons);
    resize(sizeHint());
}

} // namespace Catch
