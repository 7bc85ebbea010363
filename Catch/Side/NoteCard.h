#pragma once

#include "Catch/Side/FloatingCard.h"
#include "ToolKit/Host/ChipNote.h"

#include <functional>

namespace Catch {

class CardButton;
class NoteAttachment;
class SidePictures;

// A note a tool sent to the character: who sent it, its text, its
// attachment, and "Send one back" or "Keep it" (each then closes).
class NoteCard : public FloatingCard {
    Q_OBJECT
public:
    NoteCard(const ToolKit::ChipNote& note, SidePictures& pictures, std::function<void()> close,
             QWidget* parent = nullptr);

    CardButton* replyButton() const { return m_reply; }
    CardButton* keepButton() const { return m_keep; }
    NoteAttachment* attachment() const { return m_attachment; }

private:
    CardButton* m_reply = nullptr;
    CardButton* m_keep = nullptr;
    NoteAttachment* m_attachment = nullptr;
};

} // namespace Catch
