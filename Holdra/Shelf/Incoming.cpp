#include "Holdra/Shelf/Incoming.h"

#include "Platform/Pasteboard/PasteboardType.h"

#include <QFile>
#include <QMimeData>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Holdra {
namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kMozUrl = QStringLiteral("text/x-moz-url");
const QString kPlain = QStringLiteral("text/plain");
const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");
const QString kDirectSave = QStringLiteral("XdndDirectSave0");

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

bool isLinkAddress(const QUrl& url)
{
    if (!url.isValid() || url.isLocalFile() || url.scheme().isEmpty())
        return false;
    return url.scheme().toLower() == u"mailto" || !url.host().isEmpty();
}

// Browsers put a link as "address\ntitle" in UTF-16.
QList<QUrl> mozUrls(const QMimeData& drop)
{
    if (!drop.hasFormat(kMozUrl))
        return {};
    const QByteArray raw = drop.data(kMozUrl);
    QString text = QStringDecoder(QStringDecoder::Utf16)(raw);
    if (!text.contains(u"://") && !text.startsWith(u"mailto:"))
        text = QString::fromUtf8(raw);
    const QStringList lines = text.split(u'\n');
    return lines.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(lines.first().trimmed())};
}

} // namespace

const QStringList& Incoming::fileTypes()
{
    static const QStringList types{kUriList};
    return types;
}

const QStringList& Incoming::promiseTypes()
{
    static const QStringList types{kDirectSave};
    return types;
}

const QStringList& Incoming::droppableTypes()
{
    static const QStringList types = fileTypes() + promiseTypes() + QStringList{kMozUrl, kPlain, kPng, kTiff};
    return types;
}

bool Incoming::isFileDrag(const QMimeData& drop)
{
    for (const QString& type : promiseTypes())
        if (drop.hasFormat(type))
            return true;
    return !fileURLs(drop).isEmpty();
}

QList<QUrl> Incoming::fileURLs(const QMimeData& drop)
{
    QList<QUrl> files;
    for (const QUrl& url : drop.urls())
        if (url.isLocalFile())
            files << url;
    return files;
}

std::optional<QUrl> Incoming::webAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c.isSpace())
            return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QList<Incoming> Incoming::read(const QMimeData& drop)
{
    const QList<QUrl> files = fileURLs(drop);
    if (!files.isEmpty()) {
        QList<Incoming> result;
        for (const QUrl& url : files)
            result << file(url);
        return result;
    }

    // Only real text: QMimeData would also offer a URL list as text.
    const std::optional<QString> text = drop.hasFormat(kPlain) ? std::optional<QString>(drop.text()) : std::nullopt;
    QByteArray picture = drop.data(kPng);
    if (picture.isEmpty())
        picture = drop.data(kTiff);

    std::optional<QUrl> link;
    for (const QUrl& url : drop.urls() + mozUrls(drop)) {
        if (isLinkAddress(url)) {
            link = url;
            break;
        }
    }
    if (!link && text)
        link = webAddress(*text);

    if (!picture.isEmpty()) {
        // Words that come with a picture of themselves are the words; a
        // picture out of a web page, which comes with its address, is the picture.
        if (text && !link)
            return isBlank(*text) ? QList<Incoming>{Incoming::picture(picture)} : QList<Incoming>{words(*text)};
        return {Incoming::picture(picture)};
    }
    if (link)
        return {Incoming::link(*link)};
    if (text && !isBlank(*text))
        return {words(*text)};
    return {};
}

QByteArray Incoming::weblocContents(const QUrl& address)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    xml.writeTextElement(QStringLiteral("key"), QStringLiteral("URL"));
    xml.writeTextElement(QStringLiteral("string"), address.toString(QUrl::FullyEncoded));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<QUrl> Incoming::weblocAddress(const QUrl& file)
{
    QFile source(file.toLocalFile());
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&source);
    // plist > dict > key "URL" followed by its string.
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != u"dict")
        return std::nullopt;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key") {
            xml.skipCurrentElement();
            continue;
        }
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        if (key == u"URL") {
            if (xml.name() != u"string")
                return std::nullopt;
            const QString address = xml.readElementText();
            if (xml.hasError())
                return std::nullopt;
            return QUrl(address);
        }
        xml.skipCurrentElement();
    }
    return std::nullopt;
}

std::unique_ptr<QMimeData> Incoming::dragData(const ShelfItem& item, const QUrl& file)
{
    // The same things the item puts on a pasteboard, in Qt's drop data.
    const Platform::PasteboardItem carried = item.pasteboardItem(file);
    auto data = std::make_unique<QMimeData>();
    data->setUrls({file});
    if (const std::optional<QString> address = carried.string(Platform::PasteboardType::url())) {
        const QString moz = *address + u'\n' + item.title();
        data->setData(kMozUrl, QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    }
    if (const std::optional<QString> words = carried.string(Platform::PasteboardType::string()))
        data->setText(*words);
    return data;
}

} // namespace Holdra
