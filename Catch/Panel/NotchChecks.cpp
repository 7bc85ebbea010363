#include "Catch/Panel/NotchChecks.h"

#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchSpot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>

namespace Catch {
namespace {

using ToolKit::FileJob;

// The sample notch: 32 points tall.
const NotchSpot kNotch{QSizeF(180, 32), false};

QString number(double value) { return QString::number(value, 'g', 6); }

CatchJob sample(const QString& id, qint64 place, const QString& family = {}, const QString& option = {},
                bool preferred = false)
{
    const bool hasFamily = !family.isEmpty();
    return CatchJob(QStringLiteral("photrel"),
                    FileJob(id, id, QStringLiteral("photo"), false, hasFamily ? std::optional(family) : std::nullopt,
                            hasFamily ? std::optional(option) : std::nullopt, preferred),
                    place);
}

// Thirteen ranked jobs of the image converter, with their places in its own list.
QList<CatchJob> sampleRanking()
{
    return {
        sample(QStringLiteral("jpg"), 1),
        sample(QStringLiteral("fit-200kb"), 3, QStringLiteral("Under"), QStringLiteral("200 KB"), true),
        sample(QStringLiteral("shrink"), 0),
        sample(QStringLiteral("fit-50kb"), 2, QStringLiteral("Under"), QStringLiteral("50 KB")),
        sample(QStringLiteral("fit-1mb"), 4, QStringLiteral("Under"), QStringLiteral("1 MB")),
        sample(QStringLiteral("cutout"), 5),
        sample(QStringLiteral("strip"), 6),
        sample(QStringLiteral("png"), 7),
        sample(QStringLiteral("resize-1280"), 8, QStringLiteral("Resize"), QStringLiteral("1280")),
        sample(QStringLiteral("resize-640"), 9, QStringLiteral("Resize"), QStringLiteral("640")),
        sample(QStringLiteral("a"), 10),
        sample(QStringLiteral("b"), 11),
        sample(QStringLiteral("c"), 12),
    };
}

CatchJob catalogSample(const QString& tool, const QString& id, const QString& symbol = QStringLiteral("photo"))
{
    return CatchJob(tool, FileJob(id, id, symbol, false, std::nullopt, std::nullopt, false), 0);
}

} // namespace

NotchChecks::NotchChecks(QTextStream& out) : CheckSuite(QStringLiteral("notch"), out) {}

void NotchChecks::groups()
{
    geometry();
    choice();
    catalog();
}

void NotchChecks::geometry()
{
    const qreal height = kNotch.size.height();

    const auto far = NotchMath::drop({130, 520}, kNotch);
    check(QStringLiteral("far away, nothing reaches"), NotchMath::nearness({130, 520}, kNotch) == 0 && far.r == 0);
    check(QStringLiteral("at the notch, it reaches all the way"), NotchMath::nearness({430, 40}, kNotch) == 1);

    const auto lean = NotchMath::drop({630, 140}, kNotch);
    check(QStringLiteral("on the way, a drop leans towards the file"), lean.x > 430 && lean.x <= 494 && lean.r > 8,
          QStringLiteral("(x: %1, y: %2, r: %3)").arg(number(lean.x), number(lean.y), number(lean.r)));
    check(QStringLiteral("and stays close to the menu bar"), lean.y < 72, number(lean.y));

    const qreal closer = NotchMath::nearness({430, 110}, kNotch);
    const qreal further = NotchMath::nearness({430, 300}, kNotch);
    check(QStringLiteral("closer reaches further"), closer > further, number(closer) + u' ' + number(further));

    check(QStringLiteral("it opens just under the notch"), NotchMath::inZone({430, height + 10}, kNotch));
    check(QStringLiteral("not lower down"), !NotchMath::inZone({430, height + 60}, kNotch));
    check(QStringLiteral("not far to the side"), !NotchMath::inZone({430 + 320, height / 2}, kNotch));

    check(QStringLiteral("over the open island it stays"), !NotchMath::hasLeft({150, 300}));
    check(QStringLiteral("well away from it, it folds"), NotchMath::hasLeft({430, 520}) && NotchMath::hasLeft({850, 100}));

    const QRectF island = NotchMath::island(NotchLayout::open);
    check(QStringLiteral("the island hangs from the middle of the top"),
          island.center().x() == NotchLayout::center && island.top() == 0);

    check(QStringLiteral("closed, it has no glass"), NotchMath::solidity(height, kNotch, NotchLayout::open) == 0);
    check(QStringLiteral("open, it's solid"),
          NotchMath::solidity(NotchLayout::open.height(), kNotch, NotchLayout::open) == 1);

    check(QStringLiteral("the others make room for the one aimed at"), !NotchMath::makeRoom(0, 1).isNull());
    check(QStringLiteral("and keep still when none is"), NotchMath::makeRoom(3, std::nullopt).isNull());

    check(QStringLiteral("the middle choices arrive first"),
          NotchMath::arrival(1) < NotchMath::arrival(0) && NotchMath::arrival(2) < NotchMath::arrival(3));
    check(QStringLiteral("the second row after the first"), NotchMath::arrival(1) < NotchMath::arrival(5));

    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const NotchSpot bare = NotchSpot::on(screen);
    check(QStringLiteral("a screen with no notch still has somewhere to open"),
          !bare.physical && NotchMath::inZone({NotchLayout::center, bare.size.height() + 4}, bare));
}

void NotchChecks::choice()
{
    const QList<NotchChoice> tiles = NotchChoice::pick(sampleRanking(), NotchLayout::choices);
    check(QStringLiteral("at most eight choices"), tiles.size() == 8, QString::number(tiles.size()));

    QStringList families;
    QSet<QString> distinct;
    for (const NotchChoice& tile : tiles) {
        if (tile.job.job.family) {
            families.append(*tile.job.job.family);
            distinct.insert(*tile.job.job.family);
        }
    }
    check(QStringLiteral("one tile per family"), distinct.size() == families.size(),
          families.join(QStringLiteral(", ")));

    const NotchChoice* under = nullptr;
    for (const NotchChoice& tile : tiles) {
        if (tile.job.job.family == QStringLiteral("Under")) {
            under = &tile;
            break;
        }
    }
    check(QStringLiteral("a family's tile is its usual way"), under && under->job.job.id == u"fit-200kb");
    QStringList ways;
    if (under) {
        for (const CatchJob& way : under->ways)
            ways.append(way.job.id);
    }
    check(QStringLiteral("with every way on it, in the tool's order"),
          ways == QStringList{QStringLiteral("fit-50kb"), QStringLiteral("fit-200kb"), QStringLiteral("fit-1mb")},
          CheckTally::quoted(ways));
    check(QStringLiteral("a job on its own has no ways"), !tiles.isEmpty() && tiles.first().ways.isEmpty());
    check(QStringLiteral("the best job comes first"), !tiles.isEmpty() && tiles.first().job.job.id == u"jpg");
}

void NotchChecks::catalog()
{
    using Preview = NotchCatalog::Preview;
    const QString photrel = QStringLiteral("photrel");
    check(QStringLiteral("under 200 KB counts down to 200 KB"),
          NotchCatalog::preview(catalogSample(photrel, QStringLiteral("fit-200kb"))) == Preview::counter(200'000));
    check(QStringLiteral("under 2 MB counts down to 2 MB"),
          NotchCatalog::limit(QStringLiteral("leafrin.fit-2mb")) == 2'000'000);
    check(QStringLiteral("small enough to email counts down to 18 MB"),
          NotchCatalog::limit(QStringLiteral("loopra.fit-email")) == 18'000'000);
    check(QStringLiteral("make it a JPG flips its label to JPG"),
          NotchCatalog::preview(catalogSample(photrel, QStringLiteral("jpg"))) == Preview::format(QStringLiteral("JPG")));
    check(QStringLiteral("resizing shows the size it goes to"),
          NotchCatalog::preview(catalogSample(photrel, QStringLiteral("resize-1280"))) ==
              Preview::resize(QStringLiteral("1280 px")));
    check(QStringLiteral("a job it doesn't know still gets a tile"),
          NotchCatalog::preview(catalogSample(QStringLiteral("newtool"), QStringLiteral("thing"))) ==
              Preview::plain(Preview::Kind::glyph));

    bool allSay = true;
    for (const QString& id : {QStringLiteral("photrel.jpg"), QStringLiteral("leafrin.merge"), QStringLiteral("loopra.mp4"),
                              QStringLiteral("holdra.zip")}) {
        const QStringList parts = id.split(u'.');
        const CatchJob job(parts.value(0), FileJob(parts.value(1), QStringLiteral("x"), QStringLiteral("photo"), false,
                                                   std::nullopt, std::nullopt, false),
                           0);
        allSay = allSay && !NotchCatalog::hint(job).isEmpty();
    }
    check(QStringLiteral("every known job says what it does"), allSay);
}

} // namespace Catch
