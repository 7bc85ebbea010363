/*
 * Gives the workbench tests their shared ground: a model that touches only memory and the test's
 * own folder, and makers for the files it opens. Settings and questions are members shared with
 * each model made, so a test can read what was stored or queue an answer from outside. Work that
 * runs in the background has to be followed by settle() before its results are checked.
 */
#pragma once

#include "Leafrin/Bench/PageSlot.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "PdfTestSupport.h"
#include "Platform/Threads/LongTask.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <memory>

// A workbench model on settings in memory, a signature folder of the test's
// own and scripted file questions, with the generated PDFs the tests open.
class WorkbenchTest : public PdfTest {
protected:
    std::shared_ptr<ToolKit::MemoryDefaults> defaults = std::make_shared<ToolKit::MemoryDefaults>();
    std::shared_ptr<Leafrin::ScriptedQuestions> questions = std::make_shared<Leafrin::ScriptedQuestions>();

    QString signatureFolder() const { return dir().filePath(QStringLiteral("Signatures")); }

    // Each call gives a separate model, but on the same settings, questions and signature folder,
    // so a later one finds what an earlier one stored.
    std::unique_ptr<Leafrin::AppModel> makeModel() const
    {
        return std::make_unique<Leafrin::AppModel>(Leafrin::SignatureStore(signatureFolder()), defaults, questions);
    }

    QUrl pdf(const QString& name, int pages) const { return save(name, numberedPdf(pages)); }
    QUrl lockedPdf(const QString& name, const QString& password) const
    {
        // The given password opens the file; the owner password is a different one.
        return save(name, Leafrin::SampleDocuments::locked(numberedPdf(2), password, QStringLiteral("owner")));
    }
    // One page, turned a quarter to the right.
    QUrl turnedPdf(const QString& name) const
    {
        const auto source = Platform::PdfDocument::open(numberedPdf(1));
        // Takes page 0 of the source, turned by 90 degrees, through the program's own page
        // copying.
        return save(name, Leafrin::organise(source, {Leafrin::PageSlot{QUuid::createUuid(), 0, 90}}).bytes());
    }
    QUrl emptyPdf(const QString& name) const { return save(name, Platform::PdfDocument().bytes()); }
    QUrl picture(const QString& name, QSize size = QSize(60, 40)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        const QString path = dir().filePath(name);
        // A failed write is reported here, before a test stumbles over a missing file.
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    }

    static std::string digest(const QUrl& url)
    {
        // Reads the file anew on each call, so two digests show whether it changed on disk in
        // between.
        return QCryptographicHash::hash(read(url), QCryptographicHash::Sha256).toHex().toStdString();
    }

    // Lets background work finish and its results reach the main thread.
    static void settle()
    {
        Platform::LongTask::waitForAll();
        QCoreApplication::processEvents();
        // A second round handles what the first one posted, such as a result that sets off another
        // update.
        QCoreApplication::processEvents();
    }

    static QString noticeText(const Leafrin::AppModel& model)
    {
        return model.notice() ? model.notice()->text : QString();
    }
};
