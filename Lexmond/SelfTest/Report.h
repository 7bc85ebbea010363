#pragma once

#include "Lexmond/History/Grab.h"
#include "Lexmond/Settings/HotKeyPreset.h"
#include "Lexmond/Settings/Preferences.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace Lexmond {

// How the grabber's self-test writes values in a failed check's detail:
// texts quoted with their line feeds as \n, absent values as nil, records
// as their type and fields.
struct Debug {
    static QString of(const QRectF& rect);
    static QString of(const QPointF& point);
    static QString of(const Preferences& values);
    static QString of(const HotKeyPreset& preset);
    static QString of(const Grab& grab);
    static QString of(const QList<Grab>& grabs);
    template <typename T>
    static QString of(const T& value)
    {
        return ToolKit::ValueText::nested(value);
    }
};

// The lines and the two counters of one self-test run. Every check adds one
// to the total and, when it failed, one to the failures, and prints
// "PASS  name" or "FAIL  name", a failure with its detail after "  — ".
// Details are built only for failures.
class Report {
public:
    using Output = std::function<void(const QString& line)>;
    // Lines go to standard output unless another output is given.
    explicit Report(Output output = {});

    qint64 total() const { return m_total; }
    qint64 failures() const { return m_failures; }
    bool passed() const { return m_failures == 0; }

    bool check(const QString& name, bool verdict);
    bool check(const QString& name, bool verdict, const QString& got);  // detail: got "…"
    // A note, when given, follows the detail of a failure.
    template <typename T>
    bool expect(const QString& name, const T& got, const T& wanted, const QString& note = {})
    {
        const bool verdict = got == wanted;
        return record(name, verdict, [&] {
            return QStringLiteral("got ") + Debug::of(got) + QStringLiteral(", wanted ") + Debug::of(wanted) + note;
        });
    }
    // Compares the normalised texts.
    bool expectText(const QString& name, const QString& got, const QString& wanted);
    bool checkImage(const QString& name, bool verdict);
    bool checkSize(const QString& name, bool verdict, double width, double height);
    bool checkPrepared(const QString& name, bool verdict, const QImage& prepared);
    bool checkFile(const QString& name, bool verdict);
    bool checkSound(const QString& name, bool verdict, float peak, float tail);

    // Lines that count nothing.
    void skip(const QString& name, const QString& why);
    void note(const QString& text);

    // The closing line: "P of T checks passed".
    QString countLine() const;
    void printCount();

    static QString line(bool passed, const QString& name, const QString& detail);

private:
    bool record(const QString& name, bool verdict, const std::function<QString()>& detail);

    Output m_output;
    qint64 m_total = 0;
    qint64 m_failures = 0;
};

} // namespace Lexmond
