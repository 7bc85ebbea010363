#pragma once

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>

namespace Holdra {

// The preview of one file at a time out of a list; the arrow keys move
// along the list, Escape and Space close it.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    PreviewWindow();

    void setUrls(const QList<QUrl>& urls);
    int current() const { return m_current; }
    void setCurrent(int index);

    // What is drawn for a file: its picture (none for text and the rest), or
    // its first lines, or its name and size under its icon.
    struct Content {
        QImage picture;
        QString text;
        QString name;
        QString size;
    };
    static Content contentOf(const QString& path, int longSide);
    // The window's size for what it shows on a screen of this size: a
    // picture at its own size as far as the screen allows.
    static QSize fittedSize(const Content& content, const QSize& screen);

    static constexpr int margin = 24;
    static constexpr int captionHeight = 48;
    // The side of the icon of a file that has no picture.
    static constexpr int iconSide = 128;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QUrl> m_urls;
    int m_current = 0;
    Content m_content;
};

} // namespace Holdra
