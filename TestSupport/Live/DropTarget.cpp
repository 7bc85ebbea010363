// A small program with a window that takes drops from other programs over
// XDND and prints what each drop carried: "uri " and each URI of its
// text/uri-list, then "dropped" and the count. Live tests start it beside
// the program they drive and read its output.
//
// Arguments: x y width height of the window.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

class Target : public QWidget {
public:
    Target() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        QTextStream out(stdout);
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl& url : urls)
            out << "uri " << url.toString(QUrl::FullyEncoded) << Qt::endl;
        out << "dropped " << urls.size() << Qt::endl;
        event->acceptProposedAction();
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 90, 160)); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QRect frame(80, 120, 360, 300);
    if (args.size() >= 5)
        frame = QRect(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    Target target;
    target.setWindowFlags(Qt::FramelessWindowHint);
    target.setGeometry(frame);
    target.show();
    QTimer::singleShot(300, [] { QTextStream(stdout) << "ready" << Qt::endl; });
    return app.exec();
}
