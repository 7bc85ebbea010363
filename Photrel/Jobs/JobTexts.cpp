#include "Photrel/Jobs/JobTexts.h"

#include "Photrel/Jobs/PictureKind.h"
#include "Platform/Files/PlainReason.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>

namespace Photrel {
namespace {

using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

const QString kArrow = QStringLiteral(" \u2192 ");
const QString kPictures = QStringLiteral(" pictures \u00B7 ");

qint64 totalSize(const QList<QUrl>& files)
{
    qint64 total = 0;
    for (const QUrl& file : files)
        total += FileJobPlace::size(file);
    return total;
}

// One dropped file keeps the detail; several count the made files in front.
QString detailFor(const QString& oneFile, const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    if (dropped.size() == 1)
        return oneFile;
    return QString::number(made.size()) + kPictures + JobTexts::lowerFirst(oneFile);
}

} // namespace

QString JobTexts::sizeLine(const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    return FileJobPlace::size(totalSize(dropped)) + kArrow + FileJobPlace::size(totalSize(made));
}

QString JobTexts::lowerFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toLower() + text.mid(1);
}

FileJobResult JobTexts::toFormat(const QString& formatLabel, const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    const QString oneDetail = QStringLiteral("Same picture, as a ") + formatLabel;
    const QString summary = dropped.size() == 1 ? kindLabel(dropped.first()) + kArrow + formatLabel
                                                : QString::number(dropped.size()) + QStringLiteral(" pictures") + kArrow
                                                      + formatLabel;
    return FileJobResult(summary, detailFor(oneDetail, dropped, made), made);
}

FileJobResult JobTexts::fit(const QString& label, bool missed, const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    const QString oneDetail = missed ? QStringLiteral("As small as it goes without spoiling it")
                                     : QStringLiteral("Under ") + label + QStringLiteral(", ready to upload");
    return FileJobResult(sizeLine(dropped, made), detailFor(oneDetail, dropped, made), made);
}

FileJobResult JobTexts::resize(qint64 pixels, const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    const QString oneDetail = QStringLiteral("No wider or taller than ") + QString::number(pixels)
                            + QStringLiteral(" pixels");
    return FileJobResult(sizeLine(dropped, made), detailFor(oneDetail, dropped, made), made);
}

FileJobResult JobTexts::strip(const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    const QString oneDetail = QStringLiteral("No place, date or camera left in it");
    const QString summary = dropped.size() == 1 ? QStringLiteral("Location removed")
                                                : QString::number(dropped.size()) + QStringLiteral(" pictures cleaned");
    return FileJobResult(summary, detailFor(oneDetail, dropped, made), made);
}

FileJobResult JobTexts::cutout(const QList<QUrl>& dropped, const QList<QUrl>& made)
{
    const QString detail = dropped.size() == 1 ? QStringLiteral("A see-through PNG")
                                               : QString::number(made.size()) + QStringLiteral(" see-through PNGs");
    return FileJobResult(QStringLiteral("Background removed"), detail, made);
}

QString JobTexts::failure(const QUrl& file, const QList<QUrl>& dropped, const QString& message)
{
    if (dropped.size() < 2)
        return message;
    return Platform::PlainReason::about(QFileInfo(file.toLocalFile()).fileName(), message);
}

QString JobTexts::animation() { return QStringLiteral("That's an animation; this would keep only its first frame."); }

} // namespace Photrel
