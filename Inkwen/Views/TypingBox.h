#pragma once

#include <QPlainTextEdit>

namespace Inkwen {

// The box a text mark is typed in, over the canvas. The canvas makes it as
// big as all of its lines and it never scrolls, so the least it needs is one
// line with its caret, not room for scroll bars.
class TypingBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TypingBox(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};

} // namespace Inkwen
