/*
 * Checks sorting and numbering on three items made in memory. sortChecks gives them sizes and
 * dates, compares the order for a table of keys and directions, and then sorts the list itself to
 * see that the rename preview numbers it in that order.
 */
#include "Relabo/Engine/RenameEngine.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

namespace Relabo::SelfTest {

void sortChecks(Checks& checks)
{
    QList<FileItem> list = items({"IMG_10.jpg", "IMG_9.jpg", "img_1.jpg"}, QStringLiteral("/t"));
    // Created and modified run in opposite directions: oldest created first and newest modified
    // first both give IMG_9, img_1, IMG_10, so mixing up the two dates would reverse a result.
    const QList<std::tuple<qint64, QDateTime, QDateTime>> facts{
        {30, date(2024, 1, 3, 0, 0, 0), date(2024, 2, 1, 0, 0, 0)},
        {10, date(2024, 1, 1, 0, 0, 0), date(2024, 2, 3, 0, 0, 0)},
        {20, date(2024, 1, 2, 0, 0, 0), date(2024, 2, 2, 0, 0, 0)},
    };
    for (int i = 0; i < list.size(); ++i) {
        list[i].size = std::get<0>(facts[i]);
        list[i].created = std::get<1>(facts[i]);
        list[i].modified = std::get<2>(facts[i]);
    }

    struct Case {
        QString text;
        SortKey key;
        bool ascending;
        QStringList expected;
    };
    // Comparing plain characters would put IMG_10 before IMG_9, since 1 comes before 9, and img_1
    // last, since capitals come before small letters.
    const QList<Case> cases{
        {"sort: by name the way the file manager does (9 before 10)", SortKey::name, true,
         {"img_1.jpg", "IMG_9.jpg", "IMG_10.jpg"}},
        {"sort: by name, reversed", SortKey::name, false, {"IMG_10.jpg", "IMG_9.jpg", "img_1.jpg"}},
        {"sort: by size", SortKey::size, true, {"IMG_9.jpg", "img_1.jpg", "IMG_10.jpg"}},
        {"sort: by date created", SortKey::created, true, {"IMG_9.jpg", "img_1.jpg", "IMG_10.jpg"}},
        {"sort: by date modified, newest first", SortKey::modified, false, {"IMG_9.jpg", "img_1.jpg", "IMG_10.jpg"}},
        {"sort: manual order is left alone", SortKey::manual, true, {"IMG_10.jpg", "IMG_9.jpg", "img_1.jpg"}},
    };
    for (const Case& c : cases)
        checks.expect(c.text, sortedNames(list, c.key, c.ascending), c.expected);

    // This reorders the list to sizes 30, 20, 10, so it has to follow the cases, whose manual
    // order is the original one.
    sortLargestFirst(list);
    NumberRule number;
    number.start = 1;
    number.step = 1;
    number.padding = 1;
    number.placement = Placement::replace;
    number.separator = QStringLiteral("-");
    QStringList rows;
    for (const Proposal& proposal : RenameEngine::preview(list, {Rule::make(number)}, RenameContext{}))
        rows.append(proposal.originalName + QLatin1Char('>') + proposal.newName);
    checks.expect(QStringLiteral("sort: numbering follows the sorted order"), rows,
                  QStringList{"IMG_10.jpg>1.jpg", "img_1.jpg>2.jpg", "IMG_9.jpg>3.jpg"});
}

} // namespace Relabo::SelfTest
