/*
 * Checks what InkwenSettings reads back from a MemoryStore in different states: empty, filled,
 * damaged and partly damaged. Values get into a store through setStyles, by writing to its map
 * directly, or through an editor that was given the store. Separate stores keep the cases apart,
 * while objects sharing one store show that a value travelled through it. The part on the store b
 * builds on itself, so its steps must stay in order.
 */
#include "Inkwen/SelfTest/SettingsChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/Settings/InkwenSettings.h"
#include "Inkwen/Settings/MemoryStore.h"

#include <QMetaType>

namespace Inkwen::SelfTest {
namespace {

MarkStyle styleOf(MarkColor colour, Thickness thickness, bool filled, TextSize size, bool backing)
{
    return MarkStyle{colour, thickness, filled, size, backing};
}

// The exact type matters here: a string holding the same characters does not pass.
bool isData(const QVariant& value) { return value.typeId() == QMetaType::QByteArray; }
// The type is compared first because QVariant::toString also converts other types, so a stored
// number 7 would otherwise pass as the text "7".
bool isText(const QVariant& value, const QString& text)
{
    return value.typeId() == QMetaType::QString && value.toString() == text;
}

} // namespace

void settingsChecks(CheckRecorder& recorder)
{
    const MarkStyle standard;
    {
        const InkwenSettings settings(std::make_shared<MemoryStore>());
        const auto styles = settings.styles();
        // The white fallback exposes a missing arrow entry. Without it, value() would return a
        // default-made style, which equals the standard one and would hide the gap.
        recorder.check(QStringLiteral("settings: with nothing saved, every kind has its standard style, the tool is the arrow "
                                      "and the format PNG"),
                       styles.size() == 10 && styles.value(MarkKind::arrow, MarkStyle{MarkColor::white}) == standard &&
                           styles.value(MarkKind::highlighter) ==
                               styleOf(MarkColor::yellow, Thickness::medium, false, TextSize::medium, false) &&
                           settings.tool() == EditorTool::arrow && settings.exportFormat() == ExportFormat::png);
    }

    const auto b = std::make_shared<MemoryStore>();
    InkwenSettings s(b);
    // Starting from the full set leaves kinds such as line at their defaults, which the check
    // further down relies on.
    auto changed = s.styles();
    changed[MarkKind::arrow] = styleOf(MarkColor::blue, Thickness::thick, false, TextSize::medium, false);
    changed[MarkKind::rectangle] = styleOf(MarkColor::green, Thickness::thin, true, TextSize::medium, false);
    changed[MarkKind::text] = styleOf(MarkColor::white, Thickness::medium, false, TextSize::large, true);
    changed[MarkKind::step] = styleOf(MarkColor::purple, Thickness::medium, false, TextSize::small, false);
    s.setStyles(changed);
    // The tool and format are written as raw text, past the setters, so this tests how the stored
    // names are read.
    b->values.insert(QStringLiteral("tool"), QStringLiteral("pixelate"));
    b->values.insert(QStringLiteral("exportFormat"), QStringLiteral("jpeg"));
    // A second settings object on the same store: what it returns cannot come from anything s
    // keeps in itself.
    const InkwenSettings q(b);
    recorder.check(QStringLiteral("settings: styles, the tool and the format come back from the store they were saved to"),
                   q.styles() == changed && q.tool() == EditorTool::pixelate && q.exportFormat() == ExportFormat::jpeg &&
                       q.styles().value(MarkKind::line, MarkStyle{MarkColor::white}) == standard);
    // Sorted so that the comparison does not depend on the order in which the map lists its keys.
    QStringList keys = b->values.keys();
    keys.sort();
    recorder.check(QStringLiteral("settings: they are saved under three keys, as plain data and text"),
                   keys == QStringList{QStringLiteral("exportFormat"), QStringLiteral("styles"), QStringLiteral("tool")} &&
                       isData(b->values.value(QStringLiteral("styles"))) &&
                       isText(b->values.value(QStringLiteral("tool")), QStringLiteral("pixelate")));
    // q already existed and has answered pixelate, so this passes only if it looks at the store
    // again on each call.
    b->values.insert(QStringLiteral("tool"), QStringLiteral("crop"));
    recorder.check(QStringLiteral("settings: a picture never opens straight into cropping"), q.tool() == EditorTool::arrow);

    {
        const auto c = std::make_shared<MemoryStore>();
        // Each value is wrong in its own way: bytes that are not JSON, a tool name that does not
        // exist, and a number where text belongs.
        c->values = {{QStringLiteral("styles"), QByteArray("nonsense")},
                     {QStringLiteral("tool"), QStringLiteral("lasso")},
                     {QStringLiteral("exportFormat"), 7}};
        const InkwenSettings settings(c);
        const auto styles = settings.styles();
        recorder.check(QStringLiteral("settings: damaged settings fall back to the standard ones"),
                       styles.value(MarkKind::arrow, MarkStyle{MarkColor::white}) == standard &&
                           styles.value(MarkKind::highlighter).color == MarkColor::yellow &&
                           settings.tool() == EditorTool::arrow && settings.exportFormat() == ExportFormat::png);
    }
    {
        const auto d = std::make_shared<MemoryStore>();
        // The arrow gives only a colour, so its other parts stay at their defaults. The text style
        // has an unknown colour and size, which fall back to red and medium, while its valid
        // backing is kept. The unknown lasso entry must not add an eleventh style.
        d->values.insert(QStringLiteral("styles"),
                         QByteArray(R"({"arrow":{"color":"blue"},"text":{"color":"mauve","backing":true,"textSize":"huge"},"lasso":{"color":"red"}})"));
        const InkwenSettings settings(d);
        const auto styles = settings.styles();
        recorder.check(QStringLiteral("settings: a missing or unknown part of a saved style keeps its default while the rest loads"),
                       styles.value(MarkKind::arrow) == styleOf(MarkColor::blue, Thickness::medium, false, TextSize::medium, false) &&
                           styles.value(MarkKind::text) == styleOf(MarkColor::red, Thickness::medium, false, TextSize::medium, true) &&
                           styles.size() == 10);
    }

    // Both editors below are given this store, which is how the second can learn what was done in
    // the first.
    const auto z = std::make_shared<MemoryStore>();
    {
        const auto grey = greyPicture(100, 100);
        const auto first = makeTestEditor(grey ? std::optional<QImage>(grey->image) : std::nullopt, 1, z);
        // The ellipse is picked before restyling so that the new colour and fill belong to its
        // style.
        first->pick(EditorTool::ellipse);
        first->restyle([](MarkStyle& style) {
            style.color = MarkColor::orange;
            style.filled = true;
        });
        // Crop is the last tool picked, so the second editor opening with the ellipse shows that
        // crop did not replace it in the store.
        first->pick(EditorTool::crop);
    }
    const auto grey = greyPicture(100, 100);
    const auto second = makeTestEditor(grey ? std::optional<QImage>(grey->image) : std::nullopt, 1, z);
    // Only colour and fill were changed, so thickness and text size are expected at medium.
    recorder.check(QStringLiteral("settings: the editor remembers the tool and its style for next time, but not the crop tool"),
                   second->tool() == EditorTool::ellipse &&
                       second->shownStyle() == styleOf(MarkColor::orange, Thickness::medium, true, TextSize::medium, false));
    // Looking into the store itself shows that the styles were saved as bytes and the tool as its
    // name.
    recorder.check(QStringLiteral("settings: …by writing them to the store it was given"),
                   isData(z->values.value(QStringLiteral("styles"))) && isText(z->values.value(QStringLiteral("tool")), QStringLiteral("ellipse")));
}

} // namespace Inkwen::SelfTest
