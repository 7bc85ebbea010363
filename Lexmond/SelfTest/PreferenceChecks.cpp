#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/SelfTest/TextTools.h"
#include "Lexmond/Views/HistoryRow.h"

#include <QDir>
#include <QFileInfo>

namespace Lexmond {

void Checks::preferences(Report& report)
{
    const Preferences defaults{JoinMode::lines, true, true, false, QStringLiteral("ctrl-opt-cmd-t")};
    report.check(QStringLiteral("preferences: with nothing saved, the defaults apply"), Preferences::fromDictionary({}) == defaults);
    const Preferences unusable = Preferences::fromDictionary({{QStringLiteral("joinMode"), QStringLiteral("sideways")},
                                                              {QStringLiteral("detectColumns"), QStringLiteral("yes")},
                                                              {QStringLiteral("hotKey"), 7},
                                                              {QStringLiteral("playSound"), false}});
    report.check(QStringLiteral("preferences: unusable saved values fall back, usable ones are kept"),
                 unusable.joinMode == JoinMode::lines && unusable.detectColumns && !unusable.playSound &&
                     unusable.hotKey == u"ctrl-opt-cmd-t");
    const Preferences saved{JoinMode::smart, false, true, true, QStringLiteral("shift-cmd-2")};
    report.expect(QStringLiteral("preferences: what's saved reads back the same"), Preferences::fromDictionary(saved.dictionary()),
                  saved);

    // A history of the checks' own, in a folder of their own: never the user's.
    const QString folder = runFolder();
    const QString file = QDir(folder).filePath(QStringLiteral("history.json"));
    {
        GrabHistory first(file);
        for (int n = 1; n <= 25; ++n)
            first.add(Grab::make(QStringLiteral("grab %1").arg(n)));
        const auto text = [&](qsizetype at) {
            return at >= 0 && at < first.grabs().size() ? std::optional<QString>(first.grabs().at(at).text) : std::nullopt;
        };
        const auto countOf = [&](const QString& wanted) {
            return std::count_if(first.grabs().begin(), first.grabs().end(), [&](const Grab& g) { return g.text == wanted; });
        };
        report.expect(QStringLiteral("history: only the last %1 grabs are kept").arg(GrabHistory::limit),
                      qsizetype(first.grabs().size()), qsizetype(GrabHistory::limit));
        report.expect(QStringLiteral("history: newest first"), text(0), std::optional<QString>(QStringLiteral("grab 25")));
        report.expect(QStringLiteral("history: oldest kept is the 20th from the end"), text(first.grabs().size() - 1),
                      std::optional<QString>(QStringLiteral("grab 6")));
        first.add(Grab::make(QStringLiteral("grab 10")));
        report.check(QStringLiteral("history: grabbing the same text again moves it to the top instead of repeating it"),
                     first.grabs().size() == 20 && text(0) == u"grab 10" && countOf(QStringLiteral("grab 10")) == 1);
        first.add(Grab::make(QStringLiteral("grab 10"), QStringLiteral("QR code")));
        report.expect(QStringLiteral("history: a QR code with the same contents as some text is its own entry"),
                      qsizetype(countOf(QStringLiteral("grab 10"))), qsizetype(2));
        report.check(QStringLiteral("history: nothing is written to disk unless asked"), !QFileInfo::exists(file));
        first.setRemembers(true);
        report.check(QStringLiteral("history: turning on remembering saves the list"), QFileInfo::exists(file));
        GrabHistory second(file);
        second.load();
        report.expect(QStringLiteral("history: a saved list reads back the same"), second.grabs(), first.grabs());
        first.setRemembers(false);
        report.check(QStringLiteral("history: turning remembering off deletes the saved copy"), !QFileInfo::exists(file));
        first.clear();
        report.check(QStringLiteral("history: clear empties the list"), first.grabs().isEmpty());
    }
    const QDateTime now = QDateTime::currentDateTime();
    const auto made = [&](const QString& text, qint64 age, std::optional<QString> kind = std::nullopt) {
        Grab grab = Grab::make(text, kind);
        grab.date = now.addSecs(-age);
        return grab;
    };
    report.expect(QStringLiteral("history: a fresh grab is captioned with its line count"),
                  HistoryRow::detail(made(QStringLiteral("one\ntwo\nthree"), 5), now), QStringLiteral("3 lines · just now"));
    report.expect(QStringLiteral("history: an older single line says how long ago"),
                  HistoryRow::detail(made(QStringLiteral("one"), 600), now), QStringLiteral("1 line · 10 min ago"));
    report.expect(QStringLiteral("history: a code is captioned by its kind"),
                  HistoryRow::detail(made(QStringLiteral("https://example.org"), 0, QStringLiteral("QR code")), now),
                  QStringLiteral("QR code · just now"));
    TextTools::remove(folder);
}

} // namespace Lexmond
