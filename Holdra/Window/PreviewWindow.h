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

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QUrl> m_urls;
    int m_current = 0;
    Content m_content;
};

} // namespace Holdra
