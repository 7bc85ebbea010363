#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace Leafrin {

// A row's place in a list layout. The row itself is a sibling laid over the
// place, shifted by an offset, so that a row whose place changed can glide
// there from where it was without being clipped by its place.
class GlideSlot : public QWidget {
    Q_OBJECT
public:
    // placed is called once, when the slot first has its place in the list.
    GlideSlot(QWidget* content, std::function<void(GlideSlot*)> placed, QWidget* parent = nullptr);
    ~GlideSlot() override;

    QWidget* content() const { return m_content; }
    double offset() const { return m_offset; }
    void setOffset(double offset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void follow();

    QPointer<QWidget> m_content;
    std::function<void(GlideSlot*)> m_placed;
    double m_offset = 0;
};

} // namespace Leafrin
