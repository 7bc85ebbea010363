#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/SelfTest/QRMaker.h"
#include "Lexmond/SelfTest/TextCanvas.h"

namespace Lexmond {

void Checks::codes(Report& report)
{
    const QString address = QStringLiteral("https://example.org/lexmond?ref=selftest-42");
    const auto code = QRMaker::make(address, 232);
    if (!code) {
        report.checkImage(QStringLiteral("codes: a QR code can be generated"), false);
        return;
    }
    const auto firstCode = [](const std::optional<Reading>& reading) -> std::optional<DetectedCode> {
        if (!reading || reading->codes.isEmpty())
            return std::nullopt;
        return reading->codes.first();
    };
    const auto countOf = [](const std::optional<Reading>& reading) {
        return reading ? std::optional<qsizetype>(reading->codes.size()) : std::nullopt;
    };

    TextCanvas alone(300, 300, TextCanvas::paper());
    alone.picture(*code, QPointF(34, 34));
    std::optional<Reading> a;
    TextCanvas::readBack(alone.image(), &a);

    TextCanvas beside(720, 300, QColor::fromRgbF(0.96f, 0.97f, 0.99f));
    beside.picture(*code, QPointF(30, 34));
    const QStringList lines = {QStringLiteral("Scan to open the page"), QStringLiteral("or type the address below")};
    beside.stack(lines, QStringLiteral("Helvetica"), 26, TextCanvas::ink(), 310, 100);
    std::optional<Reading> b;
    QString besideText = TextCanvas::readBack(beside.image(), &b);
    if (!b)
        besideText.clear();

    TextCanvas plain(500, 120, TextCanvas::paper());
    plain.line(QStringLiteral("No codes in this picture"), QStringLiteral("Helvetica"), 26, TextCanvas::ink(), 30, 40);
    std::optional<Reading> c;
    TextCanvas::readBack(plain.image(), &c);

    const auto payload = [](const std::optional<DetectedCode>& found) {
        return found ? std::optional<QString>(found->payload) : std::nullopt;
    };
    report.expect(QStringLiteral("codes: a QR code alone gives its contents"), payload(firstCode(a)), std::optional<QString>(address));
    report.expect(QStringLiteral("codes: it's named as a QR code"),
                  firstCode(a) ? std::optional<QString>(firstCode(a)->kind) : std::nullopt,
                  std::optional<QString>(QStringLiteral("QR code")));
    report.expect(QStringLiteral("codes: one code is reported once"), countOf(a), std::optional<qsizetype>(1));
    report.expect(QStringLiteral("codes: a QR code beside text is still found"), payload(firstCode(b)), std::optional<QString>(address));
    report.expectText(QStringLiteral("codes: and the text beside it is read too"), besideText, lines.join(u'\n'));
    report.expect(QStringLiteral("codes: plain text reports no codes"), countOf(c), std::optional<qsizetype>(0));
}

} // namespace Lexmond
