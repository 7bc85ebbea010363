#include "Catch/Side/Bubble.h"
#include "Catch/Side/CardButton.h"
#include "Catch/Side/CatchModel.h"
#include "Catch/Side/CatchPanelSize.h"
#include "Catch/Side/CatchPictures.h"
#include "Catch/Side/ChoiceList.h"
#include "Catch/Side/ChoiceRow.h"
#include "Catch/Side/CloseButton.h"
#include "Catch/Side/CountBadge.h"
#include "Catch/Side/DoneCard.h"
#include "Catch/Side/FamilyRow.h"
#include "Catch/Side/FloatingCard.h"
#include "Catch/Side/NoteAttachment.h"
#include "Catch/Side/NoteCard.h"
#include "Catch/Side/OptionPill.h"
#include "Catch/Side/SideLabel.h"
#include "Catch/Side/SidePictures.h"
#include "Catch/Side/SpotCard.h"
#include "Catch/Side/Thumbnail.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/tests/BmpPictures.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <malloc.h>

using namespace Catch;

namespace {

CatchJob cardJob(const QString& id, const QString& title, std::optional<QString> family = {},
                 std::optional<QString> option = {}, bool opens = false)
{
    return CatchJob(QStringLiteral("photrel"),
                    ToolKit::FileJob(id, title, QStringLiteral("photo"), opens, family, option, false), 0);
}

// Shows a widget off screen and lets its layouts settle.
template <typename W>
W* shown(W* widget)
{
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(widget->sizeHint());
    widget->show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return widget;
}

// A picture file of one colour in the folder; its path, or none when it could
// not be written.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, Qt::GlobalColor colour)
{
    const QString path = dir.filePath(name);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path) ? path : QString();
}

// A text file in the folder; its path, or none when it could not be written.
QString writeText(const QTemporaryDir& dir, const QString& name, const char* words)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(words) < 0)
        return QString();
    return file.fileName();
}

// Lets the pictures read on worker threads come in.
void settlePictures()
{
    Platform::LongTask::waitForAll();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(SidePanelCards, SpotCardsAre256WideTallerWhenBestAndCutALongTitle)
{
    struct Case {
        bool best;
        bool lit;
        int height;
    };
    for (const Case c : {Case{false, false, 46}, Case{true, false, 62}, Case{false, true, 46}, Case{true, true, 62}}) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << " lit " << c.lit);
        SpotCard card(cardJob("jpg", "Make it a JPG"), c.best, c.lit, true);
        EXPECT_EQ(card.cardSize(), QSize(256, c.height));
        EXPECT_EQ(card.shownTitle(), QStringLiteral("Make it a JPG"));
    }
    const QString long_ = QStringLiteral("Make it a very much smaller picture for sending to everyone at once");
    SpotCard card(cardJob("long", long_), true, false, true);
    EXPECT_EQ(card.cardSize().width(), 256);
    EXPECT_TRUE(card.shownTitle().endsWith(QChar(0x2026))) << card.shownTitle().toStdString();
    EXPECT_LT(card.shownTitle().size(), long_.size());
}

TEST(SidePanelCards, ABubbleIsNeverWiderThan250AndItsDetailStopsAtThreeLines)
{
    const QString detail = QStringLiteral(
        "The picture was far too large to send by mail, so it was made smaller several times over until it fit, "
        "and then it was checked once more and written beside the original where you will find it.");
    Bubble busy(QStringLiteral("On it…"), detail, true);
    EXPECT_LE(busy.cardSize().width(), 250);
    EXPECT_EQ(busy.detailLines().size(), 3);
    EXPECT_TRUE(busy.detailLines().last().endsWith(QChar(0x2026)));

    Bubble plain(QStringLiteral("Sorry"), QString(), false);
    EXPECT_TRUE(plain.detailLines().isEmpty());
    EXPECT_EQ(plain.titleInset(), 15);
    EXPECT_GT(busy.titleInset(), plain.titleInset()) << "the spinner comes before the title";
    EXPECT_LT(plain.cardSize().height(), busy.cardSize().height());
}

TEST(SidePanelCards, AFloatingCardIsExactlyItsWidth)
{
    FloatingCard card(270);
    auto* wide = new QWidget;
    wide->setMinimumWidth(20);
    wide->setFixedHeight(30);
    card.column()->addWidget(wide);
    card.column()->addWidget(new SideLabel(QString(400, u'w'), {14, QFont::Normal, false, Qt::white, 1, 1, false}));
    shown(&card);
    EXPECT_EQ(card.cardSize().width(), 270);
    EXPECT_EQ(card.cardRect().width(), 270);
    EXPECT_LE(wide->width(), 270 - 24);
}

TEST(SidePanelCards, CardButtonsAndTheCrossCallTheirActionsOnClick)
{
    int main = 0;
    int close = 0;
    CardButton button(QStringLiteral("Show me"), true, [&] { ++main; });
    CloseButton cross([&] { ++close; });
    shown(&button)->resize(120, 32);
    shown(&cross);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));  // the corner, not the words
    QTest::mouseClick(&cross, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(main, 1);
    EXPECT_EQ(close, 1);
    EXPECT_EQ(cross.size(), QSize(22, 22));
    EXPECT_EQ(cross.accessibleName(), QStringLiteral("Never mind"));
    EXPECT_EQ(button.height(), 32);
}

TEST(SidePanelCards, TheChoiceListScrollsOnlyWhenItsRowsDoNotFit)
{
    struct Case {
        int rows;
        bool scrolls;
    };
    for (const Case c : {Case{0, false}, Case{3, false}, Case{20, true}}) {
        SCOPED_TRACE(c.rows);
        QList<CatchJob> jobs;
        for (int i = 0; i < c.rows; ++i)
            jobs << cardJob(QStringLiteral("job%1").arg(i), QStringLiteral("Job %1").arg(i));
        CatchModel model;
        model.setRows(CatchRanker::rows(jobs));
        ChoiceList list(model, CatchPanelSize::height);
        shown(&list);
        EXPECT_EQ(list.scrolls(), c.scrolls);
        EXPECT_EQ(list.findChild<QScrollArea*>() != nullptr, c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(list.rowsHeight(), 340);
            auto* area = list.findChild<QScrollArea*>();
            EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        } else {
            EXPECT_EQ(list.rowsHeight(), c.rows == 0 ? 0 : c.rows * 36 + (c.rows - 1) * 6);
        }
        EXPECT_LE(list.cardSize().height(), CatchPanelSize::height);
        EXPECT_EQ(list.cardSize().width(), 310);
    }
}

TEST(SidePanelCards, ChoiceRowsAndPillsRunTheirJobThroughTheModelAsItIsAtTheClick)
{
    CatchModel model;
    const QList<CatchJob> jobs{cardJob("jpg", "Make it a JPG"), cardJob("open", "Mark it up", {}, {}, true),
                               cardJob("fit-1", "Under 1 MB", "Make it under", "1 MB"),
                               cardJob("fit-2", "Under 2 MB", "Make it under")};
    model.setRows(CatchRanker::rows(jobs));
    ChoiceList list(model, CatchPanelSize::height);
    shown(&list);
    QStringList ran;
    // Replaced after the list was built: the rows ask at the click.
    model.run = [&](const CatchJob& job) { ran << job.job.id; };
    const auto rows = list.findChildren<ChoiceRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]->showsArrow());
    EXPECT_TRUE(rows[1]->showsArrow());
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(3, 3));
    const auto pills = list.findChildren<OptionPill*>();
    ASSERT_EQ(pills.size(), 2);
    EXPECT_EQ(pills[0]->text(), QStringLiteral("1 MB"));
    EXPECT_EQ(pills[1]->text(), QStringLiteral("Under 2 MB")) << "a way without an option shows its title";
    QTest::mouseClick(pills[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(ran, (QStringList{"jpg", "fit-2"}));
}

TEST(SidePanelCards, AFamilyRowMovesItsPillsUnderTheNameWhenOneLineDoesNotFit)
{
    const QList<CatchJob> ways{cardJob("a", "A", "Size", "200 KB"), cardJob("b", "B", "Size", "50 KB")};
    FamilyRow row(QStringLiteral("Size"), ways, {});
    const int oneLine = int(std::ceil(row.oneLineWidth()));
    EXPECT_EQ(row.heightForWidth(oneLine), 36);
    EXPECT_GT(row.heightForWidth(oneLine - 10), 36);
    shown(&row)->resize(oneLine - 10, row.heightForWidth(oneLine - 10));
    EXPECT_FALSE(row.oneLine());
    EXPECT_EQ(row.pills().first()->x(), 10 + 29);
    EXPECT_GT(row.pills().first()->y(), 20);
    row.resize(oneLine + 40, 36);
    EXPECT_TRUE(row.oneLine());
    EXPECT_EQ(row.pills().last()->geometry().right() + 1, oneLine + 40 - 5);

    // In the list, a long family takes two lines and its full height.
    CatchModel model;
    model.setRows(CatchRanker::rows(CatchPictures::sampleJobs()));
    ChoiceList list(model, CatchPanelSize::height);
    shown(&list);
    int twoLines = 0;
    for (FamilyRow* family : list.findChildren<FamilyRow*>()) {
        SCOPED_TRACE(family->name().toStdString());
        EXPECT_EQ(family->height(), family->heightForWidth(family->width()));
        twoLines += family->oneLine() ? 0 : 1;
    }
    EXPECT_GE(twoLines, 1);
}

TEST(SidePanelCards, TheDoneCardShowsWhatTheResultHolds)
{
    QTemporaryDir dir;
    QList<QUrl> files;
    for (int i = 0; i < 3; ++i) {
        const QString path = writePicture(dir, QStringLiteral("made-%1.png").arg(i), QSize(40, 30), Qt::darkCyan);
        ASSERT_FALSE(path.isEmpty());
        files << QUrl::fromLocalFile(path);
    }
    const QUrl moved = QUrl::fromLocalFile(dir.filePath("moved.png"));
    struct Case {
        const char* what;
        ToolKit::FileJobResult result;
        bool picture;
        QString badge;
        bool hint;
        bool buttons;
    };
    const Case cases[] = {
        {"nothing made or moved", {"Done", "", {}}, false, {}, false, false},
        {"one file", {"Done", "Smaller", {files[0]}}, true, {}, true, true},
        {"three files", {"Done", "", files}, true, "3", false, true},
        {"moved only", {"Moved", "", {}, {{moved, QUrl::fromLocalFile("/old.png")}}}, false, {}, false, true},
    };
    SidePictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int revealed = 0, undone = 0, closed = 0;
        DoneCard card(c.result, pictures, [&] { ++revealed; }, [&] { ++undone; }, [&] { ++closed; }, [] {});
        shown(&card);
        EXPECT_EQ(card.cardSize().width(), 300);
        EXPECT_EQ(card.thumbnail() != nullptr, c.picture);
        EXPECT_EQ(card.badge() ? card.badge()->text() : QString(), c.badge);
        EXPECT_EQ(card.hint() != nullptr, c.hint);
        if (card.hint()) {
            EXPECT_EQ(card.hint()->text(), QStringLiteral("Drag it straight to where it's going"));
        }
        ASSERT_EQ(card.showButton() != nullptr, c.buttons);
        ASSERT_EQ(card.undoButton() != nullptr, c.buttons);
        EXPECT_EQ(card.dragged(), c.result.files.size() == 1 ? c.result.files : QList<QUrl>());
        if (c.buttons) {
            EXPECT_EQ(card.showButton()->text(), QStringLiteral("Show me"));
            EXPECT_TRUE(card.showButton()->isMain());
            EXPECT_EQ(card.undoButton()->text(), QStringLiteral("Undo"));
            QTest::mouseClick(card.showButton(), Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseClick(card.undoButton(), Qt::LeftButton, {}, QPoint(3, 3));
            EXPECT_EQ(revealed, 1);
            EXPECT_EQ(undone, 1);
        }
        QTest::mouseClick(card.findChild<CloseButton*>(), Qt::LeftButton);
        EXPECT_EQ(closed, 1);
    }
}

TEST(SidePanelCards, AThumbnailShowsItsGlyphFirstThenThePictureAndKeepsTheGlyphForAFileItCannotPicture)
{
    QTemporaryDir dir;
    const QString photo = writePicture(dir, QStringLiteral("photo.png"), QSize(300, 200), Qt::darkRed);
    ASSERT_FALSE(photo.isEmpty());
    const QString text = writeText(dir, QStringLiteral("notes.txt"), "words");
    ASSERT_FALSE(text.isEmpty());

    SidePictures pictures;
    Thumbnail picture(QUrl::fromLocalFile(photo), pictures);
    Thumbnail words(QUrl::fromLocalFile(text), pictures);
    EXPECT_FALSE(picture.hasPicture());
    EXPECT_EQ(picture.glyph(), QStringLiteral("photo"));
    EXPECT_EQ(words.glyph(), QStringLiteral("doc"));
    settlePictures();
    EXPECT_TRUE(picture.hasPicture());
    EXPECT_FALSE(words.hasPicture());
    // Each file is read once, however many thumbnails show it.
    Thumbnail again(QUrl::fromLocalFile(photo), pictures);
    EXPECT_TRUE(again.hasPicture());
    EXPECT_EQ(pictures.reads(), 2);
    const auto kept = pictures.picture(QUrl::fromLocalFile(photo), SidePictures::Kind::thumbnail);
    ASSERT_TRUE(kept);
    EXPECT_LE(std::max(kept->width(), kept->height()), SidePictures::thumbnailSide);
}

// A note's picture is read as every reader reads a picture: a run-length
// BMP that skips pixels shows them in its first colour, as the BMP reader
// gives them, never as whatever the memory held. Memory malloc hands out
// is not zeros here: glibc fills it (M_PERTURB), as AddressSanitizer does
// by itself with the first 4 KB of each block, which this picture's pixels
// (40 x 40, one byte each) fit.
TEST(SidePanelCards, ANotesBmpShowsWhatTheBmpReaderGives)
{
    QTemporaryDir dir;
    const QByteArray bytes = BmpPictures::skippingBmp(40, 40);
    const QString path = dir.filePath(QStringLiteral("skips.bmp"));
    ASSERT_TRUE(BmpPictures::writeAll(path, bytes));
    const auto read = Platform::BmpFile::decode(bytes, Platform::ImageLoad::pixelLimit);
    ASSERT_TRUE(read);

    mallopt(M_PERTURB, 0xA5);
    const auto unfilled = qScopeGuard([] { mallopt(M_PERTURB, 0); });
    SidePictures pictures;
    EXPECT_FALSE(pictures.picture(QUrl::fromLocalFile(path), SidePictures::Kind::whole));
    settlePictures();
    const auto shown = pictures.picture(QUrl::fromLocalFile(path), SidePictures::Kind::whole);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), read->size());
    int differ = 0;
    for (int y = 0; y < read->height(); ++y)
        for (int x = 0; x < read->width(); ++x)
            differ += shown->pixel(x, y) != read->pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels unlike the BMP reader's";
    EXPECT_EQ(shown->pixel(8, 20), qRgb(0, 0, 0)) << "jumped over";
    EXPECT_EQ(shown->pixel(17, 20), qRgb(9, 9, 9));
}

TEST(SidePanelCards, EachNoteButtonCallsItsClosureThenClose)
{
    QStringList calls;
    ToolKit::ChipNote note;
    note.id = "n1";
    note.chip = "noir";
    note.from = "Noir";
    note.keep = [&] { calls << "keep"; };
    note.reply = [&] { calls << "reply"; };
    SidePictures pictures;
    NoteCard card(note, pictures, [&] { calls << "close"; });
    shown(&card);
    EXPECT_EQ(card.cardSize().width(), 270);
    EXPECT_EQ(card.attachment(), nullptr);
    EXPECT_EQ(card.replyButton()->text(), QStringLiteral("Send one back"));
    EXPECT_EQ(card.keepButton()->text(), QStringLiteral("Keep it"));
    QTest::mouseClick(card.replyButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(card.keepButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(calls, (QStringList{"reply", "close", "keep", "close"}));
    const auto labels = card.findChildren<SideLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Noir sent you this"));
}

TEST(SidePanelCards, ANoteReadsItsAttachmentOnceOffTheMainThread)
{
    QTemporaryDir dir;
    const QString tall = writePicture(dir, QStringLiteral("tall.png"), QSize(100, 400), Qt::darkGreen);
    ASSERT_FALSE(tall.isEmpty());
    const QString text = writeText(dir, QStringLiteral("letter.txt"), "Dear");
    ASSERT_FALSE(text.isEmpty());

    SidePictures pictures;
    ToolKit::ChipNote note;
    note.from = "Noir";
    note.text = "Look";
    note.attachment = QUrl::fromLocalFile(tall);
    NoteCard card(note, pictures, [] {});
    ASSERT_TRUE(card.attachment());
    EXPECT_FALSE(card.attachment()->isPicture()) << "not read yet";
    settlePictures();
    EXPECT_EQ(card.attachment()->isPicture(), true);
    EXPECT_EQ(card.attachment()->heightForWidth(246), NoteAttachment::maxHeight);
    // Redrawing reads nothing again.
    for (int i = 0; i < 3; ++i)
        (void)card.grab();
    EXPECT_EQ(pictures.reads(), 1);

    note.attachment = QUrl::fromLocalFile(text);
    NoteCard letter(note, pictures, [] {});
    settlePictures();
    EXPECT_EQ(letter.attachment()->isPicture(), false);
}
