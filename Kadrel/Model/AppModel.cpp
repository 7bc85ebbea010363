#include "Kadrel/Model/AppModel.h"

#include "Kadrel/Engine/Layout.h"
#include "Kadrel/Engine/Render.h"
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/Model/ThreadQueue.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Time/Scheduler.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QFileInfo>
#include <QMimeData>

#include <sys/stat.h>

namespace Kadrel {
namespace {

const QString kSettingsKey = QStringLiteral("settings");
const QString kFormatKey = QStringLiteral("exportFormat");

// The picture types a drop may carry as data, in the order they are tried;
// a BMP among them, which Qt's own reading of a drop (imageData()) would
// otherwise decode without Kesp's BMP reader.
const char* const kDropTypes[] = {"image/png",  "image/tiff", "image/jpeg", "image/heic",
                                  "image/heif", "image/webp", "image/bmp"};

QString fileNameOf(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

} // namespace

AppModel::AppModel(bool persists, QObject* parent) : AppModel(persists, Services(), parent) {}

AppModel::AppModel(bool persists, Services services, QObject* parent)
    : QObject(parent)
    , m_persists(persists)
    , m_scheduler(services.scheduler ? services.scheduler : &Platform::Scheduler::system())
    , m_alive(std::make_shared<bool>(true))
    , m_notice(*m_scheduler, noticeSeconds, [this] { emit noticeChanged(); })
{
    m_defaults = services.defaults ? services.defaults : ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel"));
    m_clipboard = services.clipboard ? services.clipboard : &Platform::Clipboard::system();
    m_panels = services.panels;
    m_renderQueue = services.renderQueue ? services.renderQueue
                                         : std::make_shared<ThreadQueue>(QStringLiteral("com.tavrel.kadrel.preview"));
    m_exportQueue = services.exportQueue ? services.exportQueue
                                         : std::make_shared<ThreadQueue>(QStringLiteral("com.tavrel.kadrel.export"));
    m_loadQueue = services.loadQueue ? services.loadQueue
                                     : std::make_shared<ThreadQueue>(QStringLiteral("com.tavrel.kadrel.load"));
    if (m_persists)
        if (const auto stored = m_defaults->data(kSettingsKey))
            m_settings = FrameSettings::decoded(*stored);
}

AppModel::~AppModel()
{
    *m_alive = false;
}

void AppModel::post(std::function<void(AppModel&)> work)
{
    std::shared_ptr<bool> alive = m_alive;
    m_scheduler->post([this, alive, work = std::move(work)] {
        if (*alive)
            work(*this);
    });
}

void AppModel::setSettings(const FrameSettings& settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    storeSettings();
    emit settingsChanged();
    render();
}

void AppModel::storeSettings()
{
    if (!m_persists)
        return;
    // When the settings cannot be written, what was stored before stays:
    // empty data would read back as the defaults and lose everything.
    if (const auto data = m_settings.encoded())
        m_defaults->set(*data, kSettingsKey);
}

void AppModel::setDropTargeted(bool targeted)
{
    if (targeted == m_dropTargeted)
        return;
    m_dropTargeted = targeted;
    emit dropTargetedChanged();
}

void AppModel::setShot(const Shot& shot)
{
    m_shot = shot;
    emit shotChanged();
}

void AppModel::setPreview(const QImage& preview)
{
    if (preview.isNull() && m_preview.isNull())
        return;
    m_preview = preview;
    emit previewChanged();
}

// ---- Loading

void AppModel::open(const QUrl& file)
{
    auto shot = Shot::fromSource(ImageSource::file(file.toLocalFile()), QFileInfo(file.toLocalFile()).completeBaseName());
    if (!shot && Platform::ImageLoad::tooLarge(file.toLocalFile())) {
        showNotice(QStringLiteral("“%1” is too big: ").arg(fileNameOf(file))
                   + Platform::ImageLoad::limitText(file.toLocalFile()));
        return;
    }
    if (!shot) {
        showNotice(QStringLiteral("Kadrel can't read “%1” as an image.").arg(fileNameOf(file)));
        return;
    }
    setShot(*shot);
    render();
}

void AppModel::chooseFile()
{
    if (!m_panels)
        return;
    if (const auto file = m_panels->chooseScreenshot())
        open(*file);
}

void AppModel::paste()
{
    const auto shot = Shot::fromClipboard(*m_clipboard);
    if (!shot) {
        showNotice(QStringLiteral("There's no image on the clipboard."));
        return;
    }
    setShot(*shot);
    render();
}

bool AppModel::receive(const QMimeData& drop)
{
    if (m_draggingOut)
        return false;
    std::function<std::optional<Shot>()> load;
    // Asked only when the picture would not load: the message that says it
    // is too big, or none.
    std::function<QString()> tooBig = [] { return QString(); };
    for (const QUrl& url : drop.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        load = [path] { return Shot::fromSource(ImageSource::file(path), QFileInfo(path).completeBaseName()); };
        tooBig = [path] {
            return Platform::ImageLoad::tooLarge(path) ? Platform::ImageLoad::tooLargeMessage(path) : QString();
        };
        break;
    }
    if (!load) {
        for (const char* type : kDropTypes) {
            const QByteArray bytes = drop.data(QString::fromLatin1(type));
            if (bytes.isEmpty())
                continue;
            load = [bytes] { return Shot::fromSource(ImageSource::data(bytes), std::nullopt); };
            tooBig = [bytes] {
                return Platform::ImageLoad::tooLarge(bytes) ? Platform::ImageLoad::tooLargeMessage() : QString();
            };
            break;
        }
    }
    if (!load && drop.hasImage()) {
        const QImage image = qvariant_cast<QImage>(drop.imageData());
        if (!image.isNull())
            load = [image] { return std::optional<Shot>(Shot::fromImage(Shot::trimShadow(image), std::nullopt, 1)); };
    }
    if (!load)
        return false;
    std::shared_ptr<bool> alive = m_alive;
    Platform::Scheduler* scheduler = m_scheduler;
    m_loadQueue->submit([this, alive, scheduler, load, tooBig] {
        auto shot = load();
        const QString big = shot ? QString() : tooBig();
        scheduler->post([this, alive, big, shot = std::move(shot)] {
            if (!*alive)
                return;
            if (!big.isEmpty()) {
                showNotice(big);
                return;
            }
            if (!shot) {
                showNotice(QStringLiteral("Kadrel can't read that as an image."));
                return;
            }
            setShot(*shot);
            render();
        });
    });
    return true;
}

void AppModel::loadNow(const Shot& shot)
{
    setShot(shot);
    setPreview(Kadrel::render(shot, m_settings, previewSide, false));
}

// ---- Rendering

void AppModel::render()
{
    if (!m_shot) {
        setPreview(QImage());
        return;
    }
    if (m_rendering) {
        m_renderAgain = true;
        return;
    }
    m_rendering = true;
    const Shot shot = *m_shot;
    const FrameSettings settings = m_settings;
    std::shared_ptr<bool> alive = m_alive;
    Platform::Scheduler* scheduler = m_scheduler;
    m_renderQueue->submit([this, alive, scheduler, shot, settings] {
        const QImage image = Kadrel::render(shot, settings, previewSide, false);
        scheduler->post([this, alive, shot, image] {
            if (*alive)
                previewRendered(shot, image);
        });
    });
}

void AppModel::previewRendered(const Shot& shot, const QImage& image)
{
    m_rendering = false;
    // A render of a screenshot that has since been replaced is not shown.
    if (m_shot && m_shot->sameScreenshot(shot))
        setPreview(image);
    if (m_renderAgain) {
        m_renderAgain = false;
        render();
    }
}

std::optional<AppModel::FullSize> AppModel::fullSizeImage() const
{
    if (!m_shot)
        return std::nullopt;
    const QImage image = Kadrel::render(*m_shot, m_settings, 0, true);
    if (image.isNull())
        return std::nullopt;
    return FullSize{image, m_shot->unit};
}

// ---- Copy and save

void AppModel::copy()
{
    if (!m_shot)
        return;
    showNotice(QStringLiteral("Copying…"));
    // What the copy ends with is said only while no later copy was asked.
    const auto press = m_notice.press();
    const Shot shot = *m_shot;
    const FrameSettings settings = m_settings;
    std::shared_ptr<bool> alive = m_alive;
    Platform::Scheduler* scheduler = m_scheduler;
    m_exportQueue->submit([this, alive, scheduler, shot, settings, press] {
        const QImage image = Kadrel::render(shot, settings, 0, true);
        std::optional<QMap<QString, QByteArray>> item;
        if (!image.isNull())
            item = Exporter::pasteboardItem(image, shot.unit);
        const QSize size = image.size();
        scheduler->post([this, alive, item, size, press] {
            if (!*alive)
                return;
            if (!item) {
                m_notice.answer(press, QStringLiteral("Couldn't copy the image."));
                return;
            }
            // Never keeps the window waiting for the desktop; the notice
            // has its whole time from the answer, however late it comes.
            m_clipboard->putLater([item](Platform::Clipboard& to) { return to.setAllData(*item); }, this,
                                  [this, size, press](bool ours) {
                                      m_notice.answer(press, ours ? QStringLiteral("Copied %1 × %2 px image")
                                                                        .arg(size.width())
                                                                        .arg(size.height())
                                                                  : QStringLiteral("Couldn't copy the image."));
                                  });
        });
    });
}

void AppModel::save()
{
    if (!m_shot || !m_panels)
        return;
    const ExportFormat initial =
        m_defaults->string(kFormatKey) == QStringLiteral("jpeg") ? ExportFormat::jpeg : ExportFormat::png;
    const auto target = m_panels->chooseSaveTarget(suggestedName(), initial);
    if (!target || !target->url.isLocalFile())
        return;
    if (m_persists)
        m_defaults->set(ExportFormats::raw(target->format), kFormatKey);
    const QString path = target->url.toLocalFile();
    // The screenshot that was opened is never written over.
    if (isOriginal(path)) {
        showNotice(QStringLiteral("That is the original. Choose another name to keep it as it was."));
        return;
    }
    showNotice(QStringLiteral("Saving…"));
    const Shot shot = *m_shot;
    const FrameSettings settings = m_settings;
    const ExportFormat format = target->format;
    std::shared_ptr<bool> alive = m_alive;
    Platform::Scheduler* scheduler = m_scheduler;
    m_exportQueue->submit([this, alive, scheduler, shot, settings, format, path] {
        QString message;
        const QImage image = Kadrel::render(shot, settings, 0, true);
        const auto data = image.isNull() ? std::nullopt : Exporter::data(image, format, shot.unit);
        if (!data) {
            message = QStringLiteral("Couldn't create the image.");
        } else {
            // Written aside and moved into place: a failure leaves a file
            // that was there as it was.
            if (const auto failure = Platform::SavedFile::write(path, *data))
                message = QStringLiteral("Couldn't save: ") + failure->reason();
            else
                message = QStringLiteral("Saved ") + QFileInfo(path).fileName();
        }
        scheduler->post([this, alive, message] {
            if (*alive)
                showNotice(message);
        });
    });
}

void AppModel::chooseSolidColour()
{
    if (!m_panels)
        return;
    const auto picked = m_panels->chooseColour(RGBA::fromHex(m_settings.solidHex).toColor());
    if (!picked)
        return;
    FrameSettings settings = m_settings;
    settings.solidHex = RGBA::fromColor(*picked).hex();
    setSettings(settings);
}

bool AppModel::isOriginal(const QString& path) const
{
    if (!m_shot || m_shot->sourcePath.isEmpty())
        return false;
    const QFileInfo original(m_shot->sourcePath);
    const QFileInfo target(path);
    const QString originalPath = original.canonicalFilePath();
    if (!originalPath.isEmpty() && originalPath == target.canonicalFilePath())
        return true;
    // The same file under another name (a hard link, a second mount).
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(m_shot->sourcePath).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- Words

QString AppModel::suggestedName() const
{
    if (m_shot && m_shot->name && !m_shot->name->isEmpty())
        return *m_shot->name + QStringLiteral(" framed");
    return QStringLiteral("Kadrel ") +
           m_scheduler->clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
}

QString AppModel::statusText() const
{
    if (!m_shot)
        return {};
    const int w = m_shot->image.width();
    const int h = m_shot->image.height();
    const Layout layout(m_settings, w, h, m_shot->unit);
    QString text = QStringLiteral("%1 × %2 px screenshot").arg(w).arg(h);
    if (m_shot->unit > 1)
        text += QStringLiteral(" @%1×").arg(int(m_shot->unit));
    text += QStringLiteral("  →  %1 × %2 px image").arg(qint64(layout.canvas.width())).arg(qint64(layout.canvas.height()));
    return text;
}

void AppModel::showNotice(const QString& notice) { m_notice.show(notice); }

} // namespace Kadrel
