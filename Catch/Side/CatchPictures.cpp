#include "Catch/Side/CatchPictures.h"

#include "Catch/Side/CatchPanelSize.h"
#include "Catch/Side/CatchStage.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Time/Clock.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>

namespace Catch {
namespace {

constexpr qreal kScale = 2;

CatchJob sampleJob(const char* tool, const char* id, const char* title, const char* symbol, bool opens,
                std::optional<QString> family, std::optional<QString> option, bool preferred, qint64 place)
{
    return CatchJob(QString::fromUtf8(tool),
                    ToolKit::FileJob(QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(symbol), opens,
                                     std::move(family), std::move(option), preferred),
                    place);
}

} // namespace

QList<CatchJob> CatchPictures::sampleSpots()
{
    return {
        sampleJob("photrel", "jpg", "Make it a JPG", "photo", false, {}, {}, false, 0),
        sampleJob("photrel", "shrink", "Shrink it", "arrow.down.right.and.arrow.up.left", false, {}, {}, false, 0),
        sampleJob("photrel", "fit-200kb", "Under 200 KB", "gauge.with.dots.needle.33percent", false,
               QStringLiteral("Make it under"), QStringLiteral("200 KB"), true, 3),
        sampleJob("photrel", "cutout", "Remove the background", "person.crop.rectangle", false, {}, {}, false, 0),
    };
}

QList<CatchJob> CatchPictures::sampleJobs()
{
    QList<CatchJob> jobs = sampleSpots();
    jobs << sampleJob("photrel", "fit-50kb", "Under 50 KB", "gauge.with.dots.needle.33percent", false,
                   QStringLiteral("Make it under"), QStringLiteral("50 KB"), false, 2)
         << sampleJob("photrel", "fit-1mb", "Under 1 MB", "gauge.with.dots.needle.33percent", false,
                   QStringLiteral("Make it under"), QStringLiteral("1 MB"), false, 4)
         << sampleJob("loopra", "fit-email", "Small enough for email", "paperplane", false,
                   QStringLiteral("Small enough for"), QStringLiteral("Email"), false, 0)
         << sampleJob("loopra", "fit-whatsapp", "Small enough for WhatsApp", "paperplane", false,
                   QStringLiteral("Small enough for"), QStringLiteral("WhatsApp"), false, 1)
         << sampleJob("lexmond", "read", "Read the words", "text.viewfinder", false, {}, {}, false, 0)
         << sampleJob("inkwen", "open", "Mark it up", "pencil.tip.crop.circle", true, {}, {}, false, 0);
    return jobs;
}

ToolKit::FileJobResult CatchPictures::sampleResult()
{
    return ToolKit::FileJobResult(QStringLiteral("4.2 MB → 380 KB"), QStringLiteral("Looks the same, ready to send"), {});
}

QImage CatchPictures::render(CatchModel& model)
{
    QImage image(QSize(CatchPanelSize::width, CatchPanelSize::height) * kScale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(kScale);
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    QLinearGradient backdrop(0, 0, 0, CatchPanelSize::height);
    backdrop.setColorAt(0, QColor::fromRgbF(0.32f, 0.32f, 0.32f));
    backdrop.setColorAt(1, QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    painter.fillRect(QRectF(0, 0, CatchPanelSize::width, CatchPanelSize::height), backdrop);

    // Drawn still: every motion at rest where the model puts it.
    CatchStage stage(model, {});
    stage.drive(Platform::Clock::system(), nullptr, true);
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    stage.relayout();
    stage.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

bool CatchPictures::write(const QString& directory, const CatchFace& face)
{
    const QDir folder(directory);
    bool all = QDir().mkpath(folder.absolutePath());
    const QList<CatchJob> spots = sampleSpots();
    const QList<CatchRanker::Row> rows = CatchRanker::rows(sampleJobs());
    using Stage = CatchModel::Stage;
    struct Moment {
        const char* name;
        Stage stage;
        std::optional<int> hovered;
        CatchLook look;
    };
    const Moment moments[] = {
        {"catch-1-waiting", Stage::waiting(), std::nullopt, CatchLook::chip},
        {"catch-2-near", Stage::near(), std::nullopt, CatchLook::chip},
        {"catch-3-over", Stage::near(), 0, CatchLook::chip},
        {"catch-4-list", Stage::choosing(), std::nullopt, CatchLook::chip},
        {"catch-5-working", Stage::working(QStringLiteral("Make it a JPG")), std::nullopt, CatchLook::chip},
        {"catch-6-done", Stage::done(sampleResult()), std::nullopt, CatchLook::chip},
        {"catch-8-quiet", Stage::near(), 1, CatchLook::quiet},
    };
    for (const Moment& moment : moments) {
        const auto model = CatchModel::preview(moment.stage, face, spots, rows, moment.hovered, moment.look);
        const QImage image = render(*model);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG")) {
            all = false;
            continue;
        }
        const QString path = folder.absoluteFilePath(QString::fromUtf8(moment.name) + QStringLiteral(".png"));
        if (Platform::SavedFile::write(path, png).has_value())
            all = false;
    }
    return all;
}

} // namespace Catch
