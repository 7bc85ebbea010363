#include "Relabo/Model/AppModel.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace Relabo::SelfTest {
namespace {

using Problems = QList<std::optional<Problem>>;

TemplateRule numbered(const QString& pattern, qint64 start)
{
    TemplateRule rule;
    rule.pattern = pattern;
    rule.start = start;
    rule.step = 1;
    rule.padding = 3;
    return rule;
}

QStringList oldNames(const AppModel& model)
{
    QStringList result;
    for (const Proposal& proposal : model.preview())
        result.append(proposal.originalName);
    return result;
}

QList<Rule::Kind> kindsOf(const QList<Rule>& rules)
{
    QList<Rule::Kind> result;
    for (const Rule& rule : rules)
        result.append(rule.kind);
    return result;
}

QString listing(const QString& folder) { return ToolKit::ValueText::of(names(folder)); }

} // namespace

void appChecks(Checks& checks, const QString& g)
{
    const QString support = path(g, QStringLiteral("support"));
    const QString photos = path(g, QStringLiteral("Photos"));
    write({{"IMG_3.jpg", "3"}, {"IMG_1.jpg", "1"}, {"IMG_2.jpg", "2"}, {"notes.txt", "notes"}}, photos);

    AppModel a(nullptr, support);
    a.addNow({QUrl::fromLocalFile(path(photos, "IMG_1.jpg")), QUrl::fromLocalFile(path(photos, "IMG_2.jpg")),
              QUrl::fromLocalFile(path(photos, "IMG_3.jpg"))});
    a.setRules({Rule::make(ReplaceRule{"IMG_1", "notes", false, false, false}),
                Rule::make(ExtensionRule{ExtensionMode::replace, "txt"})});
    {
        Problems problems;
        for (const Proposal& proposal : a.preview())
            problems.append(proposal.problem);
        const bool canRename = a.changeCount() >= 1 && a.problemCount() == 0;
        checks.expect(QStringLiteral("app: a clash with a file on disk that isn't in the list blocks Rename"),
                      ToolKit::ValueText::of(problems) + (canRename ? "|true" : "|false"),
                      ToolKit::ValueText::of(Problems{Problem::exists(), std::nullopt, std::nullopt}) + "|false");
    }
    a.rename();
    checks.expect(QStringLiteral("app: …and clicking Rename anyway changes nothing"), names(photos),
                  QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "notes.txt"});

    a.setRules({Rule::make(numbered(QStringLiteral("Holiday-{n}"), 1))});
    {
        QStringList renamed;
        for (const Proposal& proposal : a.preview())
            renamed.append(proposal.newName);
        checks.expect(QStringLiteral("app: live preview of the list"), renamed,
                      QStringList{"Holiday-001.jpg", "Holiday-002.jpg", "Holiday-003.jpg"});
    }
    a.setAscending(false);
    {
        QStringList rows;
        for (const Proposal& proposal : a.preview())
            rows.append(proposal.originalName + '>' + proposal.newName);
        checks.expect(QStringLiteral("app: re-sorting renumbers the preview"), rows,
                      QStringList{"IMG_3.jpg>Holiday-001.jpg", "IMG_2.jpg>Holiday-002.jpg", "IMG_1.jpg>Holiday-003.jpg"});
    }
    a.move({2}, 0);
    checks.expect(QStringLiteral("app: dragging a row switches to manual order"),
                  SortKeys::raw(a.sortKey()) + '|' + ToolKit::ValueText::of(oldNames(a)),
                  QStringLiteral("manual|[\"IMG_1.jpg\", \"IMG_3.jpg\", \"IMG_2.jpg\"]"));
    a.rename();
    {
        const bool success = a.banner() && a.banner()->kind == Banner::Kind::success;
        checks.expect(QStringLiteral("app: Rename renames the files on disk and empties the list"),
                      listing(photos) + '|' + read(path(photos, "Holiday-002.jpg")) + '|'
                          + QString::number(a.items().size()) + (success ? "|true" : "|false"),
                      QStringLiteral("[\"Holiday-001.jpg\", \"Holiday-002.jpg\", \"Holiday-003.jpg\", \"notes.txt\"]|3|0|true"));
    }
    {
        const AppModel b(nullptr, support);
        const std::optional<qsizetype> moves =
            b.lastBatch() ? std::optional<qsizetype>(b.lastBatch()->moves.size()) : std::nullopt;
        checks.check(QStringLiteral("app: the batch is waiting for Undo in a newly started app"), moves == 3,
                     QStringLiteral("got ") + ToolKit::ValueText::of(moves) + QStringLiteral(", expected Optional(3)"));
    }
    a.undoLastRename();
    checks.expect(QStringLiteral("app: Undo restores the names and brings the files back into the list"),
                  listing(photos) + '|' + ToolKit::ValueText::of(oldNames(a)) + (a.lastBatch() ? "|false" : "|true"),
                  QStringLiteral("[\"IMG_1.jpg\", \"IMG_2.jpg\", \"IMG_3.jpg\", \"notes.txt\"]|[\"IMG_1.jpg\", "
                                 "\"IMG_3.jpg\", \"IMG_2.jpg\"]|true"));
    {
        const AppModel c(nullptr, support);
        checks.expect(QStringLiteral("app: nothing is left to undo after restarting"), c.lastBatch(),
                      std::optional<Batch>());
    }
    a.savePreset(QStringLiteral("Holiday"));
    {
        const AppModel d(nullptr, support);
        std::optional<QList<Rule::Kind>> found;
        for (const Preset& preset : d.presets()) {
            if (preset.name == QLatin1String("Holiday")) {
                found = kindsOf(preset.rules);
                break;
            }
        }
        const QList<Rule::Kind> expected = kindsOf(a.rules());
        checks.check(QStringLiteral("app: a saved preset is there after restarting and loads its rules"),
                     found == expected,
                     QStringLiteral("got ") + ToolKit::ValueText::of(found) + QStringLiteral(", expected ")
                         + ToolKit::ValueText::of(std::optional<QList<Rule::Kind>>(expected)));
    }

    const QString many = path(g, QStringLiteral("Many"));
    {
        QMap<QString, QString> files;
        for (int i = 1; i <= 500; ++i)
            files.insert(QString::asprintf("f-%03d.txt", i), QString::number(i));
        write(files, many);
    }
    AppModel e(nullptr, support);
    e.addNow({QUrl::fromLocalFile(many)});
    e.setRules({Rule::make(numbered(QStringLiteral("f-{n}"), 2))});
    QElapsedTimer clock;
    clock.start();
    e.rename();
    const bool shifted = names(many).size() == 500 && read(path(many, "f-501.txt")) == QLatin1String("500")
                         && read(path(many, "f-002.txt")) == QLatin1String("1")
                         && !QFileInfo::exists(path(many, "f-001.txt"));
    e.undoLastRename();
    const bool undone = names(many).size() == 500 && read(path(many, "f-001.txt")) == QLatin1String("1")
                        && read(path(many, "f-500.txt")) == QLatin1String("500");
    const double seconds = clock.nsecsElapsed() / 1e9;
    checks.check(QString::asprintf("app: 500 files shifted along by one and undone (%.2fs)", seconds), shifted && undone,
                 QStringLiteral("shifted %1, undone %2").arg(shifted ? "true" : "false", undone ? "true" : "false"));
}

} // namespace Relabo::SelfTest
