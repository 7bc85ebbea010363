#include "ToolKit/Character/ChipImages.h"

#include "Platform/App/Bundle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ToolKit {
namespace {

// The process-wide cache, touched on the main thread only. It only grows.
QHash<QString, std::shared_ptr<const ChipImages>>& cache()
{
    static QHash<QString, std::shared_ptr<const ChipImages>> loaded;
    return loaded;
}

} // namespace

const QStringList& ChipImages::partNames()
{
    static const QStringList names{
        QStringLiteral("body"),       QStringLiteral("eyes-open"),  QStringLiteral("eyes-happy"),
        QStringLiteral("eyes-shut"),  QStringLiteral("mouth-smile"), QStringLiteral("mouth-open"),
        QStringLiteral("arm-near"),   QStringLiteral("arm-far"),    QStringLiteral("leg-near"),
        QStringLiteral("leg-far"),
    };
    return names;
}

std::shared_ptr<const ChipImages> ChipImages::load(const QString& id, const QString& shape)
{
    return load(id, shape, Platform::Bundle::resourcesFolder() + QStringLiteral("/Nookfolk"));
}

std::shared_ptr<const ChipImages> ChipImages::load(const QString& id, const QString& shape, const QString& nookfolk)
{
    const QString key = id + u'-' + shape;
    if (const auto found = cache().constFind(key); found != cache().constEnd())
        return found.value();
    const QDir folder(nookfolk + u'/' + key);
    if (!folder.exists())
        return nullptr;

    auto images = std::make_shared<ChipImages>();
    for (const QString& part : partNames()) {
        QImage picture(folder.filePath(part + QStringLiteral(".png")));
        if (!picture.isNull())
            images->images.insert(part, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    if (!images->images.contains(QStringLiteral("body")))
        return nullptr;

    QFile layout(folder.filePath(QStringLiteral("layout.json")));
    if (layout.open(QIODevice::ReadOnly))
        images->joints = readJoints(layout.readAll());
    cache().insert(key, images);
    return images;
}

QHash<QString, QPointF> ChipImages::readJoints(const QByteArray& layout)
{
    const QJsonDocument document = QJsonDocument::fromJson(layout);
    if (!document.isObject())
        return {};
    QHash<QString, QPointF> found;
    const QJsonObject object = document.object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!entry.value().isArray())
            return {};
        const QJsonArray numbers = entry.value().toArray();
        for (const QJsonValue& number : numbers) {
            if (!number.isDouble())
                return {};
        }
        if (numbers.size() == 2)
            found.insert(entry.key(), QPointF(numbers.at(0).toDouble(), numbers.at(1).toDouble()));
    }
    return found;
}

} // namespace ToolKit
