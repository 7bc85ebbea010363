/*
 * Builds the files a Linux desktop and its software centres read about the app, and writes them
 * under a share folder. The desktop entry starts from the platform's own and gains the tools'
 * keywords; the metainfo XML is then built from that same entry, so name, summary, command,
 * categories and keywords agree in both. The path functions give places relative to the share
 * folder, and write() joins them to it, saving the two texts first and then one PNG for each icon
 * size. Nothing is kept between calls.
 */
#include "CatchApp/Desktop/DesktopFiles.h"

#include "CatchApp/Registry/Rack.h"
#include "CatchApp/SelfTest/AppChecks.h"
#include "Platform/App/Bundle.h"
#include "Platform/Files/SavedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace CatchApp {
namespace {

// Where the published copies of the snapshot pictures are found; software
// centres only take screenshots from the web.
constexpr auto screenshotsAddress = "https://kesp.app/screenshots/";

// The snapshot pictures a software centre shows, with their captions.
struct Screenshot {
    // Appended to the address above as Latin-1, so it has to be the exact name of the published
    // copy.
    const char* file;
    // Read as UTF-8 when the XML is written, so it may go beyond ASCII.
    const char* caption;
};
// The order counts: metainfo() marks the first entry as the default screenshot.
constexpr Screenshot screenshots[] = {
    {"notch-3-lean.png", "Drag a file and the panel offers the best jobs for it"},
    {"notch-6-done.png", "The result lies beside the original, and can be undone"},
    {"welcome.png", "The welcome window"},
    {"settings-default.png", "Settings"},
};

// True when the file was written: the write hands back a value only on failure, hence the
// negation.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return !Platform::SavedFile::write(path, bytes).has_value();
}

} // namespace

Platform::DesktopEntry DesktopFiles::applicationEntry()
{
    Platform::DesktopEntry entry = Platform::DesktopEntry::application();
    for (const ToolKit::ToolType& tool : Rack::tools()) {
        // A keyword that several tools share, or that the platform's entry already has, is kept
        // once, at its first place. The comparison is case-sensitive, so "Photo" and "photo" would
        // both stay.
        for (const QString& keyword : tool.info().keywords) {
            if (!entry.keywords.contains(keyword))
                entry.keywords << keyword;
        }
    }
    return entry;
}

QString DesktopFiles::metainfo()
{
    const Platform::DesktopEntry entry = applicationEntry();
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("component"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("desktop-application"));
    xml.writeTextElement(QStringLiteral("id"), Platform::Bundle::identifier());
    xml.writeTextElement(QStringLiteral("metadata_license"), QStringLiteral("CC0-1.0"));
    xml.writeTextElement(QStringLiteral("project_license"), QStringLiteral("GPL-3.0-or-later"));
    xml.writeTextElement(QStringLiteral("name"), entry.name);
    xml.writeTextElement(QStringLiteral("summary"), entry.comment);

    xml.writeStartElement(QStringLiteral("description"));
    xml.writeTextElement(QStringLiteral("p"),
                         QStringLiteral("While you drag files, a panel grows at the top centre of the screen and "
                                        "offers the best jobs for them: make a photo a JPG, fit it under 200 KB, "
                                        "read the words in a screenshot, join PDFs, make a GIF or a small MP4, zip "
                                        "a folder, keep files on a shelf, rename a batch. Each job is previewed on "
                                        "your own file; what it makes goes right next to the original, which is "
                                        "never changed, and it can be undone."));
    // The number is fixed text while the list below follows the rack, so adding or removing a tool
    // means changing this word too.
    xml.writeTextElement(QStringLiteral("p"), QStringLiteral("Eight tools do the work, and each has a window of its own:"));
    xml.writeStartElement(QStringLiteral("ul"));
    for (const ToolKit::ToolType& tool : Rack::tools())
        xml.writeTextElement(QStringLiteral("li"), tool.info().name + QStringLiteral(": ") + tool.info().tagline);
    // Closes the list, and the next call closes the description around it.
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("launchable"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("desktop-id"));
    // The launchable is the entry's bare file name: "applications/" is cut off and the identifier
    // with ".desktop" remains. Taking it from entryPath() keeps it in step with the file write()
    // saves.
    xml.writeCharacters(QFileInfo(entryPath()).fileName());
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("provides"));
    xml.writeTextElement(QStringLiteral("binary"), entry.exec);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("categories"));
    for (const QString& category : entry.categories)
        xml.writeTextElement(QStringLiteral("category"), category);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("keywords"));
    for (const QString& keyword : entry.keywords)
        xml.writeTextElement(QStringLiteral("keyword"), keyword);
    xml.writeEndElement();
    // An empty element takes the attributes written right after it and needs no end call; one here
    // would close the component instead.
    xml.writeEmptyElement(QStringLiteral("content_rating"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("oars-1.1"));

    xml.writeStartElement(QStringLiteral("screenshots"));
    bool first = true;
    for (const Screenshot& shot : screenshots) {
        xml.writeStartElement(QStringLiteral("screenshot"));
        // The attribute has to come before the caption, since the writer accepts attributes only
        // until the element gets content.
        if (first)
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("default"));
        first = false;
        xml.writeTextElement(QStringLiteral("caption"), QString::fromUtf8(shot.caption));
        xml.writeTextElement(QStringLiteral("image"),
                             QString::fromLatin1(screenshotsAddress) + QString::fromLatin1(shot.file));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("releases"));
    // The version follows the bundle but the date is a literal, so a new release needs the date
    // changed here.
    xml.writeEmptyElement(QStringLiteral("release"));
    xml.writeAttribute(QStringLiteral("version"), Platform::Bundle::version());
    xml.writeAttribute(QStringLiteral("date"), QStringLiteral("2026-12-13"));
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

QList<int> DesktopFiles::iconSizes() { return {16, 24, 32, 48, 64, 128, 256, 512}; }

QString DesktopFiles::entryPath()
{
    return QStringLiteral("applications/") + Platform::Bundle::identifier() + QStringLiteral(".desktop");
}

QString DesktopFiles::metainfoPath()
{
    return QStringLiteral("metainfo/") + Platform::Bundle::identifier() + QStringLiteral(".metainfo.xml");
}

// The one argument fills both places of %1: 48 gives "icons/hicolor/48x48/apps/", then the
// identifier and ".png".
QString DesktopFiles::iconPath(int size)
{
    return QStringLiteral("icons/hicolor/%1x%1/apps/").arg(size) + Platform::Bundle::identifier() +
           QStringLiteral(".png");
}

// Returns the full paths that could not be written; an empty list means all went well. A failure
// doesn't stop the rest, so a partial set of files can be left behind.
QStringList DesktopFiles::write(const QString& shareFolder)
{
    const QDir share(shareFolder);
    QStringList failed;
    const auto put = [&](const QString& relative, const QByteArray& bytes) {
        if (!writeWhole(share.filePath(relative), bytes))
            failed << share.filePath(relative);
    };
    put(entryPath(), applicationEntry().text().toUtf8());
    put(metainfoPath(), metainfo().toUtf8());
    // Drawn once at full size and brought down, as the theme's larger sizes are.
    const QImage icon = AppChecks::icon();
    for (const int size : iconSizes()) {
        // Each size is scaled from the full-size picture, not from the size before it, so blur
        // doesn't add up. With the aspect ratio kept, only a square icon fills the whole size.
        const QImage scaled = icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The pictures don't go through writeWhole(), so the folder, a different one for each
        // size, is made here first.
        QDir().mkpath(QFileInfo(share.filePath(iconPath(size))).absolutePath());
        if (!AppChecks::writePng(scaled, share.filePath(iconPath(size))))
            failed << share.filePath(iconPath(size));
    }
    return failed;
}

} // namespace CatchApp
