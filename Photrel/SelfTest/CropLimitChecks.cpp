#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/TestFiles.h"

#include <QDir>

namespace Photrel::SelfTest {

void runCropLimitChecks(const QString& scratch, const QUrl& photo, CheckLog& log)
{
    const QString square = planText(1200, 800, [](ConvertSettings& s) { s.crop = CropShape::square; });
    const QString zero = planText(1200, 800, [](ConvertSettings& s) {
        s.crop = CropShape::custom;
        s.cropWidth = 0;
        s.cropHeight = 0;
    });
    log.check(QStringLiteral("a custom shape of 0:0 is treated as 1:1, not a crash"), zero == square, zero);

    const QString fill = planText(1200, 800, [](ConvertSettings& s) {
        s.resizeMode = ResizeMode::exact;
        s.exactWidth = 400;
        s.exactHeight = 400;
    });
    log.check(QStringLiteral("exact 400×400 with the fill crop cuts the middle square"),
              fill == QStringLiteral("200,0 800\u00D7800 \u2192 400\u00D7400"), fill);

    // An exact size past what a picture may hold is refused, and nothing is written.
    {
        ConvertSettings huge;
        huge.destination = Destination::folder;
        const QString out = QDir(scratch).filePath(QStringLiteral("out-huge"));
        huge.outputFolder = QUrl::fromLocalFile(out + u'/');
        huge.resizeMode = ResizeMode::exact;
        huge.exactWidth = 50000;
        huge.exactHeight = 50000;
        NameReserver reserver;
        const auto outcome = convert(photo, huge, reserver);
        log.check(QStringLiteral("an exact size too large to make is refused, and nothing is written"),
                  !outcome && outcome.error().message() == u"That size is too large to make."
                      && QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                  outcome ? QStringLiteral("converted") : outcome.error().message());
    }

    // A limit that cannot be met still gives a picture.
    {
        ConvertSettings settings;
        settings.format = OutputFormat::png;
        settings.limitFileSize = true;
        settings.limitAmount = 1;
        settings.destination = Destination::folder;
        settings.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-limit")) + u'/');
        NameReserver reserver;
        const auto outcome = convert(photo, settings, reserver);
        bool kept = false;
        QString detail;
        if (outcome) {
            const Inspection seen = inspect(outcome->outputURL);
            kept = seen.decoded && seen.width >= 1 && seen.height >= 1 && outcome->missedLimit.has_value();
            detail = QString::number(seen.width) + QStringLiteral("\u00D7") + QString::number(seen.height);
        } else {
            detail = outcome.error().message();
        }
        log.check(QStringLiteral("a limit that can't be met: the picture is never shrunk to nothing"), kept, detail);
    }
}

} // namespace Photrel::SelfTest
