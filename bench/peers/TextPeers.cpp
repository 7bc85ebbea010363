// The reading job against Tesseract: words at 16 and 11 pixels, the picture
// dropped on the read job's tile the moment the pointer reaches it, or after
// the pointer rested on the tile for 0.3 s ("-rest").

#include "bench/peers/PeerFamily.h"
#include "bench/peers/PeerInputs.h"
#include "Lexmond/Engine/ReadJob.h"
#include "Lexmond/LexmondTool.h"
#include "Platform/Clipboard/Clipboard.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace Peers {
namespace {

bool isTextRow(const QString& row) { return row.startsWith(u"text"); }

// Keeps what the reading job copies, for the parent to compare.
class TextClipboard : public Platform::Clipboard {
public:
    bool setText(const QString& text) override
    {
        m_text = text;
        return true;
    }
    QString text() const override { return m_text; }
    bool setImage(const QImage&) override { return false; }
    QImage image() const override { return {}; }
    bool setUrls(const QList<QUrl>&) override { return false; }
    QList<QUrl> urls() const override { return {}; }
    bool setData(const QString&, const QByteArray&) override { return false; }
    QByteArray data(const QString&) const override { return {}; }
    bool setAllData(const QMap<QString, QByteArray>&) override { return false; }
    QStringList formats() const override { return {}; }
    int changeCount() const override { return 0; }

private:
    QString m_text;
};

// "text11" is dropped the moment the pointer reaches the tile,
// "text11-rest" after the pointer rested on it for 0.3 s.
double restBeforeDrop(const QString& row) { return row.endsWith(u"-rest") ? 0.3 : 0.0; }

// Words at a pixel size, dark on grey, the way a screenshot shows them.
QStringList writeTextPicture(const QString& path, int pixelSize, quint32 seed)
{
    const QStringList words = sampleWords(160, seed);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    const int width = pixelSize * 48;
    const QFontMetrics metrics(font);
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, words.join(u' '));
    QImage picture(width + 2 * pixelSize, bounds.height() + 2 * pixelSize, QImage::Format_RGB32);
    picture.fill(QColor(0xd4, 0xd4, 0xd4));
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(QRect(pixelSize, pixelSize, width, bounds.height()), Qt::TextWordWrap, words.join(u' '));
    painter.end();
    picture.save(path);
    return words;
}

QStringList normalWords(const QString& text)
{
    QStringList words;
    for (const QString& word : text.toLower().split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts))
        words.append(word);
    return words;
}

// The share of the words drawn that the reading has, each counted once.
double wordShare(const QStringList& truth, const QString& read)
{
    QStringList found = normalWords(read);
    int hits = 0;
    for (const QString& word : truth) {
        const qsizetype at = found.indexOf(word);
        if (at >= 0) {
            found.removeAt(at);
            ++hits;
        }
    }
    return truth.isEmpty() ? 0 : double(hits) / truth.size();
}

QList<Row> textRows(const PeerSetup& setup)
{
    QStringList truth16;
    QStringList truth11;
    const QString text16 = setup.work.filePath(QStringLiteral("text16.png"));
    const QString text11 = setup.work.filePath(QStringLiteral("text11.png"));
    if (setup.want(QStringLiteral("text16")) || setup.want(QStringLiteral("text16-rest")))
        truth16 = writeTextPicture(text16, 16, 3);
    if (setup.want(QStringLiteral("text11")) || setup.want(QStringLiteral("text11-rest")))
        truth11 = writeTextPicture(text11, 11, 5);

    const auto tool = setup.tool;
    QList<Row> rows;
    for (const QString& id : {QStringLiteral("text16"), QStringLiteral("text16-rest"), QStringLiteral("text11"),
                              QStringLiteral("text11-rest")}) {
        const int size = id.startsWith(u"text16") ? 16 : 11;
        Row row = makeRow(id, size == 16 ? text16 : text11);
        row.peer = [=, input = row.input] {
            return QStringList{tool(QStringLiteral("tesseract")), input, QStringLiteral("-")};
        };
        row.peerEnvironment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        const QStringList truth = size == 16 ? truth16 : truth11;
        row.describe = [truth](const Run& run, bool) {
            return QStringLiteral("%1 % of the words").arg(100.0 * wordShare(truth, QString::fromUtf8(run.out)), 0, 'f', 1);
        };
        rows.append(row);
    }
    return rows;
}

} // namespace

PeerFamily textPeers()
{
    PeerFamily family;
    family.owns = isTextRow;
    family.run = [](const QString&, const QString& input, const QString&) -> QList<QUrl> {
        TextClipboard clipboard;
        Lexmond::ReadJob::run({QUrl::fromLocalFile(input)}, clipboard);
        std::printf("%s\n", clipboard.text().toUtf8().constData());
        return {};
    };
    // The catcher tells the tool when the pointer comes onto its tile; the
    // drop follows at once or after a rest.
    family.near = [](const QString& row) {
        Lexmond::LexmondTool::fileJobNear(QStringLiteral("read"));
        if (const double rest = restBeforeDrop(row); rest > 0)
            QThread::usleep(static_cast<unsigned long>(rest * 1e6));
    };
    family.rows = textRows;
    return family;
}

} // namespace Peers
