#include "IslandFixtures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <memory>

namespace IslandFixtures {
namespace {

using Catch::CatchJob;
using Catch::NotchChoice;

void drawBalloon(QPainter& p, int width, int height)
{
    const QPointF c(0.36 * width, 0.4 * height);
    const qreal r = 0.16 * height;
    QPainterPath envelope;
    envelope.addEllipse(c, r * 0.92, r);
    p.save();
    p.setClipPath(envelope);
    const QColor stripes[] = {QColor(232, 72, 62), QColor(250, 176, 60), QColor(244, 232, 200), QColor(60, 170, 160)};
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRectF(c.x() - r + i * r / 4, c.y() - r, r / 4 + 1, 2 * r), stripes[i % 4]);
    QRadialGradient shade(c + QPointF(-0.35 * r, -0.4 * r), 1.6 * r);
    shade.setColorAt(0, QColor(255, 255, 255, 70));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    p.fillRect(envelope.boundingRect(), shade);
    p.restore();
    p.setPen(QPen(QColor(60, 40, 30), 1.2));
    p.drawLine(c + QPointF(-0.45 * r, 0.88 * r), c + QPointF(-0.18 * r, 1.32 * r));
    p.drawLine(c + QPointF(0.45 * r, 0.88 * r), c + QPointF(0.18 * r, 1.32 * r));
    p.fillRect(QRectF(c.x() - 0.2 * r, c.y() + 1.3 * r, 0.4 * r, 0.28 * r), QColor(120, 78, 44));
}

} // namespace

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 0.62 * height);
    sky.setColorAt(0, QColor(28, 48, 102));
    sky.setColorAt(0.55, QColor(196, 112, 132));
    sky.setColorAt(1, QColor(252, 190, 128));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(0.72 * width, 0.52 * height), 0.3 * height);
    sun.setColorAt(0, QColor(255, 236, 190));
    sun.setColorAt(0.12, QColor(255, 220, 160));
    sun.setColorAt(1, QColor(255, 200, 140, 0));
    p.fillRect(image.rect(), sun);

    const auto range = [&](qreal base, qreal height1, qreal waves, qreal phase, const QColor& color) {
        QPainterPath hills;
        hills.moveTo(0, height);
        for (int x = 0; x <= width; x += 4)
            hills.lineTo(x, base - height1 * (0.5 + 0.5 * std::sin(waves * x / width * 2 * M_PI + phase)));
        hills.lineTo(width, height);
        hills.closeSubpath();
        p.fillPath(hills, color);
    };
    range(0.62 * height, 0.12 * height, 1.3, 0.6, QColor(104, 92, 140));
    range(0.7 * height, 0.1 * height, 2.1, 2.0, QColor(40, 70, 84));
    QLinearGradient lake(0, 0.74 * height, 0, height);
    lake.setColorAt(0, QColor(236, 160, 120));
    lake.setColorAt(1, QColor(30, 50, 80));
    p.fillRect(QRectF(0, 0.74 * height, width, 0.26 * height), lake);
    range(height + 2, 0.12 * height, 0.8, 4.0, QColor(22, 44, 46));
    drawBalloon(p, width, height);
    return image;
}

QImage cutout(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBalloon(p, width, height);
    return image;
}

Catch::FileFacts photoFacts()
{
    Catch::FileFacts facts;
    facts.name = QStringLiteral("IMG_2041.HEIC");
    facts.line = QStringLiteral("HEIC photo · 4032 × 3024 · 3 MB");
    facts.bytes = 3'000'000;
    facts.ext = QStringLiteral("heic");
    facts.picture = std::make_shared<const QImage>(photo());
    facts.cutout = std::make_shared<const QImage>(cutout());
    facts.isImage = true;
    return facts;
}

CatchJob job(const QString& tool, const QString& id, const QString& title, const QString& symbol,
             std::optional<QString> family, std::optional<QString> option, qint64 place)
{
    return CatchJob(tool, ToolKit::FileJob(id, title, symbol, false, family, option, false), place);
}

QList<NotchChoice> eightTiles()
{
    const QString photrel = QStringLiteral("photrel");
    const auto alone = [](const CatchJob& j) { return NotchChoice(j, {}); };
    const QList<CatchJob> fit{
        job(photrel, "fit-50kb", "Under 50 KB", "gauge.with.dots.needle.33percent", "fit", "50 KB", 3),
        job(photrel, "fit-200kb", "Under 200 KB", "gauge.with.dots.needle.33percent", "fit", "200 KB", 4),
        job(photrel, "fit-1mb", "Under 1 MB", "gauge.with.dots.needle.33percent", "fit", "1 MB", 5),
    };
    const QList<CatchJob> resize{
        job(photrel, "resize-2000", "2000 px wide", "photo.on.rectangle", "resize", "2000", 6),
        job(photrel, "resize-1280", "1280 px wide", "photo.on.rectangle", "resize", "1280", 7),
        job(photrel, "resize-640", "640 px wide", "photo.on.rectangle", "resize", "640", 8),
    };
    return {
        alone(job(photrel, "jpg", "Make it a JPG", "photo", std::nullopt, std::nullopt, 0)),
        alone(job(photrel, "shrink", "Make it smaller", "arrow.down.right.and.arrow.up.left", std::nullopt,
                  std::nullopt, 1)),
        alone(job(photrel, "cutout", "Cut out the subject", "scissors", std::nullopt, std::nullopt, 2)),
        alone(job("lexmond", "read", "Copy the words", "text.viewfinder")),
        NotchChoice(fit[1], fit),
        NotchChoice(resize[1], resize),
        alone(job(photrel, "strip", "Remove the place", "location.slash", std::nullopt, std::nullopt, 9)),
        alone(job("kadrel", "open", "Frame it", "macwindow")),
    };
}

QList<NotchChoice> tiles(int n) { return eightTiles().mid(0, n); }

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace IslandFixtures
