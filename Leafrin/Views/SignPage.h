#pragma once

#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace Leafrin {

class AppModel;
class PaperButton;
class ThumbnailCache;

// The page being signed with the signatures placed on it: a click places
// the chosen signature, a drag moves a placement, its corner resizes it.
class SignPage : public QWidget {
    Q_OBJECT
public:
    SignPage(AppModel* model, ThumbnailCache* cache, QWidget* parent = nullptr);

    static constexpr int side = 1500;

    // Where the page is drawn inside the view: as large as fits with 20
    // points each side and 16 above and below, centred.
    QRectF pageRect() const;
    // Removes the selected placement; shown on its top right corner while
    // one on this page is selected.
    PaperButton* removeButton() const { return m_remove; }
    // A placement's new rectangle when its corner is dragged to a width: the
    // picture's shape kept, at least a twentieth of the page wide, never past
    // the page's right or bottom edge.
    static QRectF resized(const QRectF& start, double wantedWidth, double pageAspect, QSize image);
    // A placement dragged by an offset, kept on the page.
    static QRectF moved(const QRectF& start, QPointF offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF fraction(QPointF point) const;
    QRectF shown(const QRectF& fractions) const;
    void placeRemoveButton();

    AppModel* m_model;
    ThumbnailCache* m_cache;
    PaperButton* m_remove;
    std::optional<QUuid> m_dragging;
    bool m_resizing = false;
    QRectF m_dragStart;
    QPointF m_pressAt;
    bool m_moved = false;
};

} // namespace Leafrin
