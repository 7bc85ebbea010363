#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QMimeData;

namespace CatchApp {

// The try-out photo as a small draggable file: its thumbnail and name. A drag
// carries the file's URL, as a drag from the file manager does.
class SampleFile : public QWidget {
    Q_OBJECT
public:
    explicit SampleFile(QUrl url, QWidget* parent = nullptr);

    static constexpr int width = 96;
    static constexpr QSize thumbnailSize{74, 56};

    const QUrl& url() const { return m_url; }
    QString name() const;
    // What a drag carries: the file's URL, or nothing when the file cannot be read.
    QMimeData* dragData() const;

    // Runs a drag of the data (the real one is QDrag); tests put their own in.
    std::function<void(QMimeData*)> runDrag;

signals:
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QUrl m_url;
    QImage m_thumbnail;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

} // namespace CatchApp
