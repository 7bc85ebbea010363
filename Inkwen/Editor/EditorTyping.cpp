// Typing text on the picture: new text boxes, rewording, and turning the words into a mark.
#include "Inkwen/Editor/Editor.h"

#include "Inkwen/Drawing/TextLayout.h"

#include <algorithm>

namespace Inkwen {

void Editor::startText(const QPointF& p)
{
    if (!m_document)
        return;
    const QSize picture = pictureSize();
    const double W = picture.width(), H = picture.height();
    const MarkStyle textStyle = style(MarkKind::text);
    const double fontSize = unit() * TextSizes::fontSize(textStyle.textSize);
    const double lineHeight = TextLayout(QString(), fontSize).lineHeight();
    m_selection.reset();
    // The box starts on the picture with room for one line down the page and
    // at least one em across, so typed words never land wholly outside it.
    const double x = std::max(0.0, std::min(p.x(), W - fontSize));
    const double y = std::min(std::max(H - lineHeight, 0.0), std::max(p.y() - lineHeight / 2, 0.0));
    m_editing = TextEditing{std::nullopt, QPointF(x, y), fontSize, textStyle, QString()};
    notify();
}

void Editor::reword(const Mark& mark)
{
    if (mark.kind != MarkKind::text || mark.points.isEmpty())
        return;
    m_selection = mark.id;
    m_editing = TextEditing{mark.id, mark.points.first(), mark.size, mark.style, mark.text};
    notify();
}

void Editor::setEditingText(const QString& text)
{
    if (!m_editing || m_editing->text == text)
        return;
    m_editing->text = text;
    notify();
}

void Editor::commitText()
{
    if (!m_editing)
        return;
    const TextEditing e = *m_editing;
    m_editing.reset();
    QString words = e.text;
    while (!words.isEmpty() && words.back().isSpace())
        words.chop(1);
    const bool hasWords = !words.isEmpty();

    if (e.id && m_document && m_document->sheet().mark(*e.id)) {
        if (hasWords) {
            Mark mark = *m_document->sheet().mark(*e.id);
            mark.text = words;
            mark.style = e.style;
            mark.size = e.fontSize;
            m_document->update(mark);
            m_selection = e.id;
        } else {
            m_document->remove(*e.id);
            m_selection.reset();
        }
    } else if (hasWords) {
        if (m_document) {
            Mark mark;
            mark.kind = MarkKind::text;
            mark.style = e.style;
            mark.points = {e.origin};
            mark.text = words;
            mark.size = e.fontSize;
            m_selection = m_document->add(mark);
        } else {
            m_selection.reset();
        }
    }
    notify();
}

} // namespace Inkwen
