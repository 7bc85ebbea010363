// A small program that starts a real XDND drag of the files named on its
// command line when the left button is pressed in its window and moved.
// Live tests drive it with XTEST. It prints its window ("window <id>") and
// "ready" once its window shows, "action <n>" each time the drop target's
// answer changes the drop's action (0: the target would not take it),
// "dropped <n>" when the drag ends, and "handled <n>" for each marker a test
// sends it (MarkerAnswer.h). With "--busy" before the files it is busy
// elsewhere as each drag begins: having read the move that begins it, it
// prints "busy" and reads nothing more until a line comes on its input.
#include "MarkerAnswer.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    Source(QList<QUrl> urls, bool busy)
        : m_urls(std::move(urls)), m_busy(busy)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_shown)
            QTextStream(stdout) << "window " << winId() << Qt::endl << "ready" << Qt::endl;
        m_shown = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_dragging)
            return;
        if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        if (m_busy) {
            QTextStream(stdout) << "busy" << Qt::endl;
            char line[16];
            if (!std::fgets(line, sizeof line, stdin)) {
                m_dragging = false;
                return;
            }
        }
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(m_urls);
        drag->setMimeData(mime);
        QObject::connect(drag, &QDrag::actionChanged,
                         [](Qt::DropAction action) { QTextStream(stdout) << "action " << int(action) << Qt::endl; });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QTextStream(stdout) << "dropped " << int(action) << Qt::endl;
        m_dragging = false;
    }

private:
    QList<QUrl> m_urls;
    bool m_busy;
    QPoint m_pressedAt;
    bool m_dragging = false;
    bool m_shown = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const TestSupport::MarkerAnswer answer;
    QStringList paths = app.arguments().mid(1);
    const bool busy = !paths.isEmpty() && paths.first() == QStringLiteral("--busy");
    if (busy)
        paths.removeFirst();
    QList<QUrl> urls;
    for (const QString& path : std::as_const(paths))
        urls << QUrl::fromLocalFile(path);
    Source source(urls, busy);
    source.setWindowFlags(Qt::FramelessWindowHint);
    source.setGeometry(100, 100, 240, 240);
    source.show();
    return app.exec();
}
