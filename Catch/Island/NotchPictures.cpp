#include "Catch/Island/NotchPictures.h"

#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Island/PictureDesktop.h"
#include "Catch/Island/PictureGhost.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Catch/Panel/NotchResult.h"

#include "Platform/Files/ByteCount.h"
#include "Platform/Files/SavedFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegion>

namespace Catch {
namespace {

using Kind = NotchCatalog::Preview::Kind;

// The pictures' notch: a real one, 190 wide and 32 high.
const NotchSpot kNotch{QSizeF(190, 32), true};

int firstOf(const QList<NotchChoice>& choices, Kind kind)
{
    for (int i = 0; i < choices.size(); ++i)
        if (NotchCatalog::preview(choices[i].job).kind == kind)
            return i;
    return -1;
}

} // namespace

NotchResult NotchPictures::sampleResult(const FileFacts& facts)
{
    // The photo the header shows, by its own name and size, made 193 KB.
    const QString base = facts.name.isEmpty() ? QStringLiteral("IMG_2041") : QFileInfo(facts.name).completeBaseName();
    const QString before = facts.bytes > 0 ? Platform::ByteCount::format(facts.bytes) + QStringLiteral(" → ") : QString();
    return {base + QStringLiteral(" under 200 KB.jpg"),
            before + Platform::ByteCount::format(193'000),
            QStringLiteral("Under 200 KB, ready to upload"),
            {QUrl::fromLocalFile(QStringLiteral("/tmp/x.jpg"))},
            facts.picture,
            false};
}

namespace {

} // namespace

int NotchPictures::leanTile(const QList<NotchChoice>& choices)
{
    if (choices.isEmpty())
        return -1;
    const int cutout = firstOf(choices, Kind::cutout);
    return cutout >= 0 ? cutout : std::min(int(choices.size()) - 1, 3);
}

int NotchPictures::countTile(const QList<NotchChoice>& choices)
{
    if (choices.isEmpty())
        return -1;
    const int counter = firstOf(choices, Kind::counter);
    return counter >= 0 ? counter : std::min(int(choices.size()) - 1, 1);
}

QPointF NotchPictures::tileCentre(int index)
{
    // Division that truncates toward zero, so -1 stands in row 0, column -1.
    const int row = index / 4;
    const int column = index - 4 * row;
    return {134 + 70 + 150.0 * column, 98 + 64 + 138.0 * row};
}

QList<NotchPictures::Moment> NotchPictures::moments(const QList<NotchChoice>& choices)
{
    const int lean = leanTile(choices);
    const int count = countTile(choices);
    const auto tile = [](int index) { return index >= 0 ? std::optional<int>(index) : std::nullopt; };
    const QSizeF open = NotchLayout::open;
    const QSizeF done = NotchLayout::done;
    return {
        {QStringLiteral("notch-1-reach"),
         [](NotchModel& model, NotchMotion& motion) {
             model.setPhase(NotchModel::Phase::sensing);
             motion.place(std::nullopt, std::nullopt, NotchMath::drop(QPointF(500, 150), kNotch));
         },
         QPointF(500, 150)},
        {QStringLiteral("notch-2-pour"),
         [open](NotchModel& model, NotchMotion& motion) {
             model.setPhase(NotchModel::Phase::open);
             model.setDealt(true);
             motion.place(open.width(), 250, std::nullopt);
         },
         QPointF(470, 60)},
        {QStringLiteral("notch-3-lean"),
         [=](NotchModel& model, NotchMotion& motion) {
             model.setPhase(NotchModel::Phase::open);
             model.setDealt(true);
             model.setHovered(tile(lean));
             model.setLean(QSizeF(0.2, -0.14));
             motion.place(open.width(), open.height(), std::nullopt);
         },
         tileCentre(lean) + QPointF(22, 30)},
        {QStringLiteral("notch-4-count"),
         [=](NotchModel& model, NotchMotion& motion) {
             model.setPhase(NotchModel::Phase::open);
             model.setDealt(true);
             model.setHovered(tile(count));
             model.setLean(QSizeF(-0.12, 0.1));
             motion.place(open.width(), open.height(), std::nullopt);
         },
         tileCentre(count) + QPointF(-24, 34)},
        {QStringLiteral("notch-5-fill"),
         [=](NotchModel& model, NotchMotion& motion) {
             model.setPhase(NotchModel::Phase::working);
             model.setDealt(true);
             model.setWorking(tile(count));
             model.setFill(0.55);
             motion.place(open.width(), open.height(), std::nullopt);
         },
         std::nullopt},
        {QStringLiteral("notch-6-done"),
         [done](NotchModel& model, NotchMotion& motion) {
             model.setFace(NotchModel::Face::done);
             model.setPhase(NotchModel::Phase::done);
             model.setResult(sampleResult(model.facts()));
             motion.place(done.width(), done.height(), std::nullopt);
         },
         std::nullopt},
    };
}

QImage NotchPictures::render(const Moment& moment, const QList<NotchChoice>& choices, const FileFacts& facts)
{
    NotchModel model;
    model.flat = true;
    model.setNotch(kNotch);
    model.setFacts(facts);
    model.setChoices(choices);
    NotchMotion motion(kNotch, Platform::Clock::system(), false);
    if (moment.set)
        moment.set(model, motion);

    const QSize size = (NotchLayout::panel * scale).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    NotchStage stage(model, motion);
    // Drawn as a widget draws, so that a layout check watching the drawing
    // walks the stage in each moment, named by it.
    stage.setObjectName(moment.name);
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    PictureDesktop::paint(painter, kNotch);
    stage.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    if (moment.ghost && facts.picture) {
        const bool held = moment.name.contains(QStringLiteral("lean")) || moment.name.contains(QStringLiteral("count"));
        PictureGhost::paint(painter, *facts.picture, *moment.ghost, held ? 0.72 : 1);
    }
    painter.end();
    return image;
}

NotchPictures::Report NotchPictures::write(const QString& directory, const QList<NotchChoice>& choices,
                                           const FileFacts& facts)
{
    Report report;
    const QDir folder(directory);
    if (!QDir().mkpath(folder.absolutePath())) {
        // Each picture is still tried and reported on its own.
        report.failed << QStringLiteral("%1: the folder can't be made").arg(QDir::toNativeSeparators(directory));
    }
    for (const Moment& moment : moments(choices)) {
        const QString file = moment.name + QStringLiteral(".png");
        const QString path = folder.absoluteFilePath(file);
        const QImage image = render(moment, choices, facts);
        if (image.isNull()) {
            report.failed << QStringLiteral("%1: the picture couldn't be drawn").arg(file);
            continue;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            report.failed << QStringLiteral("%1: the picture couldn't be made a PNG").arg(file);
            continue;
        }
        if (const auto failure = Platform::SavedFile::write(path, png)) {
            report.failed << QStringLiteral("%1: couldn't be written (%2)").arg(QDir::toNativeSeparators(path),
                                                                              failure->reason());
            continue;
        }
        report.written << path;
    }
    return report;
}

} // namespace Catch
