// A small program with a window that takes drops from other programs over
// XDND and prints what each drop carried: "uri " and each URI of its
// text/uri-list, then "dropped" and the count. Live tests start it beside
// the program they drive and read its output. It prints its window
// ("window <id>") and "ready" once the window shows, and "handled <n>" for
// each marker a test sends it (MarkerAnswer.h).
//
// Arguments: x y width height of the window.
#include "MarkerAnswer.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextStream>
#include <QWidget>

namespace {

class Target : public QWidget {
public:
    Target() { setAcceptDrops(true); }

protected:
    // Each step of a drag over the window is said as it comes, so a test
    // that fails shows how far the drag got.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        QTextStream(stdout) << "enter" << Qt::endl;
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        QTextStream(stdout) << "move " << event->position().x() << ' ' << event->position().y() << Qt::endl;
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { QTextStream(stdout) << "leave" << Qt::endl; }
    void dropEvent(QDropEvent* event) override
    {
        QTextStream out(stdout);
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl& url : urls)
            out << "uri " << url.toString(QUrl::FullyEncoded) << Qt::endl;
        out << "dropped " << urls.size() << Qt::endl;
        event->acceptProposedAction();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(40, 90, 160));
        if (!m_shown)
            QTextStream(stdout) << "window " << winId() << Qt::endl << "ready" << Qt::endl;
        m_shown = true;
    }

private:
    bool m_shown = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const TestSupport::MarkerAnswer answer;
    const QStringList args = app.arguments();
    QRect frame(80, 120, 360, 300);
    if (args.size() >= 5)
        frame = QRect(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    Target target;
    target.setWindowFlags(Qt::FramelessWindowHint);
    target.setGeometry(frame);
    target.show();
    return app.exec();
}
