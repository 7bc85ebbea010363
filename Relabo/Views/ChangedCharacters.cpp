/*
 * Splits the new name into changed and unchanged runs. Both names are cut into graphemes and
 * normalized for comparison, a table of common subsequence lengths is filled, and a walk through
 * it collects matching stretches. Stretches that are long enough or touch an end are marked
 * unchanged, and neighbours with equal flags are then joined.
 */
#include "Relabo/Views/ChangedCharacters.h"

#include "Relabo/Engine/Graphemes.h"

#include <vector>

namespace Relabo {
namespace {

// Characters compare as canonically equivalent text: a composed and a
// decomposed accented letter are the same character.
QStringList comparable(const QStringList& characters)
{
    QStringList result;
    result.reserve(characters.size());
    for (const QString& character : characters)
        result.append(character.normalized(QString::NormalizationForm_C));
    return result;
}

} // namespace

ChangedRuns ChangedCharacters::of(const QString& oldName, const QString& newName)
{
    const QStringList wide = Graphemes::split(newName);
    const QStringList old = Graphemes::split(oldName);
    const qsizetype n = old.size();
    const qsizetype m = wide.size();
    if (m == 0)
        return {};
    // The length limit also bounds the table below to 513 × 513 entries.
    if (n == 0 || n > longestCompared || m > longestCompared)
        return {ChangedRun{newName, true}};

    const QStringList o = comparable(old);
    const QStringList w = comparable(wide);
    const qsizetype columns = m + 1;
    // at(i, j) is the length of the longest common subsequence of the old name from i and the new
    // name from j. The extra row and column stay 0 and serve as the ends, which is why filling
    // runs backwards.
    std::vector<int> table(static_cast<size_t>((n + 1) * columns), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int& { return table[static_cast<size_t>(i * columns + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = o[i] == w[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }

    std::vector<bool> changed(static_cast<size_t>(m), true);
    QList<std::pair<qsizetype, qsizetype>> run;
    auto close = [&] {
        if (run.isEmpty())
            return;
        // Short stretches survive only at the shared start or shared end. From "abc" to "xbz" the
        // lone "b" is pair (1, 1), neither (0, 0) nor (2, 2), so all of "xbz" counts as changed.
        const bool kept = run.size() >= shortestKept || run.first() == std::pair<qsizetype, qsizetype>(0, 0)
                          || run.last() == std::pair<qsizetype, qsizetype>(n - 1, m - 1);
        if (kept) {
            for (const auto& pair : run)
                changed[static_cast<size_t>(pair.second)] = false;
        }
        run.clear();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (o[i] == w[j]) {
            // A skipped character in either name breaks the stretch.
            if (!run.isEmpty() && run.last() != std::pair<qsizetype, qsizetype>(i - 1, j - 1))
                close();
            run.append({i, j});
            ++i;
            ++j;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            // Skips a new character only if that keeps a longer match; on a tie the old one is
            // skipped.
            ++j;
        } else {
            ++i;
        }
    }
    // No gap follows the last stretch, so it is judged here.
    close();

    ChangedRuns result;
    for (qsizetype k = 0; k < m; ++k) {
        const bool flag = changed[static_cast<size_t>(k)];
        // The text comes from the unnormalized characters, so the runs join up to exactly the new
        // name.
        if (!result.isEmpty() && result.last().changed == flag)
            result.last().text += wide[k];
        else
            result.append(ChangedRun{wide[k], flag});
    }
    return result;
}

} // namespace Relabo
