/*
 * Joins the sample report and letter, saves the result and checks its page count and order through
 * the saved file. It then turns a picture into a page, checks its shape and merges it between the
 * two documents. Last come the checks that a sideways picture ends up upright.
 */
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/Document/PicturePage.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/SelfTest/SampleDocuments.h"

#include <QDir>
#include <QTransform>

#include <cmath>

namespace Leafrin::SelfTest {

// Indices start at 0. The report's 4 pages take 0 to 3 and the letter's 3 pages take 4 to 6, so
// index 4 is the letter's first page and 6 its last.
bool mergedOrderHolds(const QUrl& file)
{
    return pageText(file, 0).contains(QStringLiteral("Report \u2014 Page 1"))
        && pageText(file, 4).contains(QStringLiteral("Letter \u2014 Page 1"))
        && pageText(file, 6).contains(QStringLiteral("Letter \u2014 Page 3"));
}

void mergeChecks(Checks& checks, const LoadedPdf& report, const LoadedPdf& letter, const QString& folder)
{
    const QUrl merged = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Report - merged.pdf")));
    write(merge({report.document, letter.document}), merged);
    const int count = pageCount(merged);
    checks.check(QStringLiteral("merge: two PDFs give 4 + 3 = 7 pages"), count == 7,
                 QString::number(count) + QStringLiteral(" pages"));
    checks.check(QStringLiteral("merge: pages keep their order"), count >= 0 && mergedOrderHolds(merged));
    // Merging must copy pages and leave the open documents as they were.
    checks.check(QStringLiteral("merge: sources still have their pages"),
                 report.document.pageCount() == 4 && letter.document.pageCount() == 3);

    const QString photoPath = QDir(folder).filePath(QStringLiteral("photo.png"));
    SampleDocuments::photo(QSize(800, 400), 9).save(photoPath, "PNG");
    const auto picture = loadImage(QUrl::fromLocalFile(photoPath));
    // A picture that fails to load gives 0 by 0. With the height raised to 1 below, the ratio
    // becomes 0 instead of a division by zero, and the check fails cleanly.
    const QSizeF shown = picture && picture->pageCount() > 0 ? picture->displayedSize(0) : QSizeF(0, 0);
    const double width = shown.width();
    const double height = shown.height();
    checks.check(QStringLiteral("merge: an image becomes one landscape page that fits A4"),
                 picture && picture->pageCount() == 1 && std::abs(width / std::max(height, 1.0) - 2) < 0.02
                     && width <= 842.5,
                 QStringLiteral("%1\u00d7%2 pt").arg(static_cast<qint64>(width)).arg(static_cast<qint64>(height)));
    if (picture)
        checks.check(QStringLiteral("merge: PDF + image + PDF gives 8 pages"),
                     merge({report.document, *picture, letter.document}).pageCount() == 8);

    // The matrix maps (x, y) to (y, 400 - x), so (0, 300) lands on (300, 400): a 400 by 300 box
    // becomes 300 by 400.
    const QPointF turned = QTransform(0, -1, 1, 0, 0, 400).map(QPointF(0, 300));
    const auto upright = page(SampleDocuments::photo(QSize(400, 300), 1), 6);
    // The default QSizeF is invalid, so a missing page fails on isValid().
    const QSizeF uprightSize = upright && upright->pageCount() > 0 ? upright->displayedSize(0) : QSizeF();
    checks.check(QStringLiteral("merge: a sideways photo is stood upright"),
                 std::abs(turned.x() - 300) < 0.01 && std::abs(turned.y() - 400) < 0.01 && uprightSize.isValid()
                     && uprightSize.width() < uprightSize.height());
}

} // namespace Leafrin::SelfTest
