#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Sound/SoundBox.h"

#include <QSet>

#include <cmath>

namespace Lexmond {

void Checks::shortcut(Report& report)
{
    const QList<HotKeyPreset>& presets = HotKeyPreset::all();
    report.check(QStringLiteral("shortcut: the default is ⌃⌥⌘T"), HotKeyPreset::preset(std::nullopt).label == u"⌃⌥⌘T");
    QSet<QString> ids, keys, labels;
    bool twoModifiers = true;
    for (const HotKeyPreset& preset : presets) {
        ids.insert(preset.id);
        keys.insert(QStringLiteral("%1/%2").arg(preset.keyCode).arg(preset.modifiers));
        labels.insert(preset.label);
        twoModifiers = twoModifiers && (preset.modifiers & (preset.modifiers - 1)) != 0;
    }
    report.check(QStringLiteral("shortcut: every preset is different"),
                 ids.size() == presets.size() && keys.size() == presets.size() && labels.size() == presets.size());
    report.check(QStringLiteral("shortcut: every preset uses at least two modifier keys, so it can't be typed by accident"),
                 twoModifiers);
    report.expect(QStringLiteral("shortcut: an unknown saved shortcut falls back to the default"),
                  HotKeyPreset::preset(QStringLiteral("f19")), presets.first());

    const struct {
        const char* name;
        const QList<SoundBox::Note>& notes;
    } sounds[] = {{"copied", SoundBox::copied()}, {"nothing found", SoundBox::nothing()}};
    for (const auto& sound : sounds) {
        const QString quoted = u'"' + QString::fromUtf8(sound.name) + u'"';
        const auto buffer = SoundBox::render(sound.notes, 0.5);
        if (!buffer || buffer->channels < 1) {
            report.check(QStringLiteral("sound: ") + quoted + QStringLiteral(" renders"), false);
            continue;
        }
        const qsizetype frames = buffer->frames();
        float peak = 0;
        for (qsizetype frame = 0; frame < frames; ++frame)
            peak = std::max(peak, std::abs(buffer->sample(frame, 0)));
        float tail = frames > 0 ? 0 : 1;
        for (qsizetype frame = std::max<qsizetype>(0, frames - 64); frame < frames; ++frame)
            tail = std::max(tail, std::abs(buffer->sample(frame, 0)));
        report.checkSound(QStringLiteral("sound: ") + quoted + QStringLiteral(" is audible, doesn't clip and ends in silence"),
                          tail < 0.001f && peak > 0.05f && peak < 0.9f && frames == 22050, peak, tail);
    }
}

} // namespace Lexmond
