/*
 * Edits a page plan by rotating, deleting and moving pages, then builds a PDF from it and checks
 * that the saved copy agrees. The plan alone is checked first, so a wrong edit shows up apart from
 * a wrong copy. The same plan then drives the copy, whose order, rotations and displayed shape are
 * read back from disk.
 */
#include "Leafrin/Bench/PagePlan.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>

namespace Leafrin::SelfTest {
namespace {

// Lists the original page index, counted from 0, of each slot in its current order.
QList<int> sources(const PagePlan& plan)
{
    QList<int> result;
    for (const PageSlot& slot : plan.pageSlots)
        result.append(slot.source);
    return result;
}

QList<int> turns(const PagePlan& plan)
{
    QList<int> result;
    for (const PageSlot& slot : plan.pageSlots)
        result.append(slot.turn);
    return result;
}

} // namespace

// Matches the plan's sources 3, 0, 2, which are pages 4, 1 and 3 when counted from 1.
bool organisedOrderHolds(const QUrl& file)
{
    return pageText(file, 0).contains(QStringLiteral("Page 4")) && pageText(file, 1).contains(QStringLiteral("Page 1"))
        && pageText(file, 2).contains(QStringLiteral("Page 3"));
}

void organiseChecks(Checks& checks, const LoadedPdf& report, const QString& folder)
{
    PagePlan plan(4);
    checks.check(QStringLiteral("organise: a fresh plan is untouched"), plan.isUnchanged());
    // The ids are taken before any edit because positions shift, while an id stays with its page.
    const QUuid first = plan.pageSlots[0].id;
    const QUuid second = plan.pageSlots[1].id;
    const QUuid fourth = plan.pageSlots[3].id;
    plan.rotate({first}, 90);
    plan.rotate({first}, 90);
    plan.rotate({fourth}, -90);
    plan.remove({second});
    plan.move(fourth, first);
    // The slots start as 0, 1, 2, 3. Deleting the second leaves 0, 2, 3, and moving the fourth
    // before the first gives 3, 0, 2. Two turns of 90 add up to 180, and -90 is kept as 270.
    checks.check(QStringLiteral("organise: plan after rotate, delete and move"),
                 sources(plan) == QList<int>{3, 0, 2} && turns(plan) == QList<int>{270, 180, 0}
                     && plan.originalCount - plan.pageSlots.size() == 1 && plan.turnedCount() == 2
                     && !plan.isUnchanged());

    PagePlan five(5);
    five.move(QSet<QUuid>{five.pageSlots[1].id, five.pageSlots[2].id}, 1);
    // The first result is stored before the next move: pages 1 and 2 step past 3, giving 0, 3, 1,
    // 2, 4. Moving the front page by -1 must then change nothing.
    const bool later = sources(five) == QList<int>{0, 3, 1, 2, 4};
    five.move(QSet<QUuid>{five.pageSlots[0].id}, -1);
    checks.check(QStringLiteral("organise: nudging moves a block one place and stops at the ends"),
                 later && sources(five) == QList<int>{0, 3, 1, 2, 4});

    const QString path = QDir(folder).filePath(QStringLiteral("Report - organised.pdf"));
    write(organise(report.document, plan.pageSlots), QUrl::fromLocalFile(path));
    Platform::PdfDocument copy;
    QList<int> rotations;
    if (QFile file(path); file.open(QIODevice::ReadOnly)) {
        copy = Platform::PdfDocument::open(file.readAll());
        // Left empty when the copy does not open, which fails the rotation check below.
        for (int index = 0; copy.isOpen() && index < copy.pageCount(); ++index)
            rotations.append(copy.rotation(index));
    }
    const QUrl url = QUrl::fromLocalFile(path);
    checks.check(QStringLiteral("organise: saved copy has 3 pages in the new order"),
                 copy.isOpen() && copy.pageCount() == 3 && organisedOrderHolds(url));
    checks.check(QStringLiteral("organise: saved copy keeps the rotations"), rotations == QList<int>{270, 180, 0},
                 ToolKit::ValueText::of(rotations));
    // The first page is the old page 4 turned by 270, so a portrait page must now be wider than
    // tall.
    const QSizeF shown = copy.isOpen() && copy.pageCount() > 0 ? copy.displayedSize(0) : QSizeF();
    checks.check(QStringLiteral("organise: a quarter-turned page shows as landscape"),
                 shown.isValid() && shown.width() > shown.height());
    checks.check(QStringLiteral("organise: the open document was not changed"),
                 report.document.pageCount() == 4 && report.document.rotation(0) == 0);
}

} // namespace Leafrin::SelfTest
