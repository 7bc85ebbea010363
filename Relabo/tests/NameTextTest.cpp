/*
 * Checks the text operations that renaming is built from: splitting and joining a name, compiling
 * templates, padding counters, inserting text, cleaning extensions, changing letter case, checking
 * a changed name and folding names for comparison. The engine is called directly on strings, with
 * no files and no state carried from one test to the next. The larger tests walk a table of inputs
 * and expected results under a SCOPED_TRACE, so a failure names its row. The expected messages are
 * spelled out in full, so a change of wording in the engine has to be made here too.
 */
#include "Relabo/Engine/Graphemes.h"
#include "Relabo/Engine/NameFold.h"
#include "Relabo/Engine/RenameEngine.h"
#include "Fixtures.h"

using namespace Relabo;

namespace {

// With splits false the whole name stays in the stem, so Project.v2 has no extension.
struct SplitCase {
    QString name;
    bool splits;
    QString stem;
    QString ext;
};

} // namespace

TEST(NameText, SplittingFindsTheExtension)
{
    // The last full stop divides the name, so archive.tar.gz gives gz alone. It doesn't count when
    // nothing stands before it (.gitignore), when nothing follows it (draft.) or when white space
    // follows somewhere after it, be it a space, a tab or U+00A0. "Archive v1.2" does yield the
    // extension 2, which is why folders need the flag.
    const QList<SplitCase> cases{
        {"photo.JPG", true, "photo", "JPG"},
        {"archive.tar.gz", true, "archive.tar", "gz"},
        {"README", true, "README", ""},
        {".gitignore", true, ".gitignore", ""},
        {"Notes v2. Final draft", true, "Notes v2. Final draft", ""},
        {"Archive v1.2", true, "Archive v1", "2"},
        {"draft.", true, "draft.", ""},
        {"Project.v2", false, "Project.v2", ""},
        {"tab.\tx", true, "tab.\tx", ""},
        {"no-break.a\u00A0b", true, "no-break.a\u00A0b", ""},
        {"caf\u00E9.t\u00E9l\u00E9", true, "caf\u00E9", "t\u00E9l\u00E9"},
        {"", true, "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const NameParts parts = RenameEngine::split(c.name, c.splits);
        EXPECT_EQ(parts.stem, c.stem);
        EXPECT_EQ(parts.ext, c.ext);
        // Joining must give back the very name that was split. That is why "draft." keeps its full
        // stop in the stem: an empty ext adds none.
        EXPECT_EQ(parts.name(), c.name);
    }
}

TEST(NameText, NamePartsJoinWithOneFullStop)
{
    EXPECT_EQ((NameParts{"report", ""}).name(), QStringLiteral("report"));
    EXPECT_EQ((NameParts{"report", "pdf"}).name(), QStringLiteral("report.pdf"));
    // Both would join to a.b, yet they aren't equal: the comparison is of the parts, not of the
    // joined name.
    EXPECT_NE((NameParts{"a", "b"}), (NameParts{"a.b", ""}));
}

namespace {

// Either pieces or failure holds the expectation. An empty failure means that the template must
// compile, even if to no pieces at all.
struct TemplateCase {
    QString text;
    QList<Piece> pieces;
    QString failure;  // set when the template must be refused
};

Piece text(const char* t) { return Piece::literal(QString::fromUtf8(t)); }
Piece token(Piece::Kind kind) { return Piece::token(kind); }

// Takes the text between the braces in small letters, since that is how the engine reports it:
// {Nope} comes back as {nope}.
QString notAToken(const QString& token)
{
    return QLatin1Char('{') + token + QStringLiteral("} isn't a token. Use {name}, {ext}, {n}, {date} or {parent}");
}

} // namespace

TEST(NameText, TemplatesCompileToPieces)
{
    using K = Piece::Kind;
    // Tokens are known whatever their capitals. A brace without its partner is plain text. A token
    // runs from an opening brace to the next closing one, so {{n} names the token "{n" and is
    // refused, and {na}me} already fails at na. An empty template isn't a failure.
    const QList<TemplateCase> cases{
        {"IMG-{Date}_{n}.{ext}",
         {text("IMG-"), token(K::date), text("_"), token(K::number), text("."), token(K::ext)}, {}},
        {"{name}-{n}", {token(K::name), text("-"), token(K::number)}, {}},
        {"{Parent}", {token(K::parent)}, {}},
        {"{NAME}{EXT}", {token(K::name), token(K::ext)}, {}},
        {"a{b", {text("a{b")}, {}},
        {"x}y", {text("x}y")}, {}},
        {"}{n}}", {text("}"), token(K::number), text("}")}, {}},
        {"", {}, {}},
        {"{x}", {}, notAToken("x")},
        {"{}", {}, notAToken("")},
        {"{{n}", {}, notAToken("{n")},
        {"{na}me}", {}, notAToken("na")},
        {"ok {Nope}", {}, notAToken("nope")},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto compiled = RenameEngine::compileTemplate(c.text);
        if (c.failure.isEmpty()) {
            // Asserted before std::get, which throws when the variant holds the other type.
            ASSERT_TRUE(std::holds_alternative<QList<Piece>>(compiled));
            EXPECT_EQ(std::get<QList<Piece>>(compiled), c.pieces);
        } else {
            ASSERT_TRUE(std::holds_alternative<RenameFailure>(compiled));
            EXPECT_EQ(std::get<RenameFailure>(compiled).message, c.failure);
        }
    }
}

TEST(NameText, CountersArePaddedWithZeros)
{
    // The padding is a least number of digits and leaves the minus sign out: -5 at 3 is -005, and
    // 1234 at 3 keeps its four digits. Zero or less pads nothing, and 25 is held to 20 digits. The
    // smallest qint64 is here because its positive value doesn't fit in a qint64, so its sign
    // can't simply be turned.
    const QList<std::tuple<qint64, qint64, QString>> cases{
        {7, 3, "007"},
        {1234, 3, "1234"},
        {-5, 3, "-005"},
        {5, 0, "5"},
        {5, -1, "5"},
        {0, 3, "000"},
        {1, 25, "00000000000000000001"},
        {std::numeric_limits<qint64>::min(), 0, "-9223372036854775808"},
        {std::numeric_limits<qint64>::max(), 1, "9223372036854775807"},
    };
    for (const auto& [counter, padding, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(RenameEngine::number(counter, padding), expected);
    }
}

TEST(NameText, InsertingCountsCharactersNotCodeUnits)
{
    // Three emoji of two code units each and two joiners make eight code units, and position 1 has
    // to fall behind all eight.
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");  // one character
    // Positions are held within the stem: -3 acts as 0, and 99 as the end. In the last row the e
    // and its combining accent are one character, so the X goes after both.
    const QList<std::tuple<QString, qint64, QString>> cases{
        {"abc", 1, "aXbc"},
        {"abc", 99, "abcX"},
        {"abc", -3, "Xabc"},
        {"abc", 3, "abcX"},
        {"", 2, "X"},
        {family + "b", 1, family + "Xb"},
        {QStringLiteral("e\u0301t\u00E9"), 1, QStringLiteral("e\u0301Xt\u00E9")},
    };
    for (const auto& [stem, position, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(RenameEngine::insert(QStringLiteral("X"), stem, position), expected);
    }
    EXPECT_EQ(Graphemes::count(family), 1);
    // A carriage return with its line feed counts as one character, so four code units make three.
    EXPECT_EQ(Graphemes::count(QStringLiteral("a\r\nb")), 3);
}

TEST(NameText, NewExtensionsAreCleaned)
{
    // White space goes from both ends first, then the leading full stops. What is left isn't
    // trimmed again, so ". jpg" keeps its space. A line break isn't trimmed either; it stays for
    // the check of control characters to find.
    const QList<std::pair<QString, QString>> cases{
        {" .JPG ", "JPG"}, {"...", ""}, {"\t..png\t", "png"}, {"jpg", "jpg"},
        {"\u00A0webp\u2003", "webp"}, {"\njpg", "\njpg"}, {". jpg", " jpg"}, {"", ""},
    };
    for (const auto& [typed, cleaned] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(RenameEngine::cleanExtension(typed), cleaned);
    }
}

namespace {

struct CaseCase {
    QString stem;
    CaseMode mode;
    QString result;
};

} // namespace

TEST(NameText, LetterCaseChanges)
{
    // Capitals can lengthen a text: ß becomes SS. Snake and kebab lower the words and join them,
    // so a stem of marks alone ends up empty. Title case keeps the marks, begins a word after a
    // space, underscore or hyphen but not after an apostrophe, and lowers the rest. In "2ND" the
    // digit is the word's first character, so no letter is raised.
    const QList<CaseCase> cases{
        {"straße", CaseMode::upper, "STRASSE"},
        {"ÉCOLE Été", CaseMode::lower, "école été"},
        {"Hello World", CaseMode::kebab, "hello-world"},
        {"MyHTMLFile v2", CaseMode::snake, "my_html_file_v2"},
        {"IMG_0001", CaseMode::kebab, "img-0001"},
        {"don't stop", CaseMode::snake, "dont_stop"},
        {"file2Name", CaseMode::snake, "file2name"},
        {"___", CaseMode::snake, ""},
        {"My Holiday Photo", CaseMode::kebab, "my-holiday-photo"},
        {"hello_world's end", CaseMode::title, "Hello_World's End"},
        {"IMG_0001", CaseMode::title, "Img_0001"},
        {"2ND place", CaseMode::title, "2nd Place"},
        {"it\u2019s über-cool", CaseMode::title, "It\u2019s Über-Cool"},
        {"e\u0301cole", CaseMode::title, "E\u0301cole"},
    };
    for (const CaseCase& c : cases) {
        SCOPED_TRACE(c.stem.toStdString() + " " + RawValues<CaseMode>::raw(c.mode).toStdString());
        EXPECT_EQ(RenameEngine::changeCase(c.stem, c.mode), c.result);
    }
}

TEST(NameText, WordsSplitAtCapitalsAndMarks)
{
    // A word ends where a small letter meets a capital, and before the last capital of a run when
    // a small letter follows it: HTMLFile gives HTML and File. A digit before a capital is no
    // border. Apostrophes drop out without splitting, and a run of marks leaves no empty words.
    const QList<std::pair<QString, QStringList>> cases{
        {"MyHTMLFile v2", {"My", "HTML", "File", "v2"}},
        {"don't stop", {"dont", "stop"}},
        {"IMG_0001", {"IMG", "0001"}},
        {"file2Name", {"file2Name"}},
        {"camelCaseWord", {"camel", "Case", "Word"}},
        {"ABC", {"ABC"}},
        {"ÉtéÀParis", {"Été", "À", "Paris"}},
        {"  --  ", {}},
    };
    for (const auto& [stem, expected] : cases) {
        SCOPED_TRACE(stem.toStdString());
        EXPECT_EQ(RenameEngine::words(stem), expected);
    }
}

TEST(NameText, ControlCharacters)
{
    EXPECT_TRUE(RenameEngine::hasControlCharacter(QStringLiteral("\n")));
    // Tested as a pair because the two code units form a single character.
    EXPECT_TRUE(RenameEngine::hasControlCharacter(QStringLiteral("\r\n")));
    EXPECT_TRUE(RenameEngine::hasControlCharacter(QStringLiteral("\t")));
    EXPECT_TRUE(RenameEngine::hasControlCharacter(QString(QChar(0x7F))));
    // U+2028 separates lines but isn't in Unicode's control category, so it passes.
    EXPECT_FALSE(RenameEngine::hasControlCharacter(QStringLiteral("\u2028")));
    EXPECT_FALSE(RenameEngine::hasControlCharacter(QStringLiteral("a")));
}

namespace {

// original is the name before the change. The check needs it to tell a file that becomes hidden
// from one that was hidden already.
struct CheckCase {
    const char* label;
    NameParts parts;
    QString original;
    std::optional<Problem> problem;
};

} // namespace

TEST(NameText, ChangedNamesAreChecked)
{
    const QString long255 = QString(255, QLatin1Char('a'));
    // Rows with two faults pin the order: an empty name comes first, then the illegal character
    // furthest left, then the length. The length is counted in UTF-8 bytes, so 128 times é makes
    // 256 and fails. An empty stem is refused even though an extension remains.
    const QList<CheckCase> cases{
        {"fine", {"beach", "jpg"}, "a.jpg", std::nullopt},
        {"slash", {"a/b", ""}, "x", Problem::illegal("a slash (/)")},
        {"colon", {"10:30", "txt"}, "x.txt", Problem::illegal("a colon (:)")},
        {"tab", {"a\tb", ""}, "x", Problem::illegal("a line break or control character")},
        {"line break", {"a", "t\nxt"}, "x", Problem::illegal("a line break or control character")},
        {"first offence decides", {"a:b/c", ""}, "x", Problem::illegal("a colon (:)")},
        {"255 bytes pass", {long255, ""}, "x", std::nullopt},
        {"256 bytes", {long255 + "a", ""}, "x", Problem::tooLong()},
        {"bytes, not characters", {QString(128, QChar(0xE9)), ""}, "x", Problem::tooLong()},
        {"colon before too long", {long255 + ":", ""}, "x", Problem::illegal("a colon (:)")},
        {"hidden", {".env", ""}, "env", Problem::hidden()},
        {"stays hidden", {".env", ""}, ".config", std::nullopt},
        {"empty stem", {"", "txt"}, "a.txt", Problem::empty()},
        {"spaces only", {"   ", "txt"}, "a.txt", Problem::empty()},
        {"dot dot", {"..", ""}, "a", Problem::empty()},
        {"dot", {".", ""}, "a", Problem::empty()},
        {"empty before illegal", {" ", "a:b"}, "x", Problem::empty()},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RenameEngine::check(c.parts, c.original), c.problem);
    }
}

TEST(NameText, ProblemsReadAsTheRowShowsThem)
{
    // illegal() takes just the description of the character and message() builds the sentence
    // around it, while rule() carries its whole sentence.
    EXPECT_EQ(Problem::illegal("a colon (:)").message(), QStringLiteral("A name can't contain a colon (:)"));
    EXPECT_EQ(Problem::rule("Anything at all").message(), QStringLiteral("Anything at all"));
    EXPECT_EQ(Problem::empty().message(), QStringLiteral("The name would be empty"));
    EXPECT_EQ(Problem::tooLong().message(), QStringLiteral("The name is too long (255 bytes at most)"));
    EXPECT_EQ(Problem::hidden().message(), QStringLiteral("A name starting with a dot would hide the file"));
    EXPECT_EQ(Problem::duplicate().message(), QStringLiteral("Another file in the list gets the same name"));
    EXPECT_EQ(Problem::exists().message(), QStringLiteral("The folder already has a file with this name"));
    // Equality covers the text as well as the sort of problem, so tables that compare problems
    // check the wording too.
    EXPECT_NE(Problem::rule("a"), Problem::rule("b"));
    EXPECT_NE(Problem::illegal("a slash (/)"), Problem::illegal("a colon (:)"));
}

TEST(NameText, NamesCompareByCompositionButKeepCapitals)
{
    EXPECT_TRUE(NameFold::same(QStringLiteral("caf\u00E9"), QStringLiteral("cafe\u0301")));
    EXPECT_FALSE(NameFold::same(QStringLiteral("A.txt"), QStringLiteral("a.txt")));
    EXPECT_EQ(NameFold::fold(QStringLiteral("cafe\u0301")), QStringLiteral("caf\u00E9"));
}

TEST(NameText, AFoldersKeyDropsCapitalsOnlyWhereTheFolderIgnoresThem)
{
    // Decomposed and in capitals, so that both steps show: composition is evened out whatever the
    // flag, capitals only when it is true.
    const QString decomposed = QStringLiteral("CAFE\u0301.TXT");
    EXPECT_EQ(NameFold::key(decomposed, false), QStringLiteral("CAF\u00C9.TXT"));
    EXPECT_EQ(NameFold::key(decomposed, true), QStringLiteral("caf\u00E9.txt"));
    EXPECT_EQ(NameFold::key(QStringLiteral("Report.txt"), true), NameFold::key(QStringLiteral("report.TXT"), true));
    EXPECT_NE(NameFold::key(QStringLiteral("Report.txt"), false), NameFold::key(QStringLiteral("report.TXT"), false));
}
