#pragma once

#include "Lexmond/Engine/TextFragment.h"
#include "Lexmond/SelfTest/Report.h"

#include <QList>
#include <QStringList>

#include <random>

namespace Lexmond {

// The grabber's self-test groups, in the order the run calls them. Each
// prints its own lines into the report.
struct Checks {
    static void order(Report& report);
    static void columns(Report& report, quint32 seed);
    static void join(Report& report);
    static void fonts(Report& report);
    static void layout(Report& report);
    static void codes(Report& report);
    static void awkward(Report& report);
    static void files(Report& report);
    static void geometry(Report& report);
    static void result(Report& report);
    static void preferences(Report& report);
    static void shortcut(Report& report);
    static void tool(Report& report);
    // The host check of the tool group: the application this process runs
    // as, by its desktop identifier (empty outside an installed application).
    static void bundle(Report& report, const QString& running);
    static void embedded(Report& report);

    // Shared by the groups.
    static TextFragment fragment(const QString& text, double x, double y, double width, double height);
    // Ordered, flattened and joined with line feeds.
    static QString readText(const QList<TextFragment>& fragments, bool columns);
    // The texts of two lists side by side, as many as the shorter has.
    static QStringList rows(const QList<TextFragment>& first, const QList<TextFragment>& second);
    // The same order again for the same seed.
    template <typename T>
    static QList<T> shuffled(QList<T> items, quint32 seed)
    {
        std::mt19937 generator(seed);
        std::shuffle(items.begin(), items.end(), generator);
        return items;
    }
    // Whether a fitting size is a sensible one for the embedded panel.
    static bool sensibleSize(double width, double height);
    // Folders of one run: the temporary folder, "Lexmond-selftest-" and a new id.
    static QString runFolder();
};

} // namespace Lexmond
