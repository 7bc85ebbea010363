/*
 * Checks the app model on its own, with no window: which settings it takes at start, how it routes
 * incoming files, and what opening, failing to open or replacing a PDF does to its state. The
 * fixture supplies a settings map, scripted answers to the model's questions and a folder for
 * signatures. A test fills these first, then makes the model, calls its setters or hands it files,
 * and reads the result back from the model or from the settings map. That order matters, since
 * stored choices are expected to show as soon as the model exists and a question takes its answer
 * from a queue filled beforehand.
 */
#include "WorkbenchSupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using Leafrin::AppModel;
using Leafrin::CompressPreset;
using Leafrin::InkColor;
using Leafrin::SplitMode;
using Leafrin::Tool;

namespace {

// Every pixel is opaque, so the premultiplied format holds the same colour values as a plain one
// would. The size is the part that varies between callers.
QImage inkBlock(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(10, 10, 30));
    return image;
}

} // namespace

class WorkbenchSettings : public WorkbenchTest {};

TEST_F(WorkbenchSettings, EmptySettingsGiveTheDefaultsAndTheFirstSignature)
{
    {
        // The inner scope ends this model before the settings are wiped, so the second model below
        // can only know what was kept outside the settings map.
        const auto model = makeModel();
        EXPECT_EQ(model->tool(), Tool::merge);
        EXPECT_EQ(model->splitMode(), SplitMode::oneFile);
        EXPECT_EQ(model->preset(), CompressPreset::ebook);
        EXPECT_EQ(model->ink(), InkColor::black);
        EXPECT_FALSE(model->selectedSignature().has_value());
        // Having no signature leaves the key out altogether; an empty value is not written in its
        // place.
        EXPECT_FALSE(defaults->values.contains(AppModel::signatureKey));
        model->addSignature(inkBlock(QSize(30, 10)));
        model->addSignature(inkBlock(QSize(40, 10)));
        ASSERT_EQ(model->signatures().size(), 2);
    }
    // Only the choices are wiped here. The two signatures are still found afterwards, so they do
    // not depend on the settings.
    defaults->values.clear();
    const auto model = makeModel();
    ASSERT_EQ(model->signatures().size(), 2);
    EXPECT_EQ(model->selectedSignature(), model->signatures().first().id);
    // The fallback to the first signature is also stored, so the next start finds a choice that
    // exists.
    EXPECT_EQ(defaults->values.value(AppModel::signatureKey).toString(), model->signatures().first().id);
}

TEST_F(WorkbenchSettings, StoredValuesAreTakenAndUnknownOnesFallBack)
{
    struct Case {
        QString tool, splitMode, preset, ink;
        Tool wantTool;
        SplitMode wantMode;
        CompressPreset wantPreset;
        InkColor wantInk;
    };
    // The first two rows use known words and expect them to be taken as they are. The third has an
    // unknown word in each field and expects the four defaults. Its "Sign" differs from the known
    // "sign" only in the capital, so matching has to respect case.
    const QList<Case> cases{
        {"sign", "perPage", "print", "blue", Tool::sign, SplitMode::perPage, CompressPreset::print, InkColor::blue},
        {"organise", "perRange", "screen", "black", Tool::organise, SplitMode::perRange, CompressPreset::screen,
         InkColor::black},
        {"Sign", "pages", "tiny", "red", Tool::merge, SplitMode::oneFile, CompressPreset::ebook, InkColor::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        // The whole map is replaced, so nothing from the row before is left over. It has to be in
        // place before the model is made, because no setter is called afterwards to bring the
        // values in.
        defaults->values = {{AppModel::toolKey, c.tool},
                            {AppModel::splitModeKey, c.splitMode},
                            {AppModel::presetKey, c.preset},
                            {AppModel::inkKey, c.ink}};
        const auto model = makeModel();
        EXPECT_EQ(model->tool(), c.wantTool);
        EXPECT_EQ(model->splitMode(), c.wantMode);
        EXPECT_EQ(model->preset(), c.wantPreset);
        EXPECT_EQ(model->ink(), c.wantInk);
    }
}

TEST_F(WorkbenchSettings, AStoredSignatureThatIsGoneSelectsTheFirstAndWritesItBack)
{
    Leafrin::SignatureStore store(signatureFolder());
    // The store gives back one of several alternatives. If the save had failed, std::get would
    // throw and end the test here, before the id is used.
    const auto kept = std::get<Leafrin::SavedSignature>(store.save(inkBlock(QSize(20, 10))));
    // This names a picture that was never saved in the folder, so the model starts with a choice
    // it cannot find.
    defaults->values.insert(AppModel::signatureKey, QStringLiteral("signature-1-GONE00.png"));
    const auto model = makeModel();
    EXPECT_EQ(model->selectedSignature(), kept.id);
    EXPECT_EQ(defaults->values.value(AppModel::signatureKey).toString(), kept.id);

    // A stored choice that is there stays chosen.
    const auto other = std::get<Leafrin::SavedSignature>(store.save(inkBlock(QSize(20, 10))));
    // The key is written again now that the folder holds two signatures, so finding the kept one
    // chosen is not just the result of it being the sole candidate.
    defaults->values.insert(AppModel::signatureKey, kept.id);
    EXPECT_EQ(makeModel()->selectedSignature(), kept.id);
    Q_UNUSED(other);
}

TEST_F(WorkbenchSettings, EverySetWritesItsKeyEvenWhenUnchanged)
{
    const auto model = makeModel();
    // Each call passes the value the model already has by default. A setter that returned early on
    // an unchanged value would therefore be caught here.
    const QList<std::pair<QString, std::function<void()>>> sets{
        {AppModel::toolKey, [&] { model->setTool(Tool::merge); }},
        {AppModel::splitModeKey, [&] { model->setSplitMode(SplitMode::oneFile); }},
        {AppModel::presetKey, [&] { model->setPreset(CompressPreset::ebook); }},
        {AppModel::inkKey, [&] { model->setInk(InkColor::black); }},
    };
    for (const auto& [key, set] : sets) {
        SCOPED_TRACE(key.toStdString());
        // With the key taken out first, finding it afterwards proves that this very call wrote it.
        defaults->values.remove(key);
        set();
        EXPECT_TRUE(defaults->values.contains(key));
    }
    // These values differ from the defaults, so the words written can be checked too. They are the
    // same words that the model accepts when it reads the settings back, which is what makes a
    // choice survive a restart.
    model->setTool(Tool::compress);
    model->setSplitMode(SplitMode::perRange);
    model->setPreset(CompressPreset::screen);
    model->setInk(InkColor::blue);
    EXPECT_EQ(defaults->values.value(AppModel::toolKey).toString(), "compress");
    EXPECT_EQ(defaults->values.value(AppModel::splitModeKey).toString(), "perRange");
    EXPECT_EQ(defaults->values.value(AppModel::presetKey).toString(), "screen");
    EXPECT_EQ(defaults->values.value(AppModel::inkKey).toString(), "blue");

    // With no settings store nothing is read or written, and nothing fails.
    AppModel bare(Leafrin::SignatureStore(signatureFolder()), nullptr, questions);
    // The choice still has to change in memory when there is nowhere to store it.
    bare.setTool(Tool::sign);
    EXPECT_EQ(bare.tool(), Tool::sign);
}

class WorkbenchIncoming : public WorkbenchTest {};

TEST_F(WorkbenchIncoming, FilesGoWhereTheyFit)
{
    const QUrl one = pdf("one.pdf", 2), two = pdf("two.pdf", 3), photo = picture("photo.png");
    const QUrl text = save("notes.txt", "hello");
    // An empty wantNotice means that the notice is left unchecked for that row; it does not claim
    // that there is none.
    struct Case {
        const char* name;
        Tool tool;
        QList<QUrl> files;
        Tool wantTool;
        bool wantOpen;
        QStringList wantMerge;
        QString wantNotice;
    };
    // A single PDF opens in the current tool, while two PDFs, or an image, go to merge whatever
    // tool was chosen. The second row passes two.pdf before one.pdf and expects that order in the
    // list, so incoming files are not sorted. Text alone changes neither the tool nor the list and
    // only brings up a notice.
    const QList<Case> cases{
        {"one PDF in organise", Tool::organise, {one}, Tool::organise, true, {}, {}},
        {"two PDFs", Tool::organise, {two, one}, Tool::merge, false, {"two.pdf", "one.pdf"}, {}},
        {"a photo in split", Tool::split, {photo}, Tool::merge, false, {"photo.png"}, {}},
        {"only text", Tool::sign, {text}, Tool::sign, false, {}, "PDF Tools works with PDFs and images."},
        {"nothing", Tool::sign, {}, Tool::sign, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own model, since files added to the merge list would otherwise carry
        // over into the next row.
        const auto model = makeModel();
        model->setTool(c.tool);
        // An old error is put up so that the rows that open a file can show that opening takes it
        // away.
        model->setNotice(Leafrin::Notice::error(QStringLiteral("old")));
        if (c.files.isEmpty())
            model->clearNotice();
        model->receive(c.files);
        EXPECT_EQ(model->tool(), c.wantTool);
        EXPECT_EQ(model->file().has_value(), c.wantOpen);
        QStringList merged;
        for (const auto& item : model->mergeItems())
            merged.append(QFileInfo(item.url.toLocalFile()).fileName());
        EXPECT_EQ(merged, c.wantMerge);
        if (c.wantOpen) {
            EXPECT_FALSE(model->notice().has_value());
        }
        if (!c.wantNotice.isEmpty()) {
            ASSERT_TRUE(model->notice().has_value());
            EXPECT_EQ(model->notice()->text, c.wantNotice);
            EXPECT_TRUE(model->notice()->isError);
        }
    }
}

TEST_F(WorkbenchIncoming, ChoosingFilesAsksByTool)
{
    const QUrl a = pdf("a.pdf", 1), b = pdf("b.pdf", 1);
    const auto model = makeModel();
    // Each call to chooseFiles uses up one queued answer, so the answer has to be in the queue
    // before the call.
    questions->files.enqueue({a, b});
    model->chooseFiles();
    EXPECT_EQ(model->mergeItems().size(), 2);

    model->setTool(Tool::split);
    // Split works on one file, so of the two offered the first is opened. Passing b before a tells
    // taking the first apart from sorting by name.
    questions->files.enqueue({b, a});
    model->chooseFiles();
    ASSERT_TRUE(model->file().has_value());
    EXPECT_EQ(model->file()->url, b);
    // One pair is recorded for each time the files were asked for: the first from merge, the
    // second from split. It is compared before the third call, which would add another.
    EXPECT_EQ(questions->filesAsked, (QList<std::pair<bool, bool>>{{true, true}, {false, false}}));

    // The queue is empty by now, and the scripted questions treat that as a cancelled choice.
    model->chooseFiles();  // cancelled: nothing changes
    EXPECT_EQ(model->file()->url, b);
}

class WorkbenchOpening : public WorkbenchTest {};

TEST_F(WorkbenchOpening, PasswordsAreAskedAtMostThreeTimes)
{
    const QUrl locked = lockedPdf("name.pdf", QStringLiteral("right"));
    using Answers = QList<std::optional<QString>>;
    struct Case {
        const char* name;
        QUrl file;
        Answers answers;
        int wantPrompts;
        bool wantOpen;
    };
    // No value stands for a cancelled prompt and ends the asking at once, while an empty string is
    // a real answer that is tried and uses up one of the three attempts. The third row queues the
    // right password in fourth place: it must not be reached, so the file stays closed after three
    // prompts.
    const QList<Case> cases{
        {"wrong then right", locked, {"wrong", "right"}, 2, true},
        {"cancel", locked, {std::nullopt}, 1, false},
        {"three wrong", locked, {"a", "b", "c", "right"}, 3, false},
        {"empty answer is tried", locked, {"", "right"}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh questions for each row drop any answer left in the queue, such as the fourth one
        // of "three wrong", and start the record of prompts from nothing. They are made before the
        // model, which is to ask through them.
        questions = std::make_shared<Leafrin::ScriptedQuestions>();
        for (const auto& answer : c.answers)
            questions->passwords.enqueue(answer);
        const auto model = makeModel();
        model->setTool(Tool::sign);
        model->receive({c.file});
        // This has to stop the test on a mismatch, because the loop below indexes the record up to
        // the wanted count.
        ASSERT_EQ(questions->passwordsAsked.size(), c.wantPrompts);
        for (int i = 0; i < c.wantPrompts; ++i) {
            EXPECT_EQ(questions->passwordsAsked[i].fileName, "name.pdf");
            // The first prompt is a plain one and the later ones say that the last answer was
            // wrong. With two prompts the flags are false, then true.
            EXPECT_EQ(questions->passwordsAsked[i].retry, i > 0);
        }
        EXPECT_EQ(model->file().has_value(), c.wantOpen) << noticeText(*model).toStdString();
        if (c.wantOpen && model->file()) {
            // The working password stays with the open file, where later steps that read the same
            // bytes can find it.
            EXPECT_EQ(model->file()->password, QStringLiteral("right"));
        } else {
            // Cancelling and running out of attempts end in the same words.
            EXPECT_EQ(noticeText(*model), "\u201Cname.pdf\u201D is locked and was not opened.");
        }
    }
}

TEST_F(WorkbenchOpening, BadFilesEndInOneNoticeAndKeepTheOpenFile)
{
    const QUrl good = pdf("good.pdf", 3);
    const QUrl fake = save("x.pdf", "this is only text");
    const QUrl empty = emptyPdf("y.pdf");
    const QUrl missing = QUrl::fromLocalFile(dir().filePath("gone.pdf"));
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({good});
    ASSERT_TRUE(model->file().has_value());
    // The id is compared later instead of the address, so closing the file and loading it again
    // would not pass for keeping it.
    const QUuid openId = model->file()->id;
    struct Case {
        QUrl file;
        QString notice;
    };
    // The three files go to the same model one after another, so each new notice also has to
    // replace the one before it.
    for (const Case& c : {Case{fake, "\u201Cx.pdf\u201D could not be read as a PDF."},
                          Case{empty, "\u201Cy.pdf\u201D has no pages."},
                          Case{missing, "\u201Cgone.pdf\u201D could not be read as a PDF."}}) {
        SCOPED_TRACE(c.notice.toStdString());
        model->receive({c.file});
        EXPECT_EQ(noticeText(*model), c.notice);
        EXPECT_TRUE(model->notice()->isError);
        // Nothing was saved, so the notice has no file to point to.
        EXPECT_FALSE(model->notice()->reveal.has_value());
        EXPECT_EQ(model->file()->id, openId);
    }
}

// Without the PDF module (looked for in an empty folder) a document still
// opens, since its pages are counted and moved without drawing them, and the
// notice says why they stay blank. Run in a fresh copy of the test program: a
// module found missing stays missing for the life of a process.
TEST_F(WorkbenchOpening, WithoutThePdfModuleTheNoticeSaysWhyPagesAreBlank)
{
    // In this style the child starts the test program again and runs this test from its beginning,
    // so the child makes its own good.pdf. A plain fork would instead inherit any module this
    // process had already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QUrl good = pdf("good.pdf", 2);
    // The block runs in the child alone, so the changed module folder never reaches the model made
    // further down. The child ends with 0 only if the file opened and the notice reads exactly as
    // expected; otherwise it prints the notice it got and ends with 1. The empty pattern accepts
    // any error output.
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            qputenv("KESP_MODULES", QFile::encodeName(empty.path()));
            const auto model = makeModel();
            model->setTool(Tool::organise);
            model->receive({good});
            const QString expected =
                QStringLiteral("The pages can't be shown: Kesp's module kesp-pdf.so was not found in %1.").arg(empty.path());
            const bool said = model->file().has_value() && model->notice().has_value() && model->notice()->isError
                              && noticeText(*model) == expected;
            if (!said)
                std::fprintf(stderr, "notice: %s\n", model->notice() ? qPrintable(noticeText(*model)) : "none");
            std::_Exit(said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // With the module, opening clears the notice.
    const auto model = makeModel();
    model->setTool(Tool::organise);
    // A file that fails to open puts up a notice, which gives the good file something to clear.
    model->receive({save("x.pdf", "this is only text")});
    ASSERT_TRUE(model->notice().has_value());
    model->receive({good});
    EXPECT_FALSE(model->notice().has_value());
}

TEST_F(WorkbenchOpening, ASecondPdfLeavesNothingOfTheFirst)
{
    const QUrl first = pdf("first.pdf", 4), second = pdf("second.pdf", 2);
    const auto model = makeModel();
    // Without a signature the placing further down would do nothing, and the check for no
    // placements would pass without proving anything.
    model->addSignature(inkBlock(QSize(60, 20)));
    model->setTool(Tool::organise);
    model->receive({first});
    // From here each pane gets some state of its own: ranges and an anchor for split, a turned
    // page and a selection for organise, a placement and a later page for sign.
    model->setRangeText("1-2");
    model->toggleSplitPage(3, false);
    Leafrin::PagePlan plan = model->plan();
    plan.rotate({plan.pageSlots.first().id}, 90);
    // The turn was made on the local plan, so it has to be handed back before the model knows of
    // it.
    model->setPlan(plan);
    model->selectPage(plan.pageSlots[1].id, false, false);
    model->placeSignature(QPointF(0.5, 0.5));
    // Two steps from the first of four pages lands on index 2, which a document of two pages does
    // not have. Keeping it would leave the sign pane on a page that is not there.
    model->turnSignPage(2);
    ASSERT_EQ(model->placements().size(), 1);

    model->receive({second});
    EXPECT_EQ(model->file()->url, second);
    EXPECT_TRUE(model->rangeText().isEmpty());
    EXPECT_FALSE(model->splitAnchor().has_value());
    // The plan is built anew from the second file: two slots in place of four, with no turn
    // carried over.
    EXPECT_EQ(model->plan().pageSlots.size(), 2);
    EXPECT_TRUE(model->plan().isUnchanged());
    EXPECT_TRUE(model->organiseSelection().isEmpty());
    EXPECT_FALSE(model->organiseAnchor().has_value());
    EXPECT_TRUE(model->placements().isEmpty());
    EXPECT_FALSE(model->selectedPlacement().has_value());
    EXPECT_EQ(model->signPage(), 0);
    EXPECT_EQ(model->compressState().kind, Leafrin::CompressState::Kind::idle);
    // Only what belonged to the document is dropped; the chosen tool is not part of it.
    EXPECT_EQ(model->tool(), Tool::organise);
}
