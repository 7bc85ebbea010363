#include "Loopra/Views/SamplePreview.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/MainView.h"
#include "Loopra/Window/AppDelegate.h"

#include "Platform/Media/ManualMediaPlayer.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QLinearGradient>
#include <QPainter>

namespace Loopra {

namespace {

// A sunset over the sea, 16:9: the poster of the sample recording.
QImage poster(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x2B, 0x3A, 0x67));
    sky.setColorAt(0.6, QColor(0xF2, 0x8C, 0x50));
    sky.setColorAt(1, QColor(0x1D, 0x4E, 0x6B));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(0xFF, 0xD2, 0x7F));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() * 0.62, size.height() * 0.58), size.height() * 0.12, size.height() * 0.12);
    painter.fillRect(QRectF(0, size.height() * 0.66, size.width(), size.height() * 0.34), QColor(0x1D, 0x4E, 0x6B));
    return picture;
}

} // namespace

QWidget* SamplePreview::make()
{
    ClipModel::Services services;
    services.player = std::make_unique<Platform::ManualMediaPlayer>();
    // Nothing is measured: the preview is a picture.
    services.estimator = [](const ClipModel::Work&, const std::atomic_bool*) -> VideoResult<qint64> { return qint64(2'400'000); };
    auto* model = new ClipModel(std::make_shared<ToolKit::MemoryDefaults>(), false, std::move(services));

    Clip clip;
    clip.url = QUrl::fromLocalFile(QStringLiteral("/sample/Screen Recording.mov"));
    clip.duration = 12;
    clip.naturalSize = QSizeF(1920, 1080);
    clip.orientedSize = clip.naturalSize;
    clip.frameRate = 30;
    clip.frameDuration = 1.0 / 30;
    clip.hasAudio = true;
    clip.fileSize = 18'400'000;
    model->didLoad(clip);
    model->setStart(2);
    model->setEnd(6.5);
    model->setPoster(poster(QSize(640, 360)));

    QWidget* pane = AppDelegate::makeEmbeddedController(model, WindowActions{[] {}, [] {}}, true);
    model->setParent(pane);
    return pane;
}

} // namespace Loopra
