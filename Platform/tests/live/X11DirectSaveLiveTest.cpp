// One receipt of a file promised through direct save, against a real X
// server (Xvfb) and a source program of our own that owns the drag's
// selection and answers as told: the bytes a source hands over, in pieces
// or in one property, are read a part at a time and written as they come,
// memory staying flat, and no more than a source may hand over is taken;
// the time limit counts from the source's last headway; a source that
// could not save where it was told has the bytes it hands over written, one
// that failed is given up; a source that says it saved the file and writes
// it only once the drop has ended is waited for; a file with a second name
// elsewhere is refused; a source that says it saved and then saves in two
// steps (a temporary file renamed, an empty file written
// after, a file finished after it was opened again) is taken with what it
// ended with, also when it pauses between them on the real clock; a hidden
// or partial name or an empty file is taken only after a long quiet; and a
// receipt still under way when the drag watch stops is told so, its folder
// cleaned. Time moves by the test's hand (SteppedScheduler, or
// ManualScheduler where no time may pass unless the test moves it), and
// each step waits for a state.
#include "Platform/tests/live/DirectSaveLiveFixture.h"
#include "Platform/Files/FolderArrivals.h"

namespace {

// A line of /proc/self/status in kibibytes ("VmRSS", "VmHWM"); -1 when missing.
qint64 statusKib(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak resident size afresh from the present one.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The peak's growth in kibibytes held under a bound in mebibytes. Under the
// sanitizers freed memory is kept aside for a while (to catch its later
// use), so there the figure is shown and not judged.
void expectGrowthUnder(qint64 grownKib, qint64 boundMib, const char* whileWhat)
{
    std::printf("the peak grew by %lld MiB while %s\n", static_cast<long long>(grownKib / 1024), whileWhat);
    EXPECT_TRUE(Platform::Sanitizers::present || grownKib < boundMib * 1024)
        << "the peak grew by " << grownKib / 1024 << " MiB while " << whileWhat;
}

// Whether the file holds exactly size bytes of the pattern repeated.
bool holdsRepeated(const QString& path, const QByteArray& pattern, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    constexpr qint64 chunk = 1 << 20;
    for (qint64 offset = 0; offset < size; offset += chunk) {
        const qint64 count = std::min(chunk, size - offset);
        if (file.read(count) != repeated(pattern, offset, count))
            return false;
    }
    return true;
}

} // namespace


// The source's answer says who writes the file. "F": it could not save
// where it was told (Chromium never does) and hands the bytes over as
// application/octet-stream, which are written there. "E": it failed and has
// told the user itself: the receipt fails in words, and nothing is asked
// for or written, though this source would still hand its bytes over.
TEST_F(DirectSaveLive, ASourceThatCouldNotSaveThereHandsItsBytesOverAndOneThatFailedIsGivenUp)
{
    struct Case {
        const char* what;
        QString answer;
        bool written;
    };
    for (const Case& each : {Case{"could not save there", QStringLiteral("F"), true},
                             Case{"failed", QStringLiteral("E"), false}}) {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("harbour.png", each.answer, pattern, {QStringLiteral("own")}));
        ask("harbour.png");
        ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
        const QString file = QDir(folder).filePath(QStringLiteral("harbour.png"));
        if (each.written) {
            EXPECT_EQ(heard.errors.join(u'|').toStdString(), "");
            EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(file)});
            EXPECT_TRUE(readFile(file) == patternBytes) << "the file is not what was handed over";
        } else {
            EXPECT_EQ(heard.errors.join(u'|').toStdString(), "The program failed to save the file.");
            EXPECT_TRUE(heard.files.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(file)) << "a file was written for a source that failed";
        }
    }
}

// 256 MiB handed over in pieces of 1 MiB: each piece is written as it
// comes, so the program holds no more than a few pieces at a time.
TEST_F(DirectSaveLive, BytesHandedOverInPiecesAreWrittenAsTheyComeAndMemoryStaysFlat)
{
    constexpr qint64 size = qint64(256) << 20;
    ASSERT_TRUE(source.startDirectSaveSource(
        "Big.bin", QStringLiteral("F"), pattern,
        {QStringLiteral("own"), QStringLiteral("bytes=%1").arg(size), QStringLiteral("piece=%1").arg(1 << 20)}));
    if (!resetPeak())
        GTEST_SKIP() << "the peak resident size cannot be reset here (/proc/self/clear_refs)";
    const qint64 before = statusKib("VmRSS");
    ASSERT_GT(before, 0);

    ask("Big.bin");
    ASSERT_TRUE(waitFor([&] { return over(); }, 300000)) << "the hand-over never ended: " << source.output().toStdString();
    const qint64 grown = statusKib("VmHWM") - before;

    ASSERT_EQ(heard.errors, QStringList());
    const QString written = QDir(folder).filePath(QStringLiteral("Big.bin"));
    ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(written)});
    EXPECT_TRUE(heard.arrived);
    EXPECT_TRUE(waitFor([&] { return source.output().contains("sent " + QByteArray::number(size)); }));
    EXPECT_TRUE(holdsRepeated(written, patternBytes, size)) << "the file is not what was handed over";
    expectGrowthUnder(grown, 64, "256 MiB came");
}

// 64 MiB handed over in one property, as a source that builds it by
// appends does: it is read a part at a time, the program's own thread going
// on between parts (a heartbeat on it sees the bytes come a little at a
// time, never all at once), memory stays flat, and the file is whole.
TEST_F(DirectSaveLive, BytesHandedOverInOnePropertyAreReadAPartAtATime)
{
    constexpr qint64 size = qint64(64) << 20;
    ASSERT_TRUE(source.startDirectSaveSource(
        "Whole.bin", QStringLiteral("F"), pattern,
        {QStringLiteral("own"), QStringLiteral("whole"), QStringLiteral("bytes=%1").arg(size),
         QStringLiteral("piece=%1").arg(8 << 20)}));
    if (!resetPeak())
        GTEST_SKIP() << "the peak resident size cannot be reset here (/proc/self/clear_refs)";
    const qint64 before = statusKib("VmRSS");
    ASSERT_GT(before, 0);

    // Each turn of the thread's event loop looks at how much has come.
    qint64 seen = 0, mostAtOnce = 0;
    int turnsWhileComing = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = exchange ? exchange->handedOver() : 0;
        mostAtOnce = std::max(mostAtOnce, now - seen);
        seen = now;
        if (now > 0 && now < size)
            ++turnsWhileComing;
    });
    heartbeat.start();
    ask("Whole.bin");
    ASSERT_TRUE(waitFor([&] { return over(); }, 300000)) << "the hand-over never ended: " << source.output().toStdString();
    heartbeat.stop();
    const qint64 grown = statusKib("VmHWM") - before;

    ASSERT_EQ(heard.errors, QStringList());
    const QString written = QDir(folder).filePath(QStringLiteral("Whole.bin"));
    ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(written)});
    EXPECT_TRUE(holdsRepeated(written, patternBytes, size)) << "the file is not what was handed over";
    // A part or two at a time.
    EXPECT_LE(mostAtOnce, qint64(1) << 20)
        << "the thread went on only after " << mostAtOnce / (1 << 20) << " MiB were read in one go";
    EXPECT_GE(turnsWhileComing, 32) << "the thread turned only " << turnsWhileComing << " times while 64 MiB came";
    expectGrowthUnder(grown, 32, "64 MiB came in one property");
}

// More than a source may hand over is refused as soon as its size is known,
// before any of it is kept, whether it comes in one property or in pieces.
TEST_F(DirectSaveLive, MoreThanASourceMayHandOverIsRefusedBeforeItIsRead)
{
    most = 1 << 20;
    for (const QString& how : {QStringLiteral("whole"), QStringLiteral("piece=262144")}) {
        SCOPED_TRACE(how.toStdString());
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("Big.bin", QStringLiteral("F"), pattern,
                                                 {QStringLiteral("own"), how, QStringLiteral("bytes=%1").arg(4 << 20)}));
        ask("Big.bin");
        ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
        EXPECT_EQ(heard.errors.join(u'|').toStdString(), "The program handed over too much.");
        EXPECT_TRUE(heard.files.isEmpty());
        EXPECT_LE(exchange->handedOver(), most);
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Big.bin"))); }))
            << "what was handed over stayed";
    }
}

// A slow source that keeps handing pieces over is waited for however long
// it takes; one that goes quiet is given up a limit after its last piece,
// and what it had handed over is removed.
TEST_F(DirectSaveLive, TheLimitCountsFromTheSourcesLastHeadway)
{
    constexpr int pieces = 8;
    constexpr qint64 piece = 64 * 1024;
    ASSERT_TRUE(source.startDirectSaveSource("Slow.bin", QStringLiteral("F"), pattern,
                                             {QStringLiteral("own"), QStringLiteral("gated"),
                                              QStringLiteral("bytes=%1").arg(pieces * piece),
                                              QStringLiteral("piece=%1").arg(piece)}));
    ask("Slow.bin", 30.0);
    // Each piece is heard when it is taken and again when it is written.
    const QString slow = QDir(folder).filePath(QStringLiteral("Slow.bin"));
    for (int i = 0; i < pieces; ++i) {
        clock->skip(20);
        ASSERT_FALSE(over()) << "cut off after " << (i + 1) * 20 << " s with a piece " << 20 << " s ago: "
                             << heard.errors.join(u' ').toStdString();
        ASSERT_TRUE(source.allowPiece());
        ASSERT_TRUE(waitFor([&] { return QFileInfo(slow).size() == (i + 1) * piece; })) << "piece " << i + 1 << " never came";
    }
    ASSERT_TRUE(waitFor([&] { return over(); }));
    ASSERT_EQ(heard.errors, QStringList());
    EXPECT_TRUE(holdsRepeated(slow, patternBytes, pieces * piece));

    // Another that stops after two pieces.
    ASSERT_TRUE(anew());
    ASSERT_TRUE(source.startDirectSaveSource("Stalls.bin", QStringLiteral("F"), pattern,
                                             {QStringLiteral("own"), QStringLiteral("gated"),
                                              QStringLiteral("bytes=%1").arg(pieces * piece),
                                              QStringLiteral("piece=%1").arg(piece)}));
    ask("Stalls.bin", 30.0);
    ASSERT_TRUE(source.allowPiece());
    ASSERT_TRUE(source.allowPiece());
    const QString partial = QDir(folder).filePath(QStringLiteral("Stalls.bin"));
    ASSERT_TRUE(waitFor([&] { return QFileInfo(partial).size() == 2 * piece; }));
    clock->skip(29);
    EXPECT_FALSE(over());
    clock->skip(2);
    ASSERT_TRUE(over());
    EXPECT_EQ(heard.errors, QStringList{QStringLiteral("The program stopped handing over the file.")});
    EXPECT_TRUE(heard.files.isEmpty());
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(partial); })) << "what the quiet source handed over stayed";
}

// Bytes the source writes into the folder are headway, as bytes it hands
// over are: a source that writes its file for 40 s, a piece every 10 s,
// past the 30 s limit, is waited for and handed over whole, whether it says
// "S" first or only once the file is written (as a large member extracted
// onto a slow disk). One that stops writing is given up a limit after its
// last bytes, and none outlasts the outer bound however steadily it writes.
TEST_F(DirectSaveLive, ASourceStillWritingItsFileAtTheLimitIsWaitedFor)
{
    constexpr qint64 piece = 64 * 1024;
    const auto start = [&](const QString& answer, int pieces) {
        return anew() && source.startDirectSaveSource("report.pdf", answer, pattern,
                                                      {QStringLiteral("own"), QStringLiteral("gated"),
                                                       QStringLiteral("bytes=%1").arg(pieces * piece),
                                                       QStringLiteral("piece=%1").arg(piece)});
    };
    const auto grewTo = [&](qint64 bytes) {
        return waitFor([&] { return source.output().contains("grew " + QByteArray::number(bytes) + '\n'); });
    };
    // The time moves only once the receipt has taken in what the source did:
    // it heard of headway with that many bytes in the file, and handled the
    // source's "S" when it gave one.
    const auto takenIn = [&](qint64 bytes, bool answered) {
        return waitFor([&] { return over() || (heard.headwayAt >= bytes && (!answered || heard.released == 1)); });
    };
    const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
    for (const QString& answer : {QStringLiteral("G"), QStringLiteral("U")}) {
        SCOPED_TRACE(answer == u"G" ? "says \"S\" first" : "says \"S\" once written");
        const bool saysFirst = answer == u"G";
        ASSERT_TRUE(start(answer, 5));
        ask("report.pdf", 30.0);
        ASSERT_TRUE(grewTo(piece)) << source.output().toStdString();
        ASSERT_TRUE(takenIn(piece, saysFirst)) << "the receipt never heard of the first piece";
        for (int i = 2; i <= 5; ++i) {
            clock->skip(10);
            ASSERT_FALSE(over()) << "given up " << (i - 1) * 10 << " s after the ask, the last bytes 10 s before: "
                                 << heard.errors.join(u' ').toStdString();
            ASSERT_TRUE(source.allowPiece());
            ASSERT_TRUE(grewTo(i * piece)) << "piece " << i << " never came: " << source.output().toStdString();
            ASSERT_TRUE(takenIn(i * piece, saysFirst)) << "the receipt never heard of piece " << i;
        }
        ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
        ASSERT_EQ(heard.errors, QStringList());
        ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(report)});
        EXPECT_TRUE(holdsRepeated(report, patternBytes, 5 * piece))
            << "handed over " << QFileInfo(report).size() << " bytes";
    }

    // One that stops after two pieces: not waited for past a limit after them.
    ASSERT_TRUE(start(QStringLiteral("G"), 5));
    ask("report.pdf", 30.0);
    ASSERT_TRUE(grewTo(piece));
    ASSERT_TRUE(source.allowPiece());
    ASSERT_TRUE(grewTo(2 * piece));
    ASSERT_TRUE(takenIn(2 * piece, true)) << "the receipt never heard of the second piece";
    clock->skip(25);
    EXPECT_FALSE(over()) << heard.errors.join(u' ').toStdString();
    // The limit looks at the bytes the kernel told of last: two limits at most.
    clock->skip(40);
    ASSERT_TRUE(over());
    EXPECT_EQ(heard.errors, QStringList{QStringLiteral("The program said it saved the file, but it never came.")});
    EXPECT_TRUE(heard.files.isEmpty());

    // One still writing at the outer bound.
    longest = 45;
    ASSERT_TRUE(start(QStringLiteral("G"), 10));
    ask("report.pdf", 30.0);
    ASSERT_TRUE(grewTo(piece));
    ASSERT_TRUE(takenIn(piece, true));
    for (int i = 2; i <= 5; ++i) {
        clock->skip(10);
        ASSERT_FALSE(over()) << heard.errors.join(u' ').toStdString();
        ASSERT_TRUE(source.allowPiece());
        ASSERT_TRUE(grewTo(i * piece));
        ASSERT_TRUE(takenIn(i * piece, true)) << "the receipt never heard of piece " << i;
    }
    clock->skip(10);
    ASSERT_TRUE(over()) << "still waiting " << 50 << " s after the ask, with an outer bound of 45 s";
    EXPECT_EQ(heard.errors, QStringList{QStringLiteral("The program took too long to save the file.")});
    EXPECT_TRUE(heard.files.isEmpty());
}

// Archive managers say "S" at once and write the file, under its own name,
// only once the drop has ended: the drop is let go and the file waited for.
TEST_F(DirectSaveLive, AFileWrittenOnlyOnceTheDropHasEndedIsWaitedFor)
{
    const QString member = dir.filePath(QStringLiteral("Harbour.png"));
    ASSERT_TRUE(QFile::copy(pattern, member));
    ASSERT_TRUE(source.startDirectSaveSource("xds.txt", QStringLiteral("L"), member, {QStringLiteral("own")}));
    ask("xds.txt");
    ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
    EXPECT_EQ(heard.released, 1) << "the drop was not let go before the file came";
    ASSERT_EQ(heard.errors, QStringList());
    const QString arrived = QDir(folder).filePath(QStringLiteral("Harbour.png"));
    ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(arrived)});
    EXPECT_TRUE(waitFor([&] { return source.output().contains("wrote " + QFile::encodeName(arrived)); }));
    EXPECT_TRUE(holdsRepeated(arrived, patternBytes, patternBytes.size()));
    EXPECT_EQ(heard.ended, 1);
    EXPECT_TRUE(heard.arrived);

    // One whose file never comes is given up a limit after the answer.
    ASSERT_TRUE(anew());
    finishOnRelease = false;  // so the source never writes
    ASSERT_TRUE(source.startDirectSaveSource("xds.txt", QStringLiteral("L"), member, {QStringLiteral("own")}));
    ask("xds.txt");
    ASSERT_TRUE(waitFor([&] { return heard.released == 1; }));
    clock->skip(29);
    EXPECT_FALSE(over());
    clock->skip(2);
    ASSERT_TRUE(over());
    EXPECT_EQ(heard.errors, QStringList{QStringLiteral("The program said it saved the file, but it never came.")});
}

// The receiving folder is one receipt's alone: every file the source
// finishes there is handed over, the one at the place named and whatever it
// wrote beside it (as an archive manager writes every member dragged
// together), and only once the source has stopped writing.
TEST_F(DirectSaveLive, EveryFileTheSourceFinishesInTheFolderIsHandedOverOnceItHasStoppedWriting)
{
    const auto handedNames = [&] {
        QStringList names;
        for (const QUrl& file : std::as_const(heard.files)) {
            EXPECT_EQ(QFileInfo(file.toLocalFile()).path(), QDir(folder).path());
            EXPECT_GT(QFileInfo(file.toLocalFile()).size(), 0) << file.toLocalFile().toStdString();
            names << file.fileName();
        }
        names.sort();
        return names;
    };

    // A second file written beside the named one before the answer.
    ASSERT_TRUE(askForReport(QStringLiteral("S"), QStringLiteral("beside=Ferry times.txt")));
    ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
    ASSERT_EQ(heard.errors, QStringList());
    EXPECT_EQ(handedNames().join(u'|').toStdString(), "Ferry times.txt|report.pdf");

    // A source that says "S" and then writes a set of 6,000 files, half of
    // it written whole by the time its answer is read, the rest while this
    // program's thread is free to watch them come: the whole set, never the
    // half there at the answer. No time passes but by the test's hand.
    timers = &manual;
    constexpr int files = 6000;
    ASSERT_TRUE(anew());
    ASSERT_TRUE(source.startDirectSaveSource(
        "report.pdf", QStringLiteral("T"), pattern,
        {QStringLiteral("own"), QStringLiteral("gated"), QStringLiteral("set=%1").arg(files)}));
    ask("report.pdf");
    ASSERT_TRUE(source.waitForLineHoldingEvents("wrote set " + QByteArray::number(files / 2)))
        << source.output().toStdString();
    ASSERT_TRUE(waitFor([&] { return over() || heard.released == 1; }));
    ASSERT_FALSE(over()) << "handed over " << heard.files.size() << " of " << files << " files at the answer";
    ASSERT_TRUE(source.allowPiece());
    ASSERT_TRUE(waitFor([&] { return source.output().contains("wrote set " + QByteArray::number(files)); }, 60000))
        << source.output().toStdString();
    // The quiet wait runs from the last change the receipt has heard of,
    // and when it ends the receipt first reads what the kernel told since
    // (the whole folder again when more came than the kernel could tell).
    ASSERT_TRUE(waitForQuiet());
    manual.advance(DirectSaveExchange::settleSeconds);
    ASSERT_TRUE(waitForQuiet()) << "the receipt stopped waiting for the folder to stay quiet";
    manual.advance(DirectSaveExchange::settleSeconds);
    ASSERT_TRUE(waitFor([&] { return over(); })) << "still waiting once the source had stopped writing";
    ASSERT_EQ(heard.errors, QStringList());
    QStringList set;
    for (int i = 1; i <= files; ++i)
        set << QStringLiteral("set-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
    const QStringList names = handedNames();
    EXPECT_EQ(names.size(), files) << "handed over " << names.size() << " of " << files << " files";
    EXPECT_TRUE(names == set);
}

// A source that "saves" the file by giving one of the user's files a second
// name in our folder hands over no file: it is refused, and that second
// name removed; the user's file stays as it was.
TEST_F(DirectSaveLive, AFileWithAnotherNameElsewhereIsNotTaken)
{
    const QString mine = dir.filePath(QStringLiteral("Private.txt"));
    ASSERT_TRUE(QFile::copy(pattern, mine));
    ASSERT_TRUE(source.startDirectSaveSource("Private.txt", QStringLiteral("H"), mine, {QStringLiteral("own")}));
    ask("Private.txt");
    ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
    EXPECT_TRUE(heard.files.isEmpty()) << heard.files.first().toLocalFile().toStdString();
    ASSERT_EQ(heard.errors.size(), 1);
    EXPECT_TRUE(heard.errors.first().contains(QStringLiteral("another name elsewhere"))) << heard.errors.first().toStdString();
    EXPECT_FALSE(heard.arrived);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Private.txt"))));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_TRUE(holdsRepeated(mine, patternBytes, patternBytes.size()));
}

// A source that says "S" and then puts a folder in our folder: handed over
// as a folder once its files are written, also with a file that has two
// names inside it (an archive keeps hard links); one that gives a file of
// the user's a name inside it hands over nothing, and that name goes.
TEST_F(DirectSaveLive, AFolderIsHandedOverUnlessAFileInItHasAnotherNameElsewhere)
{
    struct Case {
        const char* name;
        bool linkedElsewhere;
    };
    const Case cases[] = {{"a file with a second name in the folder", false},
                          {"a file of the user's given a name in the folder", true}};
    finishOnRelease = false;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString mine = dir.filePath(QStringLiteral("Private.txt"));
        QFile::remove(mine);
        ASSERT_TRUE(QFile::copy(pattern, mine));
        ASSERT_TRUE(askForReport(QStringLiteral("L"), QStringLiteral("gated")));
        ASSERT_TRUE(waitFor([&] { return heard.released == 1; })) << source.output().toStdString();
        // What the source writes once the drop is over.
        const QDir charts(QDir(folder).filePath(QStringLiteral("Charts")));
        ASSERT_TRUE(charts.mkpath(QStringLiteral(".")));
        QFile tides(charts.filePath(QStringLiteral("Tides.csv")));
        ASSERT_TRUE(tides.open(QIODevice::WriteOnly) && tides.write("6,4.2\n") == 6);
        tides.close();
        const QByteArray second = QFile::encodeName(charts.filePath(QStringLiteral("Copy.csv")));
        ASSERT_EQ(::link(QFile::encodeName(each.linkedElsewhere ? mine : tides.fileName()).constData(),
                         second.constData()),
                  0);
        ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &st), 0);
        EXPECT_TRUE(holdsRepeated(mine, patternBytes, patternBytes.size()));
        if (each.linkedElsewhere) {
            EXPECT_TRUE(heard.files.isEmpty());
            ASSERT_EQ(heard.errors.size(), 1);
            EXPECT_TRUE(heard.errors.first().contains(QStringLiteral("another name elsewhere")))
                << heard.errors.first().toStdString();
            EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(second)));
            EXPECT_EQ(st.st_nlink, 1u);
        } else {
            ASSERT_EQ(heard.errors, QStringList());
            EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(charts.path())});
            EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(second)));
        }
    }
}

// Quitting (or the last tool that watches drags turning off) stops the
// watch while a file is still being handed over: the reader hears it
// failed, and the half-written file and its folder go.
TEST_F(DirectSaveLive, AReceiptInFlightWhenTheWatchStopsIsToldAndItsFolderCleaned)
{
    Platform::X11::DragWatcher watcher;
    ASSERT_TRUE(watcher.start()) << watcher.unavailableReason().toStdString();
    ASSERT_TRUE(source.startDirectSaveSource("Half.bin", QStringLiteral("F"), pattern,
                                             {QStringLiteral("own"), QStringLiteral("gated"),
                                              QStringLiteral("bytes=%1").arg(4 << 16), QStringLiteral("piece=65536")}));
    int calls = 0;
    QUrl file;
    QString error;
    watcher.directSave()->receive(
        source.window(), "Half.bin", QUrl::fromLocalFile(folder), 30.0,
        [&](const QUrl& url, const QString& why) {
            ++calls;
            file = url;
            error = why;
        });
    ASSERT_TRUE(source.allowPiece());
    ASSERT_TRUE(waitFor([&] { return QFileInfo(QDir(folder).filePath(QStringLiteral("Half.bin"))).size() > 0; }))
        << "the first piece never came";
    ASSERT_EQ(calls, 0);

    watcher.stop();
    EXPECT_EQ(calls, 1) << "the reader was left waiting";
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(error, DirectSaveExchange::stopped());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the receiving folder was left: "
                                            << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                                   .join(u' ')
                                                   .toStdString();
}

// A receipt given up (the drop's owner went) while a file is being written
// into its folder: that file is removed with the rest, and the reader hears
// only that receiving stopped, never of a file that is then gone.
TEST_F(DirectSaveLive, AnAbandonedReceiptNeverHandsOverAFileItThenRemoves)
{
    const QString member = dir.filePath(QStringLiteral("Harbour.png"));
    ASSERT_TRUE(QFile::copy(pattern, member));
    finishOnRelease = false;  // the source itself never writes
    ASSERT_TRUE(source.startDirectSaveSource("xds.txt", QStringLiteral("L"), member, {QStringLiteral("own")}));
    ask("xds.txt");
    ASSERT_TRUE(waitFor([&] { return heard.released == 1; })) << source.output().toStdString();

    // Written whole at the very moment the receipt is given up: the kernel
    // has told of it, and the receipt has not read that yet.
    const QString late = QDir(folder).filePath(QStringLiteral("Harbour.png"));
    {
        QFile file(late);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(patternBytes), patternBytes.size());
    }
    exchange->abandon();

    EXPECT_EQ(heard.readerCalls, 1);
    EXPECT_TRUE(heard.files.isEmpty()) << "the reader was handed " << heard.files.first().toLocalFile().toStdString();
    EXPECT_EQ(heard.errors.join(u'|').toStdString(), DirectSaveExchange::stopped().toStdString());
    EXPECT_FALSE(heard.arrived);
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(late); })) << "the file written as the receipt ended stayed";
}

// Sources that say "S" at once and save after the drop in two steps: the
// receipt takes what the source ends with once the folder has stayed quiet,
// never what it had after the first step.
TEST_F(DirectSaveLive, ASourceThatSavesInTwoStepsAfterItsAnswerIsTakenWithWhatItEndsWith)
{
    struct Case {
        const char* name;
        QString answer;
        QByteArray firstStep;   // what the source says after its first step
        QByteArray secondStep;  // and after its second
    };
    const Case cases[] = {
        // As GLib's g_file_set_contents: ".report.pdf.XYZ123" written, closed, renamed.
        {"a temporary file renamed to the name", QStringLiteral("A"), "wrote ", "renamed "},
        // The same with a partial name, as download managers do.
        {"a partial name renamed to the name", QStringLiteral("P"), "wrote ", "renamed "},
        // The file made empty and closed, then written.
        {"an empty file written after", QStringLiteral("Z"), "emptied ", "wrote "},
        // Half written and closed, opened again, then finished.
        {"a file opened again and finished", QStringLiteral("W"), "half ", "wrote "},
    };
    timers = &manual;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(askForReport(each.answer, QStringLiteral("gated")));
        ASSERT_TRUE(waitFor([&] { return source.output().contains(each.firstStep); }))
            << source.output().toStdString() << heard.errors.join(u' ').toStdString();
        // The receipt has heard of the first step: it waits for the folder
        // to stay quiet (its settle timer beside its limit and its round of
        // looks at the programs at work), or took it.
        ASSERT_TRUE(waitFor([&] { return over() || manual.pending() == 3; }));
        ASSERT_FALSE(over()) << "taken after the first step: "
                             << (heard.files.isEmpty() ? heard.errors.join(u' ') : heard.files.first().toLocalFile())
                                    .toStdString();

        ASSERT_TRUE(source.allowPiece());
        ASSERT_TRUE(waitFor([&] { return source.output().contains(each.secondStep); })) << source.output().toStdString();
        // The quiet wait runs from the last change the receipt has heard of,
        // and when it ends the receipt first reads what the kernel told
        // since: two waits from here at most.
        manual.advance(DirectSaveExchange::settleSeconds);
        manual.advance(DirectSaveExchange::settleSeconds);
        ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
        const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
        ASSERT_EQ(heard.errors, QStringList());
        EXPECT_EQ(heard.readerCalls, 1);
        ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(report)});
        EXPECT_TRUE(holdsRepeated(report, patternBytes, patternBytes.size())) << "the file is not what the source saved";
        EXPECT_TRUE(heard.arrived);
    }
}

// Sources that say "S" at once, save after the drop in two steps and
// pause 1.5 s between them on the real clock, as one that syncs first or is
// held up on a busy machine or a slow disk does: each is handed over whole,
// under the name it ends with, never what it had after the first step.
TEST_F(DirectSaveLive, ASourceThatPausesBetweenTwoStepsIsHandedOverWhole)
{
    struct Case {
        const char* name;
        QString answer;
    };
    const Case cases[] = {
        {"a hidden temporary renamed 1.5 s after its close", QStringLiteral("A")},
        {"a partial name renamed 1.5 s after its close", QStringLiteral("P")},
        {"a file made empty and written 1.5 s later", QStringLiteral("Z")},
        {"a file half written and finished 1.5 s later", QStringLiteral("W")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(askForReport(each.answer, QStringLiteral("pause=1500")));
        ASSERT_TRUE(waitFor([&] { return over(); }, 60000)) << source.output().toStdString();
        const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
        ASSERT_EQ(heard.errors, QStringList());
        ASSERT_EQ(heard.readerCalls, 1);
        // Each way is judged, whatever the one before came to.
        EXPECT_EQ(heard.files.first().toLocalFile().toStdString(), report.toStdString()) << "handed over another name";
        EXPECT_TRUE(holdsRepeated(heard.files.first().toLocalFile(), patternBytes, patternBytes.size()))
            << "handed over " << QFileInfo(heard.files.first().toLocalFile()).size() << " of " << patternBytes.size()
            << " bytes";
    }
}

// A source that only ever leaves a hidden or partial name, or an empty
// file: not taken once the folder has stayed quiet a second, as the source
// may yet rename or write it, but after a long quiet, still well within the
// limit; and at the limit when that comes first.
TEST_F(DirectSaveLive, AHiddenOrPartialNameOrAnEmptyFileIsTakenOnlyAfterALongQuiet)
{
    struct Case {
        const char* name;
        QString answer;
        QByteArray firstStep;  // what the source says once it has left it
        QString left;          // the name it leaves
        bool empty;
    };
    const Case cases[] = {
        {"a hidden name", QStringLiteral("A"), "wrote ", QStringLiteral(".report.pdf.XYZ123"), false},
        {"a partial name", QStringLiteral("P"), "wrote ", QStringLiteral("report.pdf.part"), false},
        {"an empty file", QStringLiteral("Z"), "emptied ", QStringLiteral("report.pdf"), true},
    };
    constexpr double settle = DirectSaveExchange::settleSeconds;
    constexpr double doubt = DirectSaveExchange::doubtSeconds;
    timers = &manual;
    for (const Case& each : cases) {
        for (const double limit : {30.0, 3.0}) {
            SCOPED_TRACE(std::string(each.name) + ", limit " + std::to_string(limit));
            ASSERT_TRUE(askForReport(each.answer, QStringLiteral("gated"), limit));
            ASSERT_TRUE(waitFor([&] { return source.output().contains(each.firstStep); }))
                << source.output().toStdString();
            ASSERT_TRUE(waitFor([&] { return over() || manual.pending() == 3; }));
            // Each wait ends with a look at what the kernel told since, so
            // the last change is heard by the first at the latest.
            manual.advance(settle);
            manual.advance(settle);
            ASSERT_TRUE(waitFor([&] { return !exchange->isLooking(); }));
            EXPECT_FALSE(over()) << "taken once the folder had stayed quiet a second";
            if (limit > doubt) {
                manual.advance(doubt - 2 * settle - 0.1);
                ASSERT_TRUE(waitFor([&] { return !exchange->isLooking(); }));
                EXPECT_FALSE(over()) << "taken before the folder had stayed quiet " << doubt << " s";
                manual.advance(doubt);
            } else {
                manual.advance(limit);
            }
            ASSERT_TRUE(waitFor([&] { return over(); }));
            ASSERT_EQ(heard.errors, QStringList());
            const QString left = QDir(folder).filePath(each.left);
            ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(left)});
            EXPECT_TRUE(each.empty ? QFileInfo(left).size() == 0
                                   : holdsRepeated(left, patternBytes, patternBytes.size()));
        }
    }
}

// Whoever merely reads the received file (a scanner, an indexer, the source
// reading back what it wrote) changes nothing: a source that wrote its file
// whole and closed it, and says "S" while another program of the user holds
// the file open to read, has it handed over once the folder has stayed quiet
// a while (an open alone may be a writer that has not written yet), well
// within the limit; also an empty file saved on purpose.
TEST_F(DirectSaveLive, AFileAnotherProgramKeepsOpenToReadIsHandedOverWithinTheLimit)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"a whole file", patternBytes}, {"an empty file", QByteArray()}};
    timers = &manual;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QFile saved(dir.filePath(QStringLiteral("saved.bin")));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly) && saved.write(each.bytes) == each.bytes.size());
        saved.close();
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("S"), saved.fileName(),
                                                 {QStringLiteral("own"), QStringLiteral("gated")}));
        ask("report.pdf");
        const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
        ASSERT_TRUE(waitFor([&] { return source.output().contains("saved "); })) << source.output().toStdString();
        ASSERT_TRUE(bystander.holdOpen(report));
        ASSERT_TRUE(source.allowPiece());
        ASSERT_TRUE(waitFor([&] { return over() || heard.released == 1; })) << source.output().toStdString();
        // Far less than the limit.
        manual.advance(DirectSaveExchange::settleSeconds);
        manual.advance(DirectSaveExchange::doubtSeconds);
        ASSERT_TRUE(waitFor([&] { return over(); }))
            << "still waiting " << DirectSaveExchange::settleSeconds + DirectSaveExchange::doubtSeconds
            << " s after the answer";
        ASSERT_EQ(heard.errors, QStringList());
        ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(report)});
        QFile handed(report);
        ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
        EXPECT_EQ(handed.readAll(), each.bytes);
        EXPECT_EQ(bystander.count("held"), 1);
    }
}

// A program that opens and reads the received file over and over, every
// 100 ms, on the real clock, neither keeps the file from being handed over
// nor keeps the wait for it going.
TEST_F(DirectSaveLive, AFileAnotherProgramReadsOverAndOverIsHandedOver)
{
    ASSERT_TRUE(askForReport(QStringLiteral("S"), QStringLiteral("gated")));
    const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(waitFor([&] { return source.output().contains("saved "); })) << source.output().toStdString();
    // Open to read when the source answers, then read again and again.
    ASSERT_TRUE(bystander.holdThenRead(report));
    ASSERT_TRUE(source.allowPiece());
    ASSERT_TRUE(waitFor([&] { return over() || heard.released == 1; })) << source.output().toStdString();
    ASSERT_TRUE(bystander.goOn());
    ASSERT_TRUE(waitFor([&] { return bystander.count("read") >= 3; }));
    // The limit is 30 s; the receipt does not wait for it.
    ASSERT_TRUE(waitFor([&] { return over(); }, 20000))
        << "still waiting after " << bystander.count("read") << " reads 100 ms apart";
    ASSERT_EQ(heard.errors, QStringList());
    ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(report)});
    EXPECT_TRUE(holdsRepeated(report, patternBytes, patternBytes.size()));
}

// The limit counts from the ask whatever happens in the folder: another
// program that keeps changing it every 100 ms, while the source that said
// "S" never writes, does not keep the receipt waiting past the limit. Time
// moves by the test's hand, a second at a time, each step once the folder
// has changed since the last (the bystander's second line since: the first
// may have begun before) and the receipt waits for it to stay quiet (its
// quiet wait armed beside the limit and its round of looks); what the
// kernel told and the receipt has not read yet it reads at the limit. So
// the folder changed in every second of the limit, the last a second
// before it.
TEST_F(DirectSaveLive, TheLimitHoldsFromTheAskWhateverHappensInTheFolder)
{
    constexpr int steps = 3;
    constexpr double step = DirectSaveExchange::settleSeconds;
    timers = &manual;
    finishOnRelease = false;  // the source never writes
    ASSERT_TRUE(askForReport(QStringLiteral("L"), QStringLiteral("gated"), steps * step));
    ASSERT_TRUE(waitFor([&] { return heard.released == 1; })) << source.output().toStdString();
    ASSERT_TRUE(bystander.keepChanging(folder));
    int before = 0;  // the bystander's lines read when the clock last moved
    for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(waitFor([&] { return over() || (bystander.count("changed") >= before + 2 && manual.pending() == 3); }))
            << "the receipt never waited for quiet; the folder changed " << bystander.count("changed") - before
            << " times since the clock last moved";
        ASSERT_FALSE(over()) << "given up " << i * step << " s after the ask, with a limit of " << steps * step << " s";
        manual.advance(step);
        before = bystander.count("changed");
    }
    ASSERT_TRUE(waitFor([&] { return over(); }))
        << "still waiting " << steps * step << " s after the ask, with a limit of " << steps * step << " s, after "
        << bystander.count("changed") << " changes 100 ms apart";
    EXPECT_EQ(heard.errors, QStringList{QStringLiteral("The program said it saved the file, but it never came.")});
}

// A source saves a set of more small files than the kernel's queue of folder
// events holds (fs.inotify.max_queued_events), while this program's thread
// is busy and reads none of them: before its answer, or once the drop is
// done. What the kernel dropped is read from the folder itself: the whole
// set is handed over, never part of it as a success.
TEST_F(DirectSaveLive, ASetOfFilesPastTheKernelsQueueIsHandedOverWhole)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    const int files = queue.filesPast();
    struct Case {
        const char* name;
        QString answer;
    };
    const Case cases[] = {{"written before the answer", QStringLiteral("S")},
                          {"written once the drop is done", QStringLiteral("L")}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(askForReport(each.answer, QStringLiteral("set=%1").arg(files)));
        if (each.answer == u"L") {
            ASSERT_TRUE(waitFor([&] { return heard.released == 1; })) << source.output().toStdString();
        }
        // The thread is busy (its event loop does not run) until the source
        // has written the set; the drop's end went out as it was released.
        ASSERT_TRUE(source.waitUntilHandledHoldingEvents(120000));
        ASSERT_TRUE(source.output().contains("wrote set " + QByteArray::number(files))) << source.output().toStdString();
        ASSERT_TRUE(waitFor([&] { return over(); }, 60000));
        ASSERT_EQ(heard.errors, QStringList());
        EXPECT_EQ(heard.files.size(), files) << "handed over " << heard.files.size() << " of the " << files << " files";
        const QSet<QUrl> handed(heard.files.begin(), heard.files.end());
        for (int i = 1; i <= files; ++i) {
            const QUrl file = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("set-%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
            ASSERT_TRUE(handed.contains(file)) << file.toLocalFile().toStdString() << " was not handed over";
        }
    }
}

// A source that says "S" at once, writes half its file once the drop is
// done, closes it, opens it again and writes the rest 3 s later; meanwhile
// another program reads the folder over and over, past what the kernel's
// queue of folder events holds, while this program's thread reads none of
// it. Read from the folder again after the overflow, the file is still open
// to its writer: it is handed over whole, never as the half there at the
// overflow.
TEST_F(DirectSaveLive, AFileStillOpenWhenTheKernelsQueueOverflowedIsHandedOverWhole)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    constexpr qint64 size = 200000;
    const QString content = dir.filePath(QStringLiteral("content.bin"));
    QFile file(content);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(repeated(patternBytes, 0, size)) == size);
    file.close();
    ASSERT_TRUE(anew());
    ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("W"), content,
                                             {QStringLiteral("own"), QStringLiteral("pause=3000")}));
    ask("report.pdf");
    ASSERT_TRUE(waitFor([&] { return source.output().contains("half "); })) << source.output().toStdString();
    ASSERT_TRUE(TestSupport::fillFolderEventQueue(folder, queue));
    ASSERT_TRUE(waitFor([&] { return over(); }, 60000)) << source.output().toStdString();
    ASSERT_EQ(heard.errors, QStringList());
    const QString report = QDir(folder).filePath(QStringLiteral("report.pdf"));
    ASSERT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(report)});
    EXPECT_EQ(heard.sizes, QList<qint64>{size}) << "handed over before its writer finished";
    EXPECT_TRUE(holdsRepeated(report, patternBytes, size));
}

// An extractor makes a folder and opens its first file at once, or opens a
// file while more happens in the folder than the kernel's queue holds, so
// the receipt learns of the file by reading the folder, not from its open;
// then it pauses (its archive on a slow stick) before it writes: the file
// is waited for until its writer closes it, however long the folder stays
// quiet, and handed over whole, never as the nothing or the half there
// during the pause.
TEST_F(DirectSaveLive, AFileOpenedBeforeTheReceiptCouldSeeTheOpenIsWaitedForUntilItsWriterClosesIt)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    struct Case {
        const char* name;
        QStringList options;
        bool overflow;
        QString handed;  // the name handed over
        QString file;    // the file's path below the folder
    };
    const Case cases[] = {
        {"opened at once in a folder it made", {QStringLiteral("in=d")}, false, QStringLiteral("d"),
         QStringLiteral("d/report.pdf")},
        {"half written in a file first opened while the kernel's queue was full", {QStringLiteral("half")}, true,
         QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {"opened at once in a folder made while the kernel's queue was full", {QStringLiteral("in=d")}, true,
         QStringLiteral("d"), QStringLiteral("d/report.pdf")},
    };
    constexpr qint64 size = 200000;
    const QString content = dir.filePath(QStringLiteral("content.bin"));
    ASSERT_TRUE(writeFile(content, repeated(patternBytes, 0, size)));
    timers = &manual;
    finishOnRelease = false;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.overflow && !queue.fillable()) {
            std::printf("the kernel queues %d events, too many to fill here: %s left out\n", queue.length, each.name);
            continue;
        }
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("O"), content,
                                                 QStringList{QStringLiteral("own"), QStringLiteral("gated")} +
                                                     each.options));
        ask("report.pdf");
        ASSERT_TRUE(waitFor([&] { return heard.released == 1; })) << source.output().toStdString();
        // This program's thread hears none of it until the source has opened its file.
        if (each.overflow) {
            ASSERT_TRUE(TestSupport::fillFolderEventQueue(folder, queue));
        }
        finishDrop();
        ASSERT_TRUE(source.waitForLineHoldingEvents("opened " + QFile::encodeName(QDir(folder).filePath(each.file))))
            << source.output().toStdString();
        ASSERT_TRUE(source.waitUntilHandled());
        // The source pauses with the file open: the folder stays quiet.
        ASSERT_TRUE(waitForQuiet()) << "the receipt never read what came";
        manual.advance(DirectSaveExchange::settleSeconds);
        manual.advance(DirectSaveExchange::doubtSeconds);
        ASSERT_FALSE(over()) << "handed over " << QFileInfo(QDir(folder).filePath(each.file)).size() << " of "
                             << size << " bytes while its writer still had it open";
        ASSERT_TRUE(source.allowPiece());
        ASSERT_TRUE(waitFor([&] { return source.output().contains("wrote "); })) << source.output().toStdString();
        ASSERT_TRUE(source.waitUntilHandled());
        ASSERT_TRUE(waitForQuiet()) << "the receipt never read what came";
        manual.advance(DirectSaveExchange::settleSeconds);
        ASSERT_TRUE(waitForQuiet()) << "the receipt stopped waiting for the folder to stay quiet";
        manual.advance(DirectSaveExchange::settleSeconds);
        ASSERT_TRUE(waitFor([&] { return over(); })) << "still waiting once the writer had closed its file";
        ASSERT_EQ(heard.errors, QStringList());
        EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(each.handed))});
        EXPECT_TRUE(holdsRepeated(QDir(folder).filePath(each.file), patternBytes, size))
            << "handed over with " << QFileInfo(QDir(folder).filePath(each.file)).size() << " bytes";
    }
}

// An archive manager runs tar until every member it was asked for is out,
// and tar writes nothing while it reads past a large member between two it
// extracts (here its archive stalls in the middle of that member, as one on
// a slow stick or a share does): the folder stays quiet for as long, and
// the first member is long written whole. Both are handed over, once the
// extractor has ended, never the first alone.
TEST_F(DirectSaveLive, MembersAnExtractorWritesAfterAQuietGapAreHandedOverWithTheFirst)
{
    // The archive: d/, a large member, f/.
    const QDir tree(dir.filePath(QStringLiteral("tree")));
    ASSERT_TRUE(tree.mkpath(QStringLiteral("d")) && tree.mkpath(QStringLiteral("f")));
    const QByteArray first = repeated(patternBytes, 0, 100000);
    const QByteArray last = repeated(patternBytes, 7, 50000);
    ASSERT_TRUE(writeFile(tree.filePath(QStringLiteral("d/Tides.csv")), first));
    ASSERT_TRUE(writeFile(tree.filePath(QStringLiteral("between.bin")), noise(16 << 20, 1)));
    ASSERT_TRUE(writeFile(tree.filePath(QStringLiteral("f/Winds.csv")), last));
    const QString archive = dir.filePath(QStringLiteral("Charts.tar.xz"));
    QProcess tar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XZ_OPT"), QStringLiteral("-0"));
    tar.setProcessEnvironment(environment);
    tar.start(QStringLiteral("tar"), {QStringLiteral("-C"), tree.path(), QStringLiteral("-cJf"), archive,
                                      QStringLiteral("d"), QStringLiteral("between.bin"), QStringLiteral("f")});
    ASSERT_TRUE(tar.waitForFinished(120000) && tar.exitCode() == 0) << tar.readAllStandardError().toStdString();
    // The extractor reads the archive through a gate that holds back its second half until the test opens it.
    const QString gate = dir.filePath(QStringLiteral("gate"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    const QString script = dir.filePath(QStringLiteral("extract.sh"));
    ASSERT_TRUE(writeFile(script, QStringLiteral("half=$(( $(stat -c %s '%1') / 2 ))\n"
                                                 "{ head -c $half '%1'; cat '%2' > /dev/null; tail -c +$((half + 1)) '%1'; } |\n"
                                                 "  tar -xJf - -C \"$1\" d f\n")
                                      .arg(archive, gate)
                                      .toUtf8()));

    timers = &manual;
    ASSERT_TRUE(anew());
    ASSERT_TRUE(source.startDirectSaveSource("d", QStringLiteral("X"), script, {QStringLiteral("own")}));
    ask("d");
    const QString tides = QDir(folder).filePath(QStringLiteral("d/Tides.csv"));
    // The first member is out and closed; tar reads on into the member between.
    const auto closed = [&] {
        return QFileInfo(tides).size() == first.size() &&
               Platform::OpenWriters::any(AT_FDCWD, QFile::encodeName(tides).constData()) == false;
    };
    ASSERT_TRUE(waitFor(closed, 60000))
        << source.output().toStdString();
    ASSERT_TRUE(source.waitUntilHandled());
    ASSERT_TRUE(waitForQuiet()) << "the receipt never read the first member";
    manual.advance(DirectSaveExchange::settleSeconds);
    manual.advance(DirectSaveExchange::doubtSeconds);
    ASSERT_TRUE(waitFor([&] { return !exchange->isLooking(); }));
    ASSERT_FALSE(over()) << "handed over " << heard.files.size() << " member(s) while the extractor was still at work";

    // The archive's second half comes.
    const int opened = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    ::close(opened);
    ASSERT_TRUE(waitFor([&] { return source.output().contains("extracted "); }, 60000)) << source.output().toStdString();
    ASSERT_TRUE(source.output().contains("extracted 0\n")) << source.output().toStdString();
    ASSERT_TRUE(source.waitUntilHandled());
    ASSERT_TRUE(waitForQuiet()) << "the receipt never read the last member";
    manual.advance(DirectSaveExchange::settleSeconds);
    ASSERT_TRUE(waitForQuiet()) << "the receipt stopped waiting for the folder to stay quiet";
    manual.advance(DirectSaveExchange::settleSeconds);
    ASSERT_TRUE(waitFor([&] { return over(); })) << "still waiting once the extractor had ended";
    ASSERT_EQ(heard.errors, QStringList());
    EXPECT_EQ(heard.files, (QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("d"))),
                                        QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("f")))}));
    EXPECT_EQ(readFile(tides), first);
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("f/Winds.csv"))), last);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("between.bin"))));
}

// A folder as deep as a path can name (its innermost file's whole path at
// the longest a path may be, however long the receiving folder's own path
// is) arrives, read a part at a time so the event loop goes on between the
// parts (it answers the source's markers as the folder comes, and its
// longest turn is shown); one 50 levels deeper is refused in words that say
// why.
TEST_F(DirectSaveLive, AFolderAsDeepAsAPathCanNameArrivesWhileTheEventLoopGoesOnAndADeeperOneIsRefused)
{
    struct Case {
        int depth;
        bool arrives;
    };
    // "d/…/d/pattern.bin" below the folder and its slash: 2 bytes a level and 11 more.
    const qsizetype own = QFile::encodeName(folder).size() + 1;
    const int deepest = int((Platform::FolderArrivals::longestPath - own - 11) / 2);
    ASSERT_GT(deepest, 1000) << "the receiving folder's path leaves too little room to tell";
    const Case cases[] = {{deepest, true}, {deepest + 50, false}};
    timers = &manual;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.depth);
        ASSERT_TRUE(askForReport(QStringLiteral("L"), QStringLiteral("depth=%1").arg(each.depth)));
        ASSERT_TRUE(waitFor([&] { return source.output().contains("wrote deep "); }, 60000))
            << source.output().toStdString();
        // Every turn of the event loop, while the folder comes.
        QElapsedTimer sinceLast;
        qint64 longest = 0;
        int turns = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            if (turns++ > 0)
                longest = std::max(longest, sinceLast.nsecsElapsed());
            sinceLast.start();
        });
        beat.start();
        // The source's markers are answered round after round while the
        // folder is read; the quiet the receipt waits for passes only once
        // it has read every level that came (its settle timer beside its
        // limit), however many turns that takes on a busy machine.
        QElapsedTimer reading;
        reading.start();
        while (!over()) {
            ASSERT_TRUE(source.waitUntilHandled()) << "the event loop stopped answering as the folder came";
            if (waitingForQuiet()) {
                manual.advance(DirectSaveExchange::settleSeconds);
                ASSERT_TRUE(waitFor([&] { return !exchange->isLooking(); }));
            }
            ASSERT_LT(reading.elapsed(), 120000 * Platform::Sanitizers::slowdown) << "the folder was never read";
        }
        beat.stop();
        std::printf("%d levels: %d turns of the event loop, the longest %.1f ms\n", each.depth, turns,
                    double(longest) / 1e6);
        ASSERT_TRUE(over());
        if (each.arrives) {
            ASSERT_EQ(heard.errors, QStringList());
            EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("d")))});
            QByteArray inside = "d";
            for (int level = 1; level < each.depth; ++level)
                inside += "/d";
            const Platform::OpenFolder bottom =
                Platform::OpenFolder::below(Platform::OpenFolder::path(QFile::encodeName(folder)).fd(), inside);
            ASSERT_TRUE(bottom.isOpen());
            const int fd = ::openat(bottom.fd(), "pattern.bin", O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            QByteArray bytes(patternBytes.size() + 1, Qt::Uninitialized);
            EXPECT_EQ(::read(fd, bytes.data(), size_t(bytes.size())), patternBytes.size());
            ::close(fd);
            EXPECT_EQ(bytes.left(patternBytes.size()), patternBytes);
        } else {
            EXPECT_TRUE(heard.files.isEmpty());
            ASSERT_EQ(heard.errors.size(), 1);
            EXPECT_TRUE(heard.errors.first().contains(QStringLiteral("nested too deeply")))
                << heard.errors.first().toStdString();
        }
        // Its levels go through descriptors: a path would be too long for the system.
        EXPECT_TRUE(Platform::Leftover::remove(QDir(folder).filePath(QStringLiteral("d"))));
    }
}

// A source writes a file beside the named one under a name that is not
// UTF-8: names on the disk are bytes, but what is handed over is named as
// text, so such a file cannot go with the others. The receipt says so,
// never a success with the named file alone; a file so named inside a
// folder that came goes with its folder.
TEST_F(DirectSaveLive, AFileBesideTheNamedOneWhoseNameIsNotUtf8IsToldNeverLeftOutOfASuccess)
{
    ASSERT_TRUE(askForReport(QStringLiteral("S"), QStringLiteral("beside=%FF-beside.txt")));
    ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
    EXPECT_TRUE(heard.files.isEmpty()) << "handed over " << heard.files.size() << " file(s) as if they were all";
    ASSERT_EQ(heard.errors.size(), 1);
    EXPECT_TRUE(heard.errors.first().contains(QStringLiteral("not UTF-8"))) << heard.errors.first().toStdString();

    // Inside a folder, as an archive manager extracts one.
    finishOnRelease = false;
    ASSERT_TRUE(askForReport(QStringLiteral("L"), QStringLiteral("gated")));
    ASSERT_TRUE(waitFor([&] { return heard.released == 1; })) << source.output().toStdString();
    const QDir charts(QDir(folder).filePath(QStringLiteral("Charts")));
    ASSERT_TRUE(charts.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(writeFile(charts.filePath(QStringLiteral("Tides.csv")), "6,4.2\n"));
    const QByteArray odd = QFile::encodeName(charts.path()) + "/\xff-winds.csv";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "12", 2), 2);
    ASSERT_EQ(::close(fd), 0);
    ASSERT_TRUE(waitFor([&] { return over(); })) << source.output().toStdString();
    ASSERT_EQ(heard.errors, QStringList());
    EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(charts.path())});
    struct stat st {};
    EXPECT_EQ(::stat(odd.constData(), &st), 0) << "the file of the odd name is not in the folder handed over";
    EXPECT_TRUE(Platform::Leftover::remove(folder));
}

// A program of the user's left working in the receiving folder before the
// drop (a sleep there, as a shell or an editor may be) is at work for no
// drop: a source that writes its one file once the drop is done has it
// handed over once the folder has stayed quiet a moment.
TEST_F(DirectSaveLive, AProgramWorkingInTheFolderSinceBeforeTheDropDoesNotHoldUpItsFile)
{
    const QString member = dir.filePath(QStringLiteral("Harbour.png"));
    ASSERT_TRUE(QFile::copy(pattern, member));
    timers = &manual;
    ASSERT_TRUE(anew());
    QProcess sleeping;
    sleeping.setWorkingDirectory(folder);
    sleeping.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(sleeping.waitForStarted());
    // The receipt begins once the clock has left the tick the sleep started in.
    const auto stat = Platform::ProcessStat::of(AT_FDCWD, "/proc/" + QByteArray::number(sleeping.processId()));
    ASSERT_TRUE(stat);
    ASSERT_TRUE(waitFor([&] { return Platform::ProcessStat::tickNow() > stat->startTick; }));
    ASSERT_TRUE(source.startDirectSaveSource("xds.txt", QStringLiteral("L"), member, {QStringLiteral("own")}));
    ask("xds.txt");
    const QString arrived = QDir(folder).filePath(QStringLiteral("Harbour.png"));
    ASSERT_TRUE(waitFor([&] { return source.output().contains("wrote " + QFile::encodeName(arrived)); }))
        << source.output().toStdString();
    ASSERT_TRUE(source.waitUntilHandled());
    manual.advance(DirectSaveExchange::settleSeconds);
    manual.advance(DirectSaveExchange::settleSeconds);
    ASSERT_TRUE(waitFor([&] { return over(); })) << "still waiting with a sleep working in the folder";
    ASSERT_EQ(heard.errors, QStringList());
    EXPECT_EQ(heard.files, QList<QUrl>{QUrl::fromLocalFile(arrived)});
    sleeping.kill();
    EXPECT_TRUE(sleeping.waitForFinished());
}
