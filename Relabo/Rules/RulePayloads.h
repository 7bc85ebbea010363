#pragma once

#include "Relabo/Rules/RuleEnums.h"

#include <QString>

namespace Relabo {

// The settings of each rule kind. A default-made payload is what a new rule
// of that kind starts with. Integers are 64-bit, as stored rules may carry any.

// Finds text and puts other text in its place.
struct ReplaceRule {
    QString find;
    QString with;
    bool regex = false;             // find is a regular expression
    bool caseSensitive = false;     // capitals must match exactly
    bool includeExtension = false;  // the extension is searched too

    friend bool operator==(const ReplaceRule&, const ReplaceRule&) = default;
};

// Inserts fixed text.
struct AddRule {
    QString text;
    Placement placement = Placement::prefix;
    qint64 index = 0;  // character position for Placement::position

    friend bool operator==(const AddRule&, const AddRule&) = default;
};

// Cuts characters out of the name.
struct RemoveRule {
    using Mode = RemoveMode;
    Mode mode = Mode::first;
    qint64 count = 1;
    qint64 from = 1;  // where a range starts, counting from 1

    friend bool operator==(const RemoveRule&, const RemoveRule&) = default;
};

// Adds a counter.
struct NumberRule {
    qint64 start = 1;
    qint64 step = 1;
    qint64 padding = 3;
    Placement placement = Placement::suffix;
    qint64 index = 0;
    QString separator = QStringLiteral("-");
    bool perFolder = false;  // the count starts again in each folder

    friend bool operator==(const NumberRule&, const NumberRule&) = default;
};

// Adds one of the file's dates.
struct DateRule {
    DateSource source = DateSource::created;
    QString format = QStringLiteral("yyyy-MM-dd");  // a date pattern of Unicode TR35
    Placement placement = Placement::prefix;
    qint64 index = 0;
    QString separator = QStringLiteral("_");
    bool fallback = true;  // without a capture date, use the creation or modification date

    friend bool operator==(const DateRule&, const DateRule&) = default;
};

// Changes letter case.
struct CaseRule {
    using Mode = CaseMode;
    Mode mode = Mode::lower;

    friend bool operator==(const CaseRule&, const CaseRule&) = default;
};

// Changes the extension.
struct ExtensionRule {
    using Mode = ExtensionMode;
    Mode mode = Mode::lower;
    QString replacement;  // the new extension for Mode::replace

    friend bool operator==(const ExtensionRule&, const ExtensionRule&) = default;
};

// Builds the whole name from a template of text and {tokens}.
struct TemplateRule {
    // Stored under the key "template", a word C++ keeps for itself.
    QString pattern = QStringLiteral("{name}-{n}");
    qint64 start = 1;
    qint64 step = 1;
    qint64 padding = 3;
    bool perFolder = false;
    DateSource dateSource = DateSource::created;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    bool fallback = true;

    friend bool operator==(const TemplateRule&, const TemplateRule&) = default;
};

} // namespace Relabo
