// A file a source hands over itself (it answered "F": it could not save
// where it was told), against a real X server and a source of our own: the
// bytes are taken only as they were asked for, once, and the file written
// of them is handed over only while it is that file. A source that answers
// the ask for its bytes with its one letter again hands over nothing; one
// that hands its bytes over twice has the first answer kept, whole; and when
// another program moves the file being written away, or removes it, or puts
// a link or another file in its place, nothing is handed over, and what
// stands at the name is left alone.
#include "Platform/tests/live/DirectSaveLiveFixture.h"

namespace {

// What another program does to the file being written, between its pieces.
enum class Meddling { none, renamedAndLinked, renamedAndReplaced, removed };

} // namespace

TEST_F(DirectSaveLive, AHandedOverFileIsTakenOnlyAsItWasAskedForAndOnlyWhileItIsTheFileWritten)
{
    const QString moved = QStringLiteral("I moved it.pdf");
    const QString changed = QStringLiteral("Another program moved or replaced the file while it was being written.");
    const QString gated[] = {QStringLiteral("gated"), QStringLiteral("bytes=%1").arg(4 * 65536),
                             QStringLiteral("piece=65536")};
    struct Case {
        const char* name;
        QStringList options;  // the source's, beside "own"
        Meddling meddling;
        QString words;        // empty: the file is handed over whole
    };
    const Case cases[] = {
        {"answers its \"F\" again where the bytes were asked for", {QStringLiteral("again")}, Meddling::none,
         QStringLiteral("The program handed over something other than the file.")},
        {"hands its bytes over twice", {QStringLiteral("twice")}, Meddling::none, {}},
        {"the file renamed away as it comes and a link put in its place", {gated[0], gated[1], gated[2]},
         Meddling::renamedAndLinked, changed},
        {"the file renamed away as it comes and another put in its place", {gated[0], gated[1], gated[2]},
         Meddling::renamedAndReplaced, changed},
        {"the file removed as it comes", {gated[0], gated[1], gated[2]}, Meddling::removed, changed},
    };
    // A file of the user's, outside the folder, that a link may point to.
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(notes, QByteArray("the user's own notes\n")));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("F"), pattern,
                                                 QStringList{QStringLiteral("own")} + each.options));
        ask("report.pdf");
        const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
        if (each.meddling != Meddling::none) {
            // The first piece is on the disk; then another program meddles,
            // and the source hands the rest over.
            ASSERT_TRUE(source.allowPiece());
            ASSERT_TRUE(waitFor([&] { return QFileInfo(report).size() == 65536; })) << "the first piece never came";
            const QByteArray name = QFile::encodeName(report);
            if (each.meddling != Meddling::removed) {
                ASSERT_EQ(::rename(name.constData(), QFile::encodeName(QDir(folder).filePath(moved)).constData()), 0);
                ASSERT_TRUE(each.meddling == Meddling::renamedAndLinked ? QFile::link(notes, report)
                                                                        : writeFile(report, patternBytes));
            } else {
                ASSERT_EQ(::unlink(name.constData()), 0);
            }
            for (int piece = 2; piece <= 4; ++piece)
                ASSERT_TRUE(source.allowPiece());
        }
        ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
        if (each.options.contains(QStringLiteral("twice"))) {
            // The second answer has reached this program, and been handled.
            ASSERT_TRUE(waitFor([&] { return source.output().contains("answered twice"); }))
                << source.output().toStdString();
            ASSERT_TRUE(source.waitUntilHandled());
            ASSERT_TRUE(TestSupport::waitForXEvents());
        }
        if (each.words.isEmpty()) {
            EXPECT_EQ(heard.errors.join(u'|').toStdString(), "");
            EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(report)});
            // Whatever the exchange still had in hand is done once it goes.
            exchange.reset();
            EXPECT_TRUE(readFile(report) == patternBytes)
                << "the file handed over is not what was handed over first: " << QFileInfo(report).size() << " bytes";
        } else {
            EXPECT_EQ(heard.errors.join(u'|').toStdString(), each.words.toStdString());
            EXPECT_TRUE(heard.files.isEmpty()) << "handed over " << heard.files.value(0).toString().toStdString();
        }
        EXPECT_TRUE(readFile(notes) == "the user's own notes\n") << "the user's file outside was changed";
    }
}
