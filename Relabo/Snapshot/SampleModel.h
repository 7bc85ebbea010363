#pragma once

#include "Relabo/Rules/Rule.h"

#include <QSet>

#include <memory>

namespace Relabo {

class AppModel;

// The window model the renamer shows itself with when there are no real
// files: fourteen made-up holiday photos in a Pictures folder that does not
// exist, with sizes and dates, under rules that give them new names. It has
// no settings store and no folder, so nothing is read or written.
struct SampleModel {
    static QString folder() { return QStringLiteral("/home/you/Pictures/Lisbon"); }
    static QStringList names();

    // The sample list under the rules; the extra names are files the folder
    // holds that are not in the list.
    static std::unique_ptr<AppModel> make(const QList<Rule>& rules, const QSet<QString>& extraNames = {});
    // The embedded preview's model: the sample rules, the template and
    // extension cards folded.
    static std::unique_ptr<AppModel> preview();

    // The rule lists of the pictures, each rule with a fresh id.
    static QList<Rule> sampleRules();    // template, capture date, lower-case extension
    static QList<Rule> foldedRules();    // replace, a switched-off number, lower-case extension
    static QList<Rule> problemRules();   // drop " (n)" and " copy", then Title Case
    static QList<Rule> everyKindRules(); // one rule of every kind
};

} // namespace Relabo
