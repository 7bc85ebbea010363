#include "Relabo/Snapshot/SampleModel.h"

#include "Relabo/Model/AppModel.h"

#include <QTimeZone>

namespace Relabo {
namespace {

const QString folder = QStringLiteral("/home/you/Pictures/Lisbon");

QList<FileItem> photos()
{
    const QStringList names{QStringLiteral("IMG_2041.jpg"), QStringLiteral("IMG_2042.jpg"),
                            QStringLiteral("IMG_2043.jpg"), QStringLiteral("IMG_2045.heic"),
                            QStringLiteral("IMG_2046.jpg"), QStringLiteral("tram 28 at dusk.JPG")};
    const QDateTime first(QDate(2025, 5, 14), QTime(9, 12), QTimeZone::utc());
    QList<FileItem> items;
    for (int i = 0; i < names.size(); ++i) {
        FileItem item;
        item.id = QUuid::createUuid();
        item.directory = folder;
        item.name = names[i];
        item.size = 2'400'000 + i * 137'000;
        item.created = first.addSecs(i * 7 * 3600);
        item.modified = item.created;
        item.captured = item.created;
        items.append(item);
    }
    return items;
}

} // namespace

std::unique_ptr<AppModel> SampleModel::make()
{
    auto model = std::make_unique<AppModel>(nullptr, std::nullopt);
    model->setItems(photos());
    DateRule date;
    date.source = DateSource::captured;
    ReplaceRule replace;
    replace.find = QStringLiteral("IMG_");
    replace.with = QStringLiteral("Lisbon ");
    ExtensionRule extension;
    extension.mode = ExtensionMode::lower;
    model->setRules({Rule::make(date), Rule::make(replace), Rule::make(extension)});
    return model;
}

std::unique_ptr<AppModel> SampleModel::withEveryRule()
{
    auto model = std::make_unique<AppModel>(nullptr, std::nullopt);
    model->setItems(photos());
    QList<Rule> rules;
    for (const Rule::Kind& kind : Rule::defaults())
        rules.append(Rule::make(kind));
    model->setRules(rules);
    return model;
}

} // namespace Relabo
