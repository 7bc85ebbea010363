#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Capture/ScreenSelection.h"
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/History/GrabOutcome.h"
#include "Lexmond/Hud/HUD.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Sound/SoundBox.h"

#include "ToolKit/HotKeys/HotKeys.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/HotKeys/MemoryHotKeyBackend.h"
#include "Platform/Sound/MemorySoundOutput.h"
#include "Platform/Time/ManualScheduler.h"

#include <algorithm>

namespace Lexmond {
namespace {

QRectF pixels(const QRectF& selection, const QSizeF& display, const QSize& picture)
{
    return QRectF(ScreenSelection{0, selection, display, {}}.pixelRect(picture.width(), picture.height()));
}

const QString menuAddress = QStringLiteral("https://example.org/menu");

} // namespace

void Checks::geometry(Report& report)
{
    const QSizeF display(1512, 982);
    const QSize retina(3024, 1964);
    report.expect(QStringLiteral("geometry: a selection in points becomes pixels on a HiDPI display"),
                  pixels({100, 50, 300, 120}, display, retina), QRectF(200, 100, 600, 240));
    report.expect(QStringLiteral("geometry: and stays as it is on a standard display"),
                  pixels({100, 50, 300, 120}, display, QSize(1512, 982)), QRectF(100, 50, 300, 120));
    report.expect(QStringLiteral("geometry: a selection running off the display is cut at its edge"),
                  pixels({1400, 900, 300, 200}, display, retina), QRectF(2800, 1800, 224, 164));
    report.expect(QStringLiteral("geometry: a display of no size gives an empty rectangle"),
                  pixels({100, 50, 300, 120}, QSizeF(0, 0), retina), QRectF(0, 0, 0, 0));
    const QList<QRectF> screens = {QRectF(0, 0, 1512, 944)};
    const QSizeF note(160, 50);
    report.expect(QStringLiteral("geometry: the result note sits centred under the selection"),
                  HUD::origin(note, {400, 500, 300, 100}, screens), QPointF(470, 450));
    report.expect(QStringLiteral("geometry: at the bottom of the screen it goes above the selection"),
                  HUD::origin(note, {400, 10, 300, 100}, screens), QPointF(470, 110));
    report.expect(QStringLiteral("geometry: at the side of the screen it stays on screen"),
                  HUD::origin(note, {1480, 500, 30, 100}, screens), QPointF(1352, 450));
}

void Checks::result(Report& report)
{
    const auto textsOf = [](const QList<Grab>& grabs) {
        QStringList texts;
        for (const Grab& grab : grabs)
            texts.append(grab.text);
        return texts;
    };
    const QString three = QStringLiteral("one\ntwo\nthree");
    const GrabOutcome lines(three, 3, {});
    report.check(QStringLiteral("result: text is copied and counted"),
                 lines.copied == three && lines.note == u"Copied 3 lines" && !lines.offer && textsOf(lines.history) == QStringList{three});
    report.expect(QStringLiteral("result: one line is singular"), GrabOutcome(QStringLiteral("one"), 1, {}).note,
                  QStringLiteral("Copied 1 line"));
    const DetectedCode qr{QStringLiteral("QR code"), menuAddress};
    const DetectedCode ean{QStringLiteral("Barcode (EAN-13)"), QStringLiteral("5901234123457")};
    const GrabOutcome code(QString(), 0, {qr});
    report.check(QStringLiteral("result: a QR code on its own has its contents copied"),
                 code.copied == menuAddress && code.note == u"Copied QR code" && !code.offer && code.history.size() == 1 &&
                     code.history.first().codeKind == std::optional<QString>(QStringLiteral("QR code")));
    const GrabOutcome both(QStringLiteral("Scan me"), 1, {qr, ean});
    report.check(QStringLiteral("result: text with a code copies the text and offers the code"),
                 both.copied == u"Scan me" && both.offer == std::optional<DetectedCode>(qr));
    QStringList topFirst = textsOf(both.history);
    std::reverse(topFirst.begin(), topFirst.end());
    report.expect(QStringLiteral("result: text ends up on top of the history, codes under it in the order found"), topFirst,
                  QStringList{QStringLiteral("Scan me"), menuAddress, QStringLiteral("5901234123457")});
    const GrabOutcome nothing(QString(), 0, {});
    report.check(QStringLiteral("result: nothing found copies nothing and says so"),
                 !nothing.copied && nothing.note == u"No text found" && nothing.history.isEmpty());

    // The grabber's own copy step: a result handed to a controller that was
    // never started, whose clipboard, settings, history, shortcuts and sound
    // are the check's own. The desktop's clipboard is never touched.
    Platform::MemoryClipboard pasteboard;
    const bool older =
        pasteboard.setAllData({{QStringLiteral("text/plain"), QByteArrayLiteral("something older")},
                               {QStringLiteral("text/uri-list"), QByteArrayLiteral("file:///tmp/older.png\r\n")}});
    const int before = pasteboard.changeCount();
    const QString copied = QStringLiteral("Total $316.50\nDue 14 March");
    {
        Settings settings(std::make_shared<ToolKit::MemoryDefaults>());
        Preferences quiet = settings.values();
        quiet.playSound = false;
        quiet.rememberHistory = false;
        settings.setValues(quiet);
        GrabHistory history(std::nullopt);
        Platform::MemoryScreenCapture screens;
        SoundBox sound([] { return std::make_unique<Platform::MemorySoundOutput>(); });
        Platform::ManualScheduler scheduler;
        ToolKit::HotKeys keys(std::make_unique<Platform::MemoryHotKeyBackend>());
        AppDelegate controller(Services{settings, history, pasteboard, screens, sound, scheduler, keys,
                                        [] { return false; }, {}, false, nullptr, nullptr});
        controller.deliver(copied, 2, {}, QRectF());
        controller.stop();
    }
    report.check(QStringLiteral("result: copying replaces what was on the pasteboard with exactly the text"),
                 older && pasteboard.text() == copied && pasteboard.formats() == QStringList{QStringLiteral("text/plain")} &&
                     pasteboard.changeCount() == before + 1,
                 QStringLiteral("text ") + pasteboard.text() + QStringLiteral(", kinds ") +
                     pasteboard.formats().join(QStringLiteral(", ")));
}

} // namespace Lexmond
