#pragma once

#include "Relabo/Engine/DatePattern.h"
#include "Relabo/Engine/NameParts.h"
#include "Relabo/Engine/Piece.h"
#include "Relabo/Engine/Problem.h"
#include "Relabo/Engine/Proposal.h"
#include "Relabo/Engine/RenameContext.h"
#include "Relabo/Engine/RenameFailure.h"
#include "Relabo/Engine/SortKey.h"
#include "Relabo/Rules/Rule.h"
#include "Relabo/Scan/FileItem.h"

#include <QRegularExpression>
#include <optional>
#include <variant>

namespace Relabo {

// Works out the new name of every listed file and what would stop it from
// being used. Pure functions: nothing here touches the disk; what is on disk
// and the clock's zone come in a context. Safe from any thread.
//
// "Characters" are user-perceived characters (see Graphemes); names are told
// apart as NameFold says.
struct RenameEngine {
    using Context = RenameContext;
    using Failure = RenameFailure;

    // One switched-on rule made ready to run: expressions, templates and date
    // patterns are built once per preview, not once per file.
    struct CompiledReplace {
        ReplaceRule rule;
        std::optional<QRegularExpression> expression;
    };
    struct CompiledDate {
        DateRule rule;
        DatePattern formatter;
    };
    struct CompiledTemplate {
        TemplateRule rule;
        QList<Piece> pieces;
        DatePattern formatter;
    };
    using Compiled = std::variant<CompiledReplace, AddRule, RemoveRule, NumberRule, CompiledDate, CaseRule,
                                  ExtensionRule, CompiledTemplate>;

    // The preview: one proposal per item, in the same order. Never fails.
    static QList<Proposal> preview(const QList<FileItem>& items, const QList<Rule>& rules, const Context& context);

    // Makes a rule ready, or says why it can't be ("“(” isn't a valid regular expression").
    static std::variant<Compiled, Failure> compile(const Rule::Kind& kind, const QTimeZone& zone);
    // Applies one compiled rule to a name in place; a failure leaves the parts as they were.
    static std::optional<Failure> apply(const Compiled& rule, NameParts& parts, const FileItem& item,
                                        qsizetype listIndex, qsizetype folderIndex);
    // The file's date for a source, or why it has none.
    static std::variant<QDateTime, Failure> date(const FileItem& item, DateSource source, bool fallback);

    // The list in the order of a key; manual leaves it as it is.
    static QList<FileItem> sorted(const QList<FileItem>& items, SortKey key, bool ascending);
    // Order predicates: true when a goes before b.
    static bool byName(const FileItem& a, const FileItem& b, bool ascending);
    static bool byCreated(const FileItem& a, const FileItem& b, bool ascending);
    static bool byModified(const FileItem& a, const FileItem& b, bool ascending);
    static bool bySize(const FileItem& a, const FileItem& b, bool ascending);
    // Ascending name order, ties broken by the full path.
    static bool byNameThenPath(const FileItem& a, const FileItem& b);

    // Name helpers.
    static NameParts split(const QString& name, bool splitsExtension);
    static std::variant<QList<Piece>, Failure> compileTemplate(const QString& text);
    static QString number(qint64 counter, qint64 padding);
    static DatePattern dateFormatter(const QString& pattern, const QTimeZone& zone);
    static QString insert(const QString& text, const QString& stem, qint64 position);
    static QString cleanExtension(const QString& typed);
    static QString changeCase(const QString& stem, CaseMode mode);
    static QString titleCase(const QString& stem);
    static QStringList words(const QString& stem);
    static bool hasControlCharacter(const QString& character);

    // What is wrong with a changed name, or none.
    static std::optional<Problem> check(const NameParts& parts, const QString& original);
    // Marks rows that share a new name in one folder (duplicate), and rows
    // whose new name is taken on disk by a file outside the list (exists).
    // Names are compared in composed form, and without regard to capitals in
    // the context's caseless folders only. Files whose names differ only in
    // how their accents are encoded, and whose new names still do, are no clash.
    static void findClashes(QList<Proposal>& proposals, const Context& context);
};

} // namespace Relabo
