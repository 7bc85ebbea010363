#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Engine/Recognizer.h"
#include "Lexmond/SelfTest/TextCanvas.h"
#include "Lexmond/SelfTest/TextTools.h"

namespace Lexmond {
namespace {

QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

} // namespace

void Checks::fonts(Report& report)
{
    const struct {
        const char* name;
        QSize canvas;
        QColor background;
        QColor colour;
        const char* face;
        double size;
        double x;
        double offset;
        QStringList lines;
    } stacks[] = {
        {"fonts: Helvetica 28, dark on white", {900, 200}, TextCanvas::paper(), TextCanvas::ink(), "Helvetica", 28, 30, 24,
         {QStringLiteral("The quick brown fox jumps over the lazy dog"), QStringLiteral("Pack my box with five dozen liquor jugs"),
          QStringLiteral("Invoice 2048 is due on 14 March")}},
        {"fonts: Menlo 20, light on dark", {640, 150}, rgb(0.10, 0.11, 0.14), rgb(0.85, 0.92, 0.88), "Menlo-Regular", 20, 24, 20,
         {QStringLiteral("Build finished in 42 seconds"), QStringLiteral("Warning: 3 files were skipped"),
          QStringLiteral("Uploaded the report to the server")}},
        {"fonts: Georgia 48, cream on navy", {760, 190}, rgb(0.07, 0.13, 0.30), rgb(0.98, 0.93, 0.78), "Georgia", 48, 40, 26,
         {QStringLiteral("Chapter Seven"), QStringLiteral("The Long Way Home")}},
        {"fonts: system font 13 (small interface text)", {330, 76}, rgb(0.95, 0.95, 0.96), TextCanvas::ink(),
         ".AppleSystemUIFont", 13, 12, 10,
         {QStringLiteral("Settings are saved automatically"), QStringLiteral("Last opened yesterday at 9:41"),
          QStringLiteral("Show hidden files in this folder")}},
    };
    for (const auto& s : stacks) {
        TextCanvas canvas(s.canvas.width(), s.canvas.height(), s.background);
        canvas.stack(s.lines, QString::fromLatin1(s.face), s.size, s.colour, s.x, s.offset);
        report.expectText(QString::fromUtf8(s.name), TextCanvas::readBack(canvas.image()), s.lines.join(u'\n'));
    }

    const QStringList smallPrint = {QStringLiteral("The warranty covers parts and labour for two years"),
                                    QStringLiteral("from the date of purchase shown on your receipt."),
                                    QStringLiteral("Keep this page with the original packaging."),
                                    QStringLiteral("Returns are accepted within thirty days.")};
    const QString wanted = smallPrint.join(u'\n');
    for (const int size : {11, 10, 9}) {
        TextCanvas canvas(420, 300, TextCanvas::paper());
        canvas.stack(smallPrint, QStringLiteral(".AppleSystemUIFont"), size, TextCanvas::ink(), 20, 30);
        const QString closer = TextTools::normalise(TextCanvas::readBack(canvas.image()));
        const auto single = Recognizer::read(canvas.image(), false);
        const QString once = TextTools::normalise(single ? readText(single->fragments, true) : QString());
        const int dClose = TextTools::editDistance(closer, wanted);
        const int dSingle = TextTools::editDistance(once, wanted);
        report.note(QStringLiteral("system font %1: %2 of %3 characters wrong with the closer look, %4 without")
                        .arg(size)
                        .arg(dClose)
                        .arg(wanted.size())
                        .arg(dSingle));
        report.check(QStringLiteral("fonts: system font %1 small print is read with at most 2 characters wrong").arg(size),
                     dClose <= 2, closer);
        report.check(QStringLiteral("fonts: system font %1 the closer look is no worse than a single look").arg(size),
                     dSingle >= dClose);
    }

    report.check(QStringLiteral("fonts: small lines ask for a closer look, ordinary ones don't"),
                 Recognizer::looksSmall({fragment(QStringLiteral("small"), 0, 0, 40, 11), fragment(QStringLiteral("big"), 0, 30, 90, 30)}) &&
                     !Recognizer::looksSmall({fragment(QStringLiteral("normal"), 0, 0, 80, 18),
                                              fragment(QStringLiteral("normal"), 0, 30, 80, 17)}) &&
                     Recognizer::looksSmall({}));

    {
        TextCanvas canvas(700, 190, rgb(0.99, 0.97, 0.92));
        const QStringList lines = {QStringLiteral("Quarterly Sales Report"), QStringLiteral("Revenue grew by 18 percent this year"),
                                   QStringLiteral("Order 58213 ships on 3 April")};
        double offset = 22;
        canvas.line(lines[0], QStringLiteral("HelveticaNeue-Bold"), 36, TextCanvas::ink(), 30, offset);
        offset += 1.2 * TextCanvas::lineHeight(QStringLiteral("HelveticaNeue-Bold"), 36) + 10;
        canvas.line(lines[1], QStringLiteral("TimesNewRomanPSMT"), 24, TextCanvas::ink(), 30, offset);
        offset += 1.2 * TextCanvas::lineHeight(QStringLiteral("TimesNewRomanPSMT"), 24) + 8;
        canvas.line(lines[2], QStringLiteral("Courier"), 20, rgb(0.55, 0.10, 0.10), 30, offset);
        report.expectText(QStringLiteral("fonts: bold heading, Times and Courier on one page"), TextCanvas::readBack(canvas.image()),
                          lines.join(u'\n'));
    }
    {
        TextCanvas canvas(620, 90, rgb(0.20, 0.34, 0.24));
        const QString line = QStringLiteral("We should leave before it gets dark");
        canvas.line(line, QStringLiteral("HelveticaNeue-Medium"), 30, rgb(1.00, 0.95, 0.30), 28, 24);
        report.expectText(QStringLiteral("fonts: yellow subtitle on a green video frame"), TextCanvas::readBack(canvas.image()), line);
    }
}

} // namespace Lexmond
