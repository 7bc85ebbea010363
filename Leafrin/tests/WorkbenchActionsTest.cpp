/*
 * Drives the application model through its merge, organise and split tools, from files received to
 * PDFs written on disk. Answers to save, folder and password questions are queued in the shared
 * questions object before the action that asks them, and the same object records what was asked.
 * The tests then compare that record, the model's notice and the text of the written pages with
 * what they expect. A last group covers the save question itself, which must turn down the files
 * the work came from, whichever path leads to them.
 */
#include "WorkbenchSupport.h"
#include "TestSupport/CraftedPng.h"
#include "TestSupport/LargeHeif.h"

#include <QDir>
#include <QFile>

using Leafrin::AppModel;
using Leafrin::SplitMode;
using Leafrin::Tool;

class WorkbenchMerge : public WorkbenchTest {
protected:
    // A HEIC larger than a file whose pixels are read into memory may be.
    QUrl hugeHeif(const QString& name) const
    {
        const QString path = dir().filePath(name);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(TestSupport::writeHeifPastMemoryLimit(path));
        return QUrl::fromLocalFile(path);
    }
};

TEST_F(WorkbenchMerge, PicturesAndPdfsJoinTheListInOrder)
{
    const QUrl scan = picture("scan.jpg"), notes = pdf("notes.pdf", 3);
    const auto model = makeModel();
    model->addToMerge({scan, notes});
    ASSERT_EQ(model->mergeItems().size(), 2);
    EXPECT_EQ(model->mergeItems()[0].url, scan);
    EXPECT_TRUE(model->mergeItems()[0].isImage);
    EXPECT_TRUE(model->mergeItems()[0].summary().startsWith(QStringLiteral("Image \u00B7 ")));
    EXPECT_TRUE(model->mergeItems()[1].summary().startsWith(QStringLiteral("3 pages \u00B7 ")));
    // A picture counts as one page, so with the 3 of the PDF the total is 4.
    EXPECT_EQ(model->mergePageCount(), 4);
    EXPECT_FALSE(model->notice().has_value());

    // Nothing is de-duplicated.
    model->addToMerge({notes});
    EXPECT_EQ(model->mergeItems().size(), 3);
}

TEST_F(WorkbenchMerge, UnreadablePicturesAreNamedInOneNotice)
{
    const auto model = makeModel();
    // The names promise pictures but the bytes are none, so nothing joins the list, and one notice
    // gathers all three names in the order given.
    model->addToMerge({save("a.jpg", "no"), save("b.png", "no"), save("c.heic", "no")});
    EXPECT_TRUE(model->mergeItems().isEmpty());
    EXPECT_EQ(noticeText(*model), "Could not read a.jpg, b.png, c.heic.");
    EXPECT_TRUE(model->notice()->isError);
}

TEST_F(WorkbenchMerge, PicturesTooBigToOpenAreNamedWithTheLimit)
{
    // 30000 by 30000 is 900 megapixels, well above the 200 the notice speaks of.
    const QByteArray bomb = TestSupport::pngClaimingSize(30000, 30000);
    struct Case {
        const char* name;
        QList<QUrl> files;
        QString notice;
    };
    // The notice groups files by reason, not by their place in the list: in the third case the
    // unreadable file is named first although it was added second. The two size limits, pixels and
    // bytes, each get a sentence of their own.
    const QList<Case> cases{
        {"one", {save("bigbomb.png", bomb)},
         "bigbomb.png is too big: Kesp opens pictures of up to 200 megapixels."},
        {"two", {save("one.png", bomb), save("two.png", bomb)},
         "one.png, two.png are too big: Kesp opens pictures of up to 200 megapixels."},
        {"with an unreadable one", {save("bigbomb.png", bomb), save("a.jpg", "no")},
         "Could not read a.jpg. bigbomb.png is too big: Kesp opens pictures of up to 200 megapixels."},
        {"too many pixels and too many bytes", {save("bigbomb.png", bomb), hugeHeif("huge.heic")},
         "bigbomb.png is too big: Kesp opens pictures of up to 200 megapixels. "
         "huge.heic is too big: Kesp opens pictures of this kind up to 1.07 GB."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Each case gets a new model, so neither a notice nor a list item can carry over from the
        // case before.
        const auto model = makeModel();
        model->addToMerge(item.files);
        EXPECT_TRUE(model->mergeItems().isEmpty());
        EXPECT_EQ(noticeText(*model), item.notice);
        ASSERT_TRUE(model->notice());
        EXPECT_TRUE(model->notice()->isError);
    }
}

TEST_F(WorkbenchMerge, ReorderingByDragAndByStep)
{
    const auto model = makeModel();
    model->addToMerge({pdf("1.pdf", 1), pdf("2.pdf", 1), pdf("3.pdf", 1)});
    const auto order = [&] {
        QString names;
        for (const auto& item : model->mergeItems())
            names += QFileInfo(item.url.toLocalFile()).completeBaseName();
        return names;
    };
    // Looks up the id at a position in the order of the moment, so the same index names different
    // files as the moves go on.
    const auto id = [&](int i) { return model->mergeItems()[i].id; };
    // The dragged item takes the target's place. Moving down it lands behind the target, 123 to
    // 231; moving up, as in the next call, it lands in front and restores 123.
    model->moveMergeItem(id(0), id(2));
    EXPECT_EQ(order(), "231");
    model->moveMergeItem(id(2), id(0));
    EXPECT_EQ(order(), "123");
    // Dropping an item on itself or on an id that is not in the list changes nothing.
    model->moveMergeItem(id(1), id(1));
    model->moveMergeItem(id(1), QUuid::createUuid());
    EXPECT_EQ(order(), "123");
    // With a number in place of a target id the item moves by that many places, here one down.
    model->moveMergeItem(id(0), 1);
    EXPECT_EQ(order(), "213");
    // The first item cannot go up nor the last one down, so steps past either end are ignored.
    model->moveMergeItem(id(0), -1);
    model->moveMergeItem(id(2), 1);
    EXPECT_EQ(order(), "213");
}

TEST_F(WorkbenchMerge, SavingWritesEveryPageUnderTheSuggestedName)
{
    const QUrl report = pdf("Report.pdf", 2), invoice = pdf("Invoice.pdf", 3);
    const auto model = makeModel();
    model->addToMerge({report, invoice});
    const QUrl target = QUrl::fromLocalFile(dir().filePath("Report - merged.pdf"));
    // The answer must be in the queue before saveMerged, which puts its question during the call.
    questions->saveAnswers.enqueue(target);
    model->saveMerged();

    ASSERT_EQ(questions->savePanels.size(), 1);
    // The suggestion takes the first item's name, Report, and not that of the last one added.
    EXPECT_EQ(questions->savePanels[0].name, "Report - merged.pdf");
    EXPECT_EQ(questions->savePanels[0].folder, dir().path());
    ASSERT_TRUE(model->notice().has_value());
    EXPECT_EQ(model->notice()->text, "Saved \u201CReport - merged.pdf\u201D");
    EXPECT_FALSE(model->notice()->isError);
    EXPECT_EQ(model->notice()->reveal, target);
    // Each source numbers its own pages from 1, so the restart after Page 2 marks where the second
    // PDF begins.
    EXPECT_EQ(allText(read(target)).split('\n'),
              (QStringList{"Page 1", "Page 2", "Page 1", "Page 2", "Page 3"}));
}

TEST_F(WorkbenchMerge, ALockedPdfJoinsWithoutItsPasswordAndTheNoticeSaysSo)
{
    const QUrl locked = lockedPdf("Locked.pdf", QStringLiteral("pw"));
    questions->passwords.enqueue(QStringLiteral("pw"));
    const auto model = makeModel();
    model->addToMerge({locked, pdf("Open.pdf", 1)});
    ASSERT_EQ(model->mergeItems().size(), 2);
    const QUrl target = QUrl::fromLocalFile(dir().filePath("joined.pdf"));
    questions->saveAnswers.enqueue(target);
    model->saveMerged();
    EXPECT_EQ(noticeText(*model), "Saved \u201Cjoined.pdf\u201D (it has no password)");
    // The locked PDF brings 2 pages and the open one 1. That they can be counted at all shows the
    // result needs no password, as the notice says.
    EXPECT_EQ(pageCount(read(target)), 3);  // opens with no password
}

class WorkbenchOrganise : public WorkbenchTest {};

TEST_F(WorkbenchOrganise, ClicksSelectLikeAFileList)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({pdf("five.pdf", 5)});
    // Pages count from 1 and slots from 0. The plan is not reordered in this test, so the slot's
    // place stays the page number.
    const auto slot = [&](int page) { return model->plan().pageSlots[page - 1].id; };
    const auto selected = [&] {
        QList<int> pages;
        for (int page = 1; page <= 5; ++page)
            if (model->organiseSelection().contains(slot(page)))
                pages.append(page);
        return pages;
    };
    struct Step {
        int page;
        bool shift, ctrl;
        QList<int> want;
    };
    // Shift before any click acts as a plain click.
    const QList<Step> steps{{3, true, false, {3}},  {3, false, false, {}},    {2, false, false, {2}},
                            {4, true, false, {2, 3, 4}}, {3, false, true, {2, 4}}, {4, false, false, {4}},
                            {4, false, false, {}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        model->selectPage(slot(step.page), step.shift, step.ctrl);
        EXPECT_EQ(selected(), step.want);
        // The anchor follows every click in the list, even one that leaves nothing selected.
        EXPECT_EQ(model->organiseAnchor(), slot(step.page));
    }
}

TEST_F(WorkbenchOrganise, SavedCopyHasThePlansOrderAndTurns)
{
    const QUrl source = pdf("Doc.pdf", 3);
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({source});
    // The plan is edited as a copy, and the model sees the changes only at setPlan. The slot ids
    // stay valid across the move, which is why they can be taken beforehand.
    Leafrin::PagePlan plan = model->plan();
    const QUuid first = plan.pageSlots[0].id, third = plan.pageSlots[2].id;
    plan.move(third, first);
    plan.rotate({third}, 90);
    model->setPlan(plan);
    // After the move the order is 3, 1, 2, so index 2 holds page 2; deleting it leaves 3 and 1.
    model->selectPage(plan.pageSlots[2].id, false, false);  // page 2
    model->deleteSelectedPages();
    EXPECT_TRUE(model->organiseSelection().isEmpty());
    ASSERT_EQ(model->plan().pageSlots.size(), 2);

    const QUrl target = QUrl::fromLocalFile(dir().filePath("out.pdf"));
    questions->saveAnswers.enqueue(target);
    model->saveOrganised();
    EXPECT_EQ(questions->savePanels.last().name, "Doc - organised.pdf");
    const QByteArray written = read(target);
    EXPECT_EQ(allText(written).split('\n'), (QStringList{"Page 3", "Page 1"}));
    const auto reader = Platform::PdfReader::open(written);
    // The source pages are taller than wide. Only page 3 was turned by 90 degrees, so the first
    // written page is wide and the second still tall.
    EXPECT_GT(reader.displayedSize(0).width(), reader.displayedSize(0).height());
    EXPECT_LT(reader.displayedSize(1).width(), reader.displayedSize(1).height());

    // Every page deleted: saving asks nothing.
    plan = model->plan();
    QSet<QUuid> all;
    for (const auto& each : plan.pageSlots)
        all.insert(each.id);
    model->setOrganiseSelection(all);
    model->deleteSelectedPages();
    // Counts the panels before the call, since the earlier save already opened one; an unchanged
    // number means no question was put.
    const auto asked = questions->savePanels.size();
    model->saveOrganised();
    EXPECT_EQ(questions->savePanels.size(), asked);
}

TEST_F(WorkbenchOrganise, ACopyOfALockedPdfKeepsItsPassword)
{
    questions->passwords.enqueue(QStringLiteral("pw"));
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({lockedPdf("Locked.pdf", QStringLiteral("pw"))});
    ASSERT_TRUE(model->file().has_value());
    const QUrl target = QUrl::fromLocalFile(dir().filePath("copy.pdf"));
    questions->saveAnswers.enqueue(target);
    model->saveOrganised();
    const QByteArray written = read(target);
    // An organised copy stays locked, unlike a merged file, which loses the password: without it
    // the reader reports locked, with it both pages open.
    EXPECT_EQ(Platform::PdfReader::open(written).state(), Platform::PdfOpenState::locked);
    EXPECT_EQ(Platform::PdfReader::open(written, QStringLiteral("pw")).pageCount(), 2);
}

class WorkbenchSplit : public WorkbenchTest {};

TEST_F(WorkbenchSplit, GridClicksRewriteTheRanges)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("ten.pdf", 10)});
    struct Step {
        QString typed;  // typed before the click, when not empty
        int page;
        bool shift;
        QString want;
    };
    // The steps build on each other unless new text is typed. Clicking 3 joins it to 1-2 and sorts
    // the text into 1-3, 7; Shift to 9 fills in everything from 3 on; a plain click on 1 takes it
    // out again. Text that cannot be read counts as no selection, so abc gives way to the clicked
    // page.
    const QList<Step> steps{{"7, 1-2", 3, false, "1-3, 7"}, {{}, 9, true, "1-9"}, {{}, 1, false, "2-9"},
                            {"abc", 5, false, "5"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.want.toStdString());
        if (!step.typed.isEmpty())
            model->setRangeText(step.typed);
        model->toggleSplitPage(step.page, step.shift);
        EXPECT_EQ(model->rangeText(), step.want);
    }
}

TEST_F(WorkbenchSplit, AllPagesAndOutputs)
{
    const auto model = makeModel();
    // With no file open there are no pages to choose, and the call must leave the text and the
    // outputs empty.
    model->chooseAllPages();
    EXPECT_TRUE(model->rangeText().isEmpty());
    EXPECT_TRUE(model->splitOutputs().isEmpty());
    model->setTool(Tool::split);
    model->receive({pdf("one.pdf", 1)});
    model->chooseAllPages();
    // A single page is written as 1, not as a range from 1 to 1.
    EXPECT_EQ(model->rangeText(), "1");
    model->receive({pdf("Twelve.pdf", 12)});
    model->chooseAllPages();
    EXPECT_EQ(model->rangeText(), "1-12");

    model->setRangeText("1-3, 7, 10-12");
    model->setSplitMode(SplitMode::perRange);
    EXPECT_EQ(model->splitOutputs().size(), 3);
    // Page 14 lies past the end of a 12-page file: the ranges turn into a problem, and no outputs
    // are offered.
    model->setRangeText("14");
    EXPECT_TRUE(model->splitOutputs().isEmpty());
    EXPECT_TRUE(std::holds_alternative<Leafrin::PageRanges::Problem>(model->splitRanges()));
}

TEST_F(WorkbenchSplit, OnePerPageGoesIntoAChosenFolderWithoutReplacing)
{
    const QUrl source = pdf("Three.pdf", 3);
    QDir().mkpath(dir().filePath("Desktop"));
    const QUrl desktop = QUrl::fromLocalFile(dir().filePath("Desktop") + "/");
    // Occupies the name the first output would take, so the split has to find another for it.
    QFile taken(dir().filePath("Desktop/Three - page 1.pdf"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();

    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({source});
    model->setSplitMode(SplitMode::perPage);
    model->chooseAllPages();
    questions->folders.enqueue(desktop);
    model->saveSplit();

    ASSERT_EQ(questions->foldersAsked.size(), 1);
    EXPECT_EQ(questions->foldersAsked[0].message,
              "Choose a folder for the 3 new PDFs. Existing files are never replaced.");
    EXPECT_EQ(questions->foldersAsked[0].start, source);
    EXPECT_EQ(noticeText(*model), "Saved 3 PDFs in \u201CDesktop\u201D");
    EXPECT_EQ(read(QUrl::fromLocalFile(dir().filePath("Desktop/Three - page 1.pdf"))), QByteArray("mine"));
    // The file already there plus three new ones: the taken name neither lost its content nor cost
    // a page.
    EXPECT_EQ(QDir(dir().filePath("Desktop")).entryList(QDir::Files).size(), 4);
    ASSERT_TRUE(model->notice()->reveal.has_value());
    // The file to reveal is the first new one, which holds page 1 under a different name than the
    // one already taken.
    EXPECT_EQ(allText(read(*model->notice()->reveal)), "Page 1");

    // A cancelled folder question leaves the notice as it was.
    model->saveSplit();
    EXPECT_EQ(noticeText(*model), "Saved 3 PDFs in \u201CDesktop\u201D");
}

TEST_F(WorkbenchSplit, ASplitIntoAGoneFolderNamesTheFileAndTheFolderAndLeavesNothing)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("Three.pdf", 3)});
    model->setSplitMode(SplitMode::perPage);
    model->chooseAllPages();
    questions->folders.enqueue(QUrl::fromLocalFile(dir().filePath("no such folder") + "/"));
    // The name is read from the planned outputs before saving, because the notice is expected to
    // name the first file that failed.
    const QString firstName = model->splitOutputs().first().name;
    model->saveSplit();
    EXPECT_EQ(noticeText(*model),
              QStringLiteral("\u201C%1\u201D could not be written. The folder \u201Cno such folder\u201D isn't there "
                             "any more.")
                  .arg(firstName));
    EXPECT_TRUE(model->notice()->isError);
    // The split must not create the chosen folder itself when it has gone.
    EXPECT_FALSE(QDir(dir().filePath("no such folder")).exists());
}

TEST_F(WorkbenchSplit, OneFileGoesThroughTheSaveQuestion)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("Doc.pdf", 5)});
    model->setRangeText("4, 2");
    const QUrl target = QUrl::fromLocalFile(dir().filePath("part.pdf"));
    questions->saveAnswers.enqueue(target);
    model->saveSplit();
    EXPECT_EQ(questions->savePanels.size(), 1);
    // The pages come out in the order typed, 4 before 2, and as they form one file a save panel is
    // used, not a folder question.
    EXPECT_EQ(allText(read(target)).split('\n'), (QStringList{"Page 4", "Page 2"}));
}

class SaveQuestion : public WorkbenchTest {};

TEST_F(SaveQuestion, OriginalsAreRefusedHoweverTheyAreNamed)
{
    const QUrl a = pdf("a.pdf", 1), b = pdf("b.pdf", 1);
    QDir().mkpath(dir().filePath("sub"));
    ASSERT_TRUE(QFile::link(a.toLocalFile(), dir().filePath("link.pdf")));
    // An e followed by a combining accent, against the single accented letter in the saved file's
    // name: different code points for the same text, which must count as the same file.
    const QString decomposed = QStringLiteral("e\u0301.pdf");
    const QUrl accented = save(QStringLiteral("\u00E9.pdf"), numberedPdf(1));
    struct Case {
        const char* name;
        QString chosen;
        QList<QUrl> originals;
        bool refused;
    };
    // The refused cases reach an original by another route: a link, dots in the path or another
    // spelling. The allowed ones name a different file, and any original in the list is enough to
    // refuse, not just the first.
    const QList<Case> cases{
        {"itself", a.toLocalFile(), {a}, true},
        {"through a link", dir().filePath("link.pdf"), {a}, true},
        {"through ..", dir().filePath("sub/../a.pdf"), {a}, true},
        {"through .", dir().filePath("./a.pdf"), {a}, true},
        {"any merged file", b.toLocalFile(), {a, b}, true},
        {"other spelling of the same letters", dir().filePath(decomposed), {accented}, true},
        {"other letter case", dir().filePath("A.pdf"), {a}, false},
        {"another name", dir().filePath("new.pdf"), {a}, false},
        {"same name elsewhere", dir().filePath("sub/a.pdf"), {a}, false},
        {"no originals", a.toLocalFile(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Leafrin::FileQuestions::isOriginal(QUrl::fromLocalFile(c.chosen), c.originals), c.refused);
    }
}

TEST_F(SaveQuestion, ChooseAgainOpensAFreshPanelAndCancelWritesNothing)
{
    const QUrl original = pdf("Doc.pdf", 2);
    const std::string before = digest(original);
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({original});

    // The original through "..", then Choose Again, then a new name.
    const QUrl elsewhere = QUrl::fromLocalFile(dir().filePath("copy.pdf"));
    // There is no folder x on disk, so the path is recognised as the original only once its dots
    // are worked out from the text.
    questions->saveAnswers.enqueue(QUrl::fromLocalFile(dir().filePath("x/../Doc.pdf")));
    questions->chooseAgainAnswers.enqueue(true);
    questions->saveAnswers.enqueue(elsewhere);
    model->saveOrganised();
    ASSERT_EQ(questions->savePanels.size(), 2);
    // The second panel must start from the same suggestion as the first, not from the refused
    // choice.
    for (const auto& panel : questions->savePanels) {
        EXPECT_EQ(panel.name, "Doc - organised.pdf");
        EXPECT_EQ(panel.folder, dir().path());
    }
    EXPECT_EQ(questions->refusedNames, QStringList{"Doc.pdf"});
    EXPECT_EQ(noticeText(*model), "Saved \u201Ccopy.pdf\u201D");
    EXPECT_EQ(Leafrin::FileQuestions::replaceOriginalText("Doc.pdf"),
              "PDF Tools always saves a new file and leaves \u201CDoc.pdf\u201D as it is. Choose a different name "
              "or folder.");

    // The original again, then Cancel: nothing is written, the notice stays.
    questions->saveAnswers.enqueue(original);
    questions->chooseAgainAnswers.enqueue(false);
    model->saveOrganised();
    // Two panels from the first save and one from this one: Cancel ends the question without
    // opening another.
    EXPECT_EQ(questions->savePanels.size(), 3);
    EXPECT_EQ(noticeText(*model), "Saved \u201Ccopy.pdf\u201D");
    EXPECT_EQ(digest(original), before);
    // QDir sorts names without regard to case by default, which puts copy.pdf before Doc.pdf. The
    // full list also shows that no further PDF was left behind.
    EXPECT_EQ(QDir(dir()).entryList({"*.pdf"}, QDir::Files), (QStringList{"copy.pdf", "Doc.pdf"}));
}

TEST_F(SaveQuestion, AnotherExistingFileIsReplacedWholeAndAFailedWriteIsReported)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({pdf("Doc.pdf", 2)});
    // This file exists but is not one the work came from, so it may be overwritten; two readable
    // pages show that none of the old bytes got in the way.
    const QUrl other = save("other.pdf", "old bytes");
    questions->saveAnswers.enqueue(other);
    model->saveOrganised();
    EXPECT_EQ(pageCount(read(other)), 2);

    questions->saveAnswers.enqueue(QUrl::fromLocalFile(dir().filePath("missing/new.pdf")));
    model->saveOrganised();
    EXPECT_EQ(noticeText(*model),
              "\u201Cnew.pdf\u201D could not be written. The folder \u201Cmissing\u201D isn't there any more.");
    // After a failed write there is no file to show, so the notice offers none, not even the one
    // saved just before.
    EXPECT_FALSE(model->notice()->reveal.has_value());
}
