#pragma once

#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Windows/FocusWindow.h"
#include "Catch/Windows/NotchPanel.h"
#include "PlaceholderStage.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/MemoryPromiseReceiver.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Screens/MemoryFrontmostApp.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Time/ManualScheduler.h"
#include "CatcherDesk.h"
#include "RunFolders.h"
#include "TestTools.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A catcher on in-memory desktop services and a manual clock: one 1512 x 982
// screen with a 32-point bar at the top, a pointer the test moves, a drag
// pasteboard the test fills, and the test tool. Springs jump to their
// targets, so sizes can be read at once.
class CatcherFixture : public CatcherDesk<Catch::NotchCatcher> {
public:  // the case tables drive the fixture from lambdas
    using Event = Platform::MouseMonitor::Event;
    using Phase = Catch::NotchModel::Phase;

    static constexpr qreal panelLeft = 1512 / 2.0 - 430;  // 326

    void makeCatcher() override
    {
        catcher.reset();
        Catch::CatcherServices services = deskServices();
        services.loadFacts = [this](const QList<QUrl>& files, const Catch::FileFacts& quick) {
            return loadFacts ? loadFacts(files, quick) : quick;
        };
        services.addCutout = [this](const Catch::FileFacts& facts) { return addCutout ? addCutout(facts) : facts; };
        if (realStage)
            services.stage = [](Catch::NotchModel& model, Catch::NotchMotion& motion) -> QWidget* {
                return new Catch::NotchStage(model, motion);
            };
        else
            services.stage = [](Catch::NotchModel& model, Catch::NotchMotion&) -> QWidget* {
                return new PlaceholderStage(model);
            };
        services.reduceMotion = true;
        catcher = std::make_unique<Catch::NotchCatcher>(provider, defaults, QStringLiteral("catch.enabled"), services);
        catcher->start();
    }

    // The pointer, in panel coordinates of a panel on the test screen.
    void pointAt(const QPointF& island) { screens->at = island + QPointF(panelLeft, 0); }

    void press() { global->send(Event::leftDown); }
    void release() { global->send(Event::leftUp); }
    void dragTo(const QPointF& island)
    {
        pointAt(island);
        global->send(Event::leftDragged);
    }
    // Presses far from the notch, starts a drag of the files and moves once.
    void startDrag(const QList<QUrl>& files, const QPointF& at = QPointF(200, 700))
    {
        pointAt(at);
        press();
        board->setFileURLs(files);
        dragTo(at);
    }
    // A file drag that ends up over the open island.
    void openIsland(const QList<QUrl>& files)
    {
        startDrag(files);
        dragTo(QPointF(430, 40));
        advance(0.2);
    }
    // A drag of files another program promises (one stand-in per type) that
    // ends up over the open island. Its sender owes `sends` items, which come
    // when the test hands them over.
    std::shared_ptr<Platform::MemoryPromiseReceiver> openIslandForPromise(const QStringList& types, qsizetype sends)
    {
        pointAt({200, 700});
        press();
        board->clearContents();
        QList<Platform::PasteboardItem> items;
        for (const QString& type : types) {
            Platform::PasteboardItem item;
            item.setString(Platform::PasteboardType::promisedContentType(), type);
            item.setString(Platform::PasteboardType::directSave(), QStringLiteral("Promised"));
            items << item;
        }
        board->writeItems(items);
        const QStringList owed(sends, QStringLiteral("public.data"));
        auto sender = std::make_shared<Platform::MemoryPromiseReceiver>(owed);
        board->addPromiseReceiver(sender);
        dragTo({200, 700});
        dragTo({430, 40});
        advance(0.2);
        return sender;
    }
    // One item the sender of a promise hands over: a file's name and bytes,
    // or a folder (its name ends in "/") with a note inside.
    struct Sent {
        QString name;
        QByteArray bytes = "bytes";
    };
    // The sender hands the items over after the drop; whatever job that
    // starts ends, and the island comes to its done face.
    void sendPromised(Platform::MemoryPromiseReceiver& sender, const QList<Sent>& items)
    {
        for (const Sent& item : items) {
            if (item.name.endsWith(u'/')) {
                const QDir into(sender.folder().toLocalFile());
                ASSERT_TRUE(into.mkpath(item.name));
                QFile note(into.filePath(item.name + QStringLiteral("note.txt")));
                ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("a note") == 6);
                note.close();
                ASSERT_TRUE(sender.report(QUrl::fromLocalFile(into.filePath(item.name.chopped(1)))));
            } else {
                ASSERT_TRUE(sender.fulfil(item.name, item.bytes));
            }
        }
        settle();
        advance(0.01);
        settle();
        advance(1.2);
    }
    QPointF tileCentre(int tile) const { return PlaceholderStage::tileFrame(tile).center(); }
    int tileOf(const QString& jobId) const
    {
        const auto& choices = catcher->model().choices();
        for (int i = 0; i < choices.size(); ++i) {
            if (choices[i].job.job.id == jobId)
                return i;
        }
        return -1;
    }

    void advance(double seconds) { scheduler->advance(seconds); }
    // Lets the worker threads finish and brings their answers to the main thread.
    void settle()
    {
        Platform::LongTask::waitForAll();
        scheduler->flush();
    }
    bool panelShown() const { return catcher->panel() && catcher->panel()->isOrderedIn(); }

    std::function<Catch::FileFacts(const QList<QUrl>&, const Catch::FileFacts&)> loadFacts;
    std::function<Catch::FileFacts(const Catch::FileFacts&)> addCutout;
    // The island's own views instead of the stand-in that lays tiles out.
    bool realStage = false;
};
