#include "Lexmond/SelfTest/LexmondSelfTest.h"

#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/ReadJob.h"
#include "Lexmond/Engine/ReadingOrder.h"
#include "Lexmond/Engine/Recognizer.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/History/GrabOutcome.h"

#include "ToolKit/Jobs/FileJobError.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Text/BarcodeWriter.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace Lexmond {
namespace {

// A check gives an empty text when it passed, else what went wrong.
using Check = std::function<QString()>;

QImage page(int width, int height, const QStringList& lines, int pixelSize)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(16, 16 + painter.fontMetrics().ascent() + i * pixelSize * 2, lines[i]);
    painter.end();
    return picture;
}

QString expectEqual(const QString& what, const QString& got, const QString& wanted)
{
    if (got == wanted)
        return {};
    return what + QStringLiteral(" was \"") + got + QStringLiteral("\", not \"") + wanted + QStringLiteral("\"");
}

QString readsADrawnLine()
{
    const QImage picture = page(420, 60, {QStringLiteral("Copy text from anywhere")}, 18);
    QString error;
    const std::optional<Reading> reading = Recognizer::read(picture, true, &error);
    if (!reading)
        return error;
    return expectEqual(QStringLiteral("the text"), assemble(reading->fragments, JoinMode::lines, true),
                       QStringLiteral("Copy text from anywhere"));
}

QString readsAQRCode()
{
    const QImage code = Platform::BarcodeWriter::write(Platform::BarcodeKind::qr, QStringLiteral("https://example.org/"), 160);
    if (code.isNull())
        return QStringLiteral("no QR code could be drawn");
    QImage picture(code.width() + 40, code.height() + 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(20, 20, code);
    painter.end();
    const std::optional<Reading> reading = Recognizer::read(picture, false);
    if (!reading || reading->codes.size() != 1)
        return QStringLiteral("found %1 codes").arg(reading ? reading->codes.size() : 0);
    if (!(reading->codes.first() == DetectedCode{QStringLiteral("QR code"), QStringLiteral("https://example.org/")}))
        return QStringLiteral("read ") + reading->codes.first().kind + QStringLiteral(": ") + reading->codes.first().payload;
    return {};
}

QString readsTheLeftColumnFirst()
{
    QList<TextFragment> fragments;
    for (int i = 0; i < 3; ++i) {
        fragments.append({QStringLiteral("right column line %1").arg(i), QRectF(260, i * 24, 200, 16)});
        fragments.append({QStringLiteral("left column line %1").arg(i), QRectF(0, i * 24, 200, 16)});
    }
    const QStringList lines = flatten(orderBlocks(fragments, true));
    return expectEqual(QStringLiteral("the order"), lines.join(QStringLiteral(" / ")),
                       QStringLiteral("left column line 0 / left column line 1 / left column line 2 / "
                                      "right column line 0 / right column line 1 / right column line 2"));
}

QString mendsHyphens()
{
    return expectEqual(QStringLiteral("the join"), joinWrapped(QStringLiteral("infor-"), QStringLiteral("mation")),
                       QStringLiteral("information"));
}

QString breaksBeforeListItems()
{
    const Block block{{QStringLiteral("Shopping list for the weekend"), QRectF(0, 0, 400, 16)},
                      {QStringLiteral("• bread and butter for the week"), QRectF(0, 22, 400, 16)},
                      {QStringLiteral("• fruit"), QRectF(0, 44, 400, 16)}};
    return expectEqual(QStringLiteral("the text"), smartJoin(block),
                       QStringLiteral("Shopping list for the weekend\n• bread and butter for the week\n• fruit"));
}

QString readJobCopiesTheWords(const QString& folder)
{
    const QString path = folder + QStringLiteral("/words.png");
    if (!page(520, 90, {QStringLiteral("Meeting notes for Tuesday"), QStringLiteral("Bring the quarterly report")}, 18)
             .save(path))
        return QStringLiteral("could not write the picture");
    Platform::MemoryClipboard clipboard;
    try {
        const ToolKit::FileJobResult result = ReadJob::run({QUrl::fromLocalFile(path)}, clipboard);
        QString problem = expectEqual(QStringLiteral("the clipboard"), clipboard.text(),
                                      QStringLiteral("Meeting notes for Tuesday\nBring the quarterly report"));
        if (problem.isEmpty())
            problem = expectEqual(QStringLiteral("the summary"), result.summary, QStringLiteral("“Meeting notes for Tuesday”"));
        if (problem.isEmpty() && !result.files.isEmpty())
            problem = QStringLiteral("the job listed files it made");
        return problem;
    } catch (const ToolKit::FileJobError& error) {
        return error.message();
    }
}

QString readJobFindsNothingOnABlankPicture(const QString& folder)
{
    const QString path = folder + QStringLiteral("/blank.png");
    QImage blank(240, 160, QImage::Format_RGB32);
    blank.fill(Qt::white);
    if (!blank.save(path))
        return QStringLiteral("could not write the picture");
    Platform::MemoryClipboard clipboard;
    try {
        ReadJob::run({QUrl::fromLocalFile(path)}, clipboard);
        return QStringLiteral("the job succeeded");
    } catch (const ToolKit::FileJobError& error) {
        QString problem = expectEqual(QStringLiteral("the message"), error.message(),
                                      QStringLiteral("I couldn't find any words in that."));
        if (problem.isEmpty() && clipboard.changeCount() != 0)
            problem = QStringLiteral("the clipboard was changed");
        return problem;
    }
}

QString outcomeOffersTheFirstCode()
{
    const DetectedCode a{QStringLiteral("QR code"), QStringLiteral("first")};
    const DetectedCode b{QStringLiteral("QR code"), QStringLiteral("second")};
    const GrabOutcome outcome(QStringLiteral("some text"), 1, {a, b});
    if (outcome.offer != a)
        return QStringLiteral("the wrong code is offered");
    if (outcome.history.size() != 3 || outcome.history[0].text != u"second" || outcome.history[2].text != u"some text")
        return QStringLiteral("the history is out of order");
    return expectEqual(QStringLiteral("the note"), outcome.note, QStringLiteral("Copied 1 line"));
}

QString historyKeepsTheNewestAndComesBack(const QString& folder)
{
    const QString file = folder + QStringLiteral("/history.json");
    GrabHistory history(file);
    for (int i = 1; i <= 25; ++i)
        history.add(Grab::make(QStringLiteral("grab %1").arg(i)));
    if (history.grabs().size() != GrabHistory::limit)
        return QStringLiteral("%1 grabs kept").arg(history.grabs().size());
    if (history.grabs().first().text != u"grab 25" || history.grabs().last().text != u"grab 6")
        return QStringLiteral("the oldest grabs were not the ones dropped");
    history.setRemembers(true);
    GrabHistory again(file);
    again.load();
    if (again.grabs() != history.grabs())
        return QStringLiteral("the saved history read back differently");
    return {};
}

} // namespace

bool LexmondSelfTest::run()
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString path = folder.path();
    const QList<std::pair<QString, Check>> checks{
        {QStringLiteral("a drawn line is read word for word"), readsADrawnLine},
        {QStringLiteral("a QR code is read with its kind and contents"), readsAQRCode},
        {QStringLiteral("the left column is read before the right one"), readsTheLeftColumnFirst},
        {QStringLiteral("a word hyphenated at a line end is mended"), mendsHyphens},
        {QStringLiteral("a list item starts a new line when joining smartly"), breaksBeforeListItems},
        {QStringLiteral("the read job copies the lines and quotes the first"), [&] { return readJobCopiesTheWords(path); }},
        {QStringLiteral("a picture without words fails the read job and copies nothing"),
         [&] { return readJobFindsNothingOnABlankPicture(path); }},
        {QStringLiteral("a grab of text and codes copies the text and offers the first code"), outcomeOffersTheFirstCode},
        {QStringLiteral("the history keeps the newest 20 grabs and reads them back"),
         [&] { return historyKeepsTheNewestAndComesBack(path); }},
    };
    bool passed = true;
    for (const auto& [name, check] : checks) {
        const QString problem = folder.isValid() ? check() : QStringLiteral("no temporary folder");
        if (problem.isEmpty()) {
            out << "PASS  " << name << Qt::endl;
        } else {
            out << "FAIL  " << name << "  " << problem << Qt::endl;
            passed = false;
        }
    }
    return passed;
}

} // namespace Lexmond
