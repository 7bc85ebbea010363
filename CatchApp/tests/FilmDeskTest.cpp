/*
 * Checks the film's desk through its plain values, without making a film: where the layout puts
 * things, when two desk states count as equal, and which words and verdicts the two destination
 * windows give. The tests build their own input and call the desk classes directly, so they share
 * no state and need no order. Several walk a table of cases, with SCOPED_TRACE naming the case
 * that failed. The last one holds the symbols the film draws against the program's own table.
 */
#include "CatchApp/Film/Desk/BrowserWindow.h"
#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"
#include "CatchApp/Film/Desk/FilesWindow.h"
#include "CatchApp/Film/Desk/FilmDesk.h"
#include "CatchApp/Film/Desk/MailWindow.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

QList<DeskItem> fourItems()
{
    // The paths are only names, since nothing is written to disk; the icons are filled pictures
    // held in memory.
    QList<DeskItem> items;
    for (const char* name : {"a.jpg", "b.txt", "c.png", "d.pdf"}) {
        QImage icon(256, 192, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor(200, 120, 60));
        items.append({QUrl::fromLocalFile(QStringLiteral("/tmp/film/") + QLatin1String(name)), icon, false});
    }
    // One item of the four is marked extra, so the list holds both kinds.
    items[1].extra = true;
    return items;
}

// A null picture serves as the icon because the state tests compare made files by their place in
// the list and not by how they look.
DeskItem madeItem(const char* path) { return {QUrl::fromLocalFile(QLatin1String(path)), QImage(), true}; }

} // namespace

TEST(FilmDeskLayout, SlotsFillThreeColumnsAndMadeFilesComeAfterTheItems)
{
    const DeskLayout layout(QStringLiteral("upload"), fourItems());
    struct Case {
        qsizetype n;
        QPointF centre;
    };
    // Columns lie 108 apart and rows 104. Number 4 is in row 4 / 3 = 1 and column 4 % 3 = 1, which
    // gives (308 + 108, 404 + 104) = (416, 508).
    const Case cases[] = {{0, {308, 404}}, {1, {416, 404}}, {2, {524, 404}}, {3, {308, 508}},
                          {4, {416, 508}}, {5, {524, 508}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(layout.slot(c.n), c.centre);
    }
    // With four items, the first made file is number 4.
    EXPECT_EQ(layout.items.size(), 4);
}

TEST(FilmDeskLayout, ANarrowWindowStillHasOneColumn)
{
    DeskLayout layout(QStringLiteral("upload"), {});
    // Taking the 156 of the sum below from 200 leaves 44, less than one column step of 108. A
    // plain division would give no column at all, so the layout has to hold the count at one or
    // more.
    layout.files.setWidth(200);
    // The sum is 308, the same first centre as in the wide window: narrowing the window doesn't
    // move the first column.
    EXPECT_EQ(layout.slot(0), QPointF(86 + 156 + 12 + 54, 404));
    // With one column each file takes a row of its own, so number 2 sits at 404 + 2 * 104 = 612.
    EXPECT_EQ(layout.slot(2), QPointF(86 + 156 + 12 + 54, 612));
}

TEST(FilmDeskLayout, TheWebPageForUploadAndFolderAndTheMailForAnyOther)
{
    struct Case {
        const char* scene;
        QRectF destination;
        QRectF zone;
        bool web;
    };
    // Scene names are matched exactly, capitals included: "Upload" gets the mail window, just as
    // an unknown name does. No name is refused.
    const Case cases[] = {
        {"upload", {748, 196, 668, 640}, {792, 596, 580, 132}, true},
        {"folder", {748, 196, 668, 640}, {792, 596, 580, 132}, true},
        {"pdf", {760, 214, 640, 600}, {770, 355, 620, 449}, false},
        {"video", {760, 214, 640, 600}, {770, 355, 620, 449}, false},
        {"Upload", {760, 214, 640, 600}, {770, 355, 620, 449}, false},
        {"nothing we know", {760, 214, 640, 600}, {770, 355, 620, 449}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const DeskLayout layout(QString::fromUtf8(c.scene), {});
        // The files window has the same place in every case; only the destination and its drop
        // zone depend on the scene.
        EXPECT_EQ(layout.files, QRectF(86, 300, 580, 372));
        EXPECT_EQ(layout.destination, c.destination);
        EXPECT_EQ(layout.dropZone, c.zone);
        EXPECT_EQ(layout.webPage(), c.web);
    }
}

TEST(FilmDeskState, EqualityIgnoresNamesSizesAndPicturesButNotProgressOrOrder)
{
    // The base fills the selection, the delivery and two made files, so that each change below has
    // something to differ from.
    DeskState base;
    base.selected = {QUrl::fromLocalFile("/tmp/a.jpg")};
    base.delivered = Delivered{QStringLiteral("a.jpg"), QStringLiteral("1 MB"), QImage(), 0.5, std::nullopt};
    base.made = {madeItem("/tmp/x.jpg"), madeItem("/tmp/y.jpg")};

    struct Case {
        const char* name;
        // Changes one thing in a copy of the base, so an unexpected result points at that one
        // field.
        std::function<void(DeskState&)> change;
        bool equal;
    };
    // The order of made files counts because a file's position in the list decides the slot it is
    // drawn in. A delivery that is absent must also differ from one that is half done.
    const Case cases[] = {
        {"nothing", [](DeskState&) {}, true},
        {"delivered name, size and picture",
         [](DeskState& s) {
             s.delivered->name = "b.jpg";
             s.delivered->size = "2 MB";
             s.delivered->picture = QImage(4, 4, QImage::Format_RGB32);
         },
         true},
        {"made icons and extra",
         [](DeskState& s) {
             s.made[0].icon = QImage(4, 4, QImage::Format_RGB32);
             s.made[0].extra = false;
         },
         true},
        {"progress 0.6 against 0.5", [](DeskState& s) { s.delivered->progress = 0.6; }, false},
        {"no delivery", [](DeskState& s) { s.delivered.reset(); }, false},
        {"made order", [](DeskState& s) { std::swap(s.made[0], s.made[1]); }, false},
        {"hover", [](DeskState& s) { s.hover = true; }, false},
        {"selection", [](DeskState& s) { s.selected.insert(QUrl::fromLocalFile("/tmp/b.jpg")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeskState other = base;
        c.change(other);
        // Both directions are compared, so a comparison that looks at only one side's fields is
        // caught.
        EXPECT_EQ(other == base, c.equal);
        EXPECT_EQ(base == other, c.equal);
    }
}

TEST(FilmDeskWords, EachSceneHasItsTexts)
{
    EXPECT_EQ(BrowserWindow::words("folder").button, "Send");
    EXPECT_EQ(BrowserWindow::words("folder").empty, "Drop a file here");
    EXPECT_EQ(BrowserWindow::words("upload").heading, "Apply for a library card");
    // A scene without words of its own still gets a page, the one that asks for a JPG.
    EXPECT_EQ(BrowserWindow::words("anything").help, "A JPG, no bigger than 200 KB");
    // The .example ending is reserved by standard, so the address shown in a film can't belong to
    // a real site.
    for (const QString& host : {BrowserWindow::words("folder").host, BrowserWindow::words("upload").host})
        EXPECT_TRUE(host.contains(".example/")) << host.toStdString();
    EXPECT_EQ(MailWindow::texts("pdf").subject, "Invoice and receipt");
    EXPECT_EQ(MailWindow::texts("video").recipient, "Support");
    // The capital V makes this an unknown scene, which falls back to the photo mail instead of the
    // one for "video".
    EXPECT_EQ(MailWindow::texts("Video").subject, "Goa photos!");
    EXPECT_TRUE(MailWindow::texts("pdf").body.contains("\n\n"));
}

TEST(FilmDeskWords, ThePageChecksWhatItAsksFor)
{
    struct Case {
        const char* scene;
        const char* name;
        std::optional<qint64> bytes;
        bool accepted;
        const char* said;
    };
    // The upload limit is 200'000 bytes and includes that number: 200'000 passes and 200'001
    // doesn't. The ending is read without regard to capitals, but it needs its dot, so a file
    // called just "jpg" is refused.
    const Case cases[] = {
        {"upload", "IMG_2041 under 200 KB.jpg", 196'000, true, "Looks good"},
        {"upload", "IMG_2041.JPEG", 200'000, true, "Looks good"},
        {"upload", "IMG_2041.jpg", 1'200'000, false, "Too big: 200 KB at most"},
        {"upload", "IMG_2041.jpg", 200'001, false, "Too big: 200 KB at most"},
        {"upload", "IMG_2041.HEIC", 90'000, false, "That isn't a JPG"},
        {"upload", "jpg", 90'000, false, "That isn't a JPG"},
        {"folder", "Goa photos.zip", 48'000'000, true, "Ready to send"},
        {"folder", "Goa photos.zip", 140'000'000, false, "Too big: up to 100 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.name);
        // The size text is "any" on purpose: the verdict has to come from the byte count, not from
        // the words shown to the viewer.
        const Delivered file{QString::fromUtf8(c.name), QStringLiteral("any"), QImage(), 1, c.bytes};
        const BrowserWindow::Verdict verdict = BrowserWindow::verdict(QString::fromUtf8(c.scene), file);
        EXPECT_EQ(verdict.accepted, c.accepted);
        EXPECT_EQ(verdict.text, QString::fromUtf8(c.said));
    }
}

TEST(FilmDeskNames, ALongNameIsTwoLinesEndingInAnEllipsisThatKeepsTheEnding)
{
    QFont font;
    // The font family differs between machines, so the checks below measure with these metrics and
    // don't expect fixed line breaks.
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const qreal width = 92;
    struct Case {
        const char* name;
        bool shortened;
    };
    const Case cases[] = {
        {"a.jpg", false},
        {"Boarding pass.pdf", false},
        {"Packing list for Goa.txt", false},
        {"Screen Recording 2026-11-10 at 09.12.41 for Discord, the short one.mp4", true},
        {"Averyveryverylongnamewithoutanyspacesatalljustletters.pdf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QStringList lines = FilesWindow::nameLines(name, metrics, width);
        // This has to stop the test on an empty list, because lines.last() below needs at least
        // one line.
        ASSERT_GE(lines.size(), 1);
        ASSERT_LE(lines.size(), 2) << lines.join(u'|').toStdString();
        // A name takes one line exactly when all of it fits the width; a second line without need
        // fails as well.
        EXPECT_EQ(lines.size() == 1, metrics.horizontalAdvance(name) <= width) << lines.join(u'|').toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_EQ(lines.last().contains(QChar(0x2026)), c.shortened) << lines.join(u'|').toStdString();
        // The last three letters, such as "mp4", must survive the cut. A name that isn't cut must
        // keep all its letters, compared without spaces because a line break may replace one.
        if (c.shortened)
            EXPECT_TRUE(lines.last().endsWith(name.right(3))) << lines.last().toStdString();
        else
            EXPECT_EQ(lines.join(u' ').remove(u' '), QString(name).remove(u' '));
    }
}

// Every symbol the desk and the frame draw is in the program's table.
TEST(FilmDeskSymbols, EveryNameTheFilmDrawsIsInTheTable)
{
    QStringList names;
    // These names come from the window itself, so a new place is checked without a change here.
    for (const auto& [symbol, title] : FilesWindow::places())
        names << symbol;
    // This part is kept by hand: a symbol drawn elsewhere is checked only once its name is added.
    names << "chevron.left" << "chevron.right" << "lock.fill" << "square.and.arrow.up" << "checkmark.circle.fill" << "xmark.circle.fill"
          << "doc.badge.plus" << "photo.badge.plus" << "paperplane.fill" << "doc.fill" << "drop.fill"
          << "battery.75percent" << "wifi" << "magnifyingglass" << "switch.2" << "plus" << "folder.fill" << "photo"
          << "film" << "doc.text" << "doc";
    for (const QString& name : names)
        EXPECT_TRUE(Platform::SymbolTable::shared().contains(name)) << name.toStdString();
}
