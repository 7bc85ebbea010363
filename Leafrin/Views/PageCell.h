#pragma once

#include "Leafrin/Bench/LoadedPdf.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

#include <optional>

namespace Leafrin {

class ThumbnailCache;

// One page in a page grid: its picture (a white page while it loads), its
// number and an optional note under it, the selection ring, and for the
// split grid a check box in the corner.
class PageCell : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    static constexpr int side = 360;
    static constexpr int labelHeight = 34;

    PageCell(ThumbnailCache* cache, const LoadedPdf& file, int index, const QString& label,
             const std::optional<QString>& sublabel, bool selected, int turn, std::optional<bool> checked,
             QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool selected() const { return m_selected; }
    QString label() const { return m_label; }
    std::optional<QString> sublabel() const { return m_sublabel; }
    QString key() const { return m_key; }
    // The page's shape as shown: width over height, the turn applied; A4
    // upright for a page that does not exist.
    double aspect() const { return m_aspect; }
    Qt::KeyboardModifiers lastModifiers() const { return m_modifiers; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void pageClicked(Qt::KeyboardModifiers modifiers);

protected:
    void paint(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ThumbnailCache* m_cache;
    QUuid m_owner;
    QByteArray m_pdf;
    std::optional<QString> m_password;
    int m_index;
    QString m_label;
    std::optional<QString> m_sublabel;
    bool m_selected;
    int m_turn;
    std::optional<bool> m_checked;
    QString m_key;
    double m_aspect;
    Qt::KeyboardModifiers m_modifiers;
};

} // namespace Leafrin
