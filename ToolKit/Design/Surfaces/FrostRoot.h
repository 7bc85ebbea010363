#pragma once

#include "ToolKit/Design/Frost/FrostContext.h"

#include <QWidget>

class QVBoxLayout;

namespace ToolKit {

// Puts a window's content under the current theme: the themed background
// behind it (a window root) or nothing (an overlay root, for panels and
// pop-ups), a palette from the theme for plain Qt widgets inside, and on every
// theme change a fresh start for the views inside (hover and press forgotten,
// pop-ups closed) and a redraw with the new colours.
class FrostRoot : public QWidget {
    Q_OBJECT
public:
    enum class Kind { window, overlay };

    explicit FrostRoot(Kind kind = Kind::window, FrostContext context = {}, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    const FrostContext& context() const { return m_context; }
    // The id of the theme the content was last drawn for.
    QString themeId() const { return m_themeId; }

    // The content fills the root, aligned to the top.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The nearest root above a widget, or none.
    static FrostRoot* of(const QWidget* widget);

signals:
    // After the views inside were reset for a new theme.
    void themeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    Kind m_kind;
    FrostContext m_context;
    QString m_themeId;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};

} // namespace ToolKit
