#pragma once

#include <QWidget>

namespace Catch {

// The short line under the spots ("Or drop on Chrome for 6 more") on a dark
// capsule; brighter while the pointer is over the face.
class HintCapsule : public QWidget {
    Q_OBJECT
public:
    explicit HintCapsule(QWidget* parent = nullptr);

    void setText(const QString& text, bool bright);
    const QString& text() const { return m_text; }
    bool bright() const { return m_bright; }
    // The capsule's size, without the 2 points above it.
    QSize capsuleSize() const;
    QSize sizeHint() const override { return capsuleSize() + QSize(0, 2); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
    bool m_bright = false;
};

} // namespace Catch
