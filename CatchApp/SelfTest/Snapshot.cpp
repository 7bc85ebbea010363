#include "CatchApp/SelfTest/AppChecks.h"

#include "CatchApp/Registry/Rack.h"
#include "CatchApp/Samples/SamplePhoto.h"
#include "CatchApp/Windows/SettingsView.h"
#include "CatchApp/Windows/WelcomeView.h"
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Island/NotchPictures.h"
#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

namespace CatchApp {
namespace {

// A view as its window shows it, at twice the density, drawn off screen; a
// view whose words need more than the size asked for keeps what it needs.
QImage pictureOf(QWidget& view, const QSize& asked)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(asked.expandedTo(view.minimumSize()));
    view.show();
    const QSize size = view.size();
    // Wrapping texts settle their heights once their widths are known: let the layouts run until they rest.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    view.render(&image);
    view.hide();
    return image;
}

// Removes the scratch folder however the pictures went.
struct Scratch {
    QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("catch-pictures-") +
                                                   QUuid::createUuid().toString(QUuid::WithoutBraces));
    Scratch() { QDir().mkpath(path); }
    ~Scratch() { QDir(path).removeRecursively(); }
};

} // namespace

QStringList AppChecks::notchPictures(const QString& directory)
{
    const Scratch scratch;
    const QUrl photo = QUrl::fromLocalFile(QDir(scratch.path).filePath(QStringLiteral("IMG_2041.HEIC")));
    // A photo that could not be painted still gets its pictures, for a missing file.
    SamplePhoto::write(photo);
    const QList<QUrl> files{photo};
    const QList<Catch::CatchJob> ranked =
        Catch::CatchRanker::ranked(Rack::allJobs(files), files, std::nullopt, Catch::CatchRanker::defaultOrder());
    const Catch::FileFacts quick = Catch::FileFacts::quick(files, false);
    Catch::FileFacts facts = quick;
    ToolKit::SelfTestWait::run([&] { facts = Catch::FileFacts::loaded(files, quick); });
    const QList<Catch::NotchChoice> choices = Catch::NotchChoice::pick(ranked, 8);

    const Catch::NotchPictures::Report report = Catch::NotchPictures::write(directory, choices, facts);
    QStringList failed;
    const QDir folder(directory);
    for (const Catch::NotchPictures::Moment& moment : Catch::NotchPictures::moments(choices)) {
        const QString path = folder.absoluteFilePath(moment.name + QStringLiteral(".png"));
        if (!report.written.contains(path))
            failed << path;
    }
    return failed;
}

QStringList AppChecks::snapshot(const QString& directory)
{
    const std::optional<QList<ToolKit::ToolType>> chosen = toolsNamedIn("KESP_SNAPSHOT_TOOLS", Rack::tools());
    if (!chosen)
        return snapshot(directory, Rack::tools());
    return chosen->isEmpty() ? appPictures(directory) : toolPictures(directory, *chosen);
}

QStringList AppChecks::snapshot(const QString& directory, const QList<ToolKit::ToolType>& tools)
{
    return appPictures(directory) + toolPictures(directory, tools);
}

QStringList AppChecks::appPictures(const QString& directory)
{
    // A folder that cannot be made shows as every picture failing below.
    QDir().mkpath(directory);
    const QDir folder(directory);
    QStringList failed = notchPictures(directory);

    const QString welcomePath = folder.absoluteFilePath(QStringLiteral("welcome.png"));
    {
        WelcomeView welcome(WelcomeView::samplePhoto(), LoginBinding::alwaysOn(), [] {},
                            ToolKit::FrostContext::snapshot(), ViewMotion::still());
        if (!writePng(pictureOf(welcome, WelcomeView::contentSize), welcomePath))
            failed << welcomePath;
    }
    const QString settingsPath = folder.absoluteFilePath(QStringLiteral("settings-default.png"));
    {
        SettingsView settings(nullptr, LoginBinding::alwaysOn(), false, ToolKit::FrostContext::snapshot());
        if (!writePng(pictureOf(settings, SettingsView::contentSize), settingsPath))
            failed << settingsPath;
    }
    const QString iconPath = folder.absoluteFilePath(QStringLiteral("icon.png"));
    if (!writeIcon(iconPath))
        failed << iconPath;
    return failed;
}

QStringList AppChecks::toolPictures(const QString& directory, const QList<ToolKit::ToolType>& tools)
{
    const QDir folder(directory);
    QStringList failed;
    // Each tool draws into a folder of its own, so file names never collide.
    for (const ToolKit::ToolType& type : tools) {
        const QString toolFolder = folder.absoluteFilePath(type.info().id);
        if (type.snapshot && !type.snapshot(toolFolder))
            failed << toolFolder;
    }
    return failed;
}

} // namespace CatchApp
