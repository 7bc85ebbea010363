/*
 * Turns the JSON of a film script into a FilmScript, or into one sentence saying what is wrong.
 * decode reads the top-level fields, then the elements of each list, through ScriptFields readers
 * that all write to the same problem string. The first problem stays there and stops the remaining
 * lists. Speed and length are checked last, and frameAt later turns seconds into frame numbers
 * with the same rounding. Lists keep the order of the script and are not sorted.
 */
#include "CatchApp/Film/Script/FilmScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CatchApp {
namespace {

// Reads fields of one JSON object, remembering the first problem.
class ScriptFields {
public:
    ScriptFields(const QJsonObject& object, QString where, QString& problem)
        : m_object(object), m_where(std::move(where)), m_problem(problem)
    {
    }

    double number(const char* key)
    {
        const std::optional<double> value = optionalNumber(key);
        // A value of the wrong type also arrives here as none, but its "is not a number" was noted
        // first and fail keeps the first message.
        if (!value)
            fail(key, "is missing");
        return value.value_or(0);
    }

    std::optional<double> optionalNumber(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // An explicit null counts as absent, here and in the other readers.
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isDouble()) {
            fail(key, "is not a number");
            return std::nullopt;
        }
        return value.toDouble();
    }

    QString text(const char* key)
    {
        const std::optional<QString> value = optionalText(key);
        if (!value)
            fail(key, "is missing");
        return value.value_or(QString());
    }

    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            fail(key, "is not a text");
            return std::nullopt;
        }
        return value.toString();
    }

    bool flag(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return false;
        if (!value.isBool()) {
            fail(key, "is not true or false");
            return false;
        }
        return value.toBool();
    }

    // A required array of objects (or, with `numbers`, of numbers).
    QJsonArray array(const char* key, bool required)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            // An absent optional list and a faulty one both come back empty, so the caller has to
            // look at the problem to tell them apart.
            if (required)
                fail(key, "is missing");
            return {};
        }
        if (!value.isArray()) {
            fail(key, "is not a list");
            return {};
        }
        return value.toArray();
    }

    QString where() const { return m_where; }

private:
    void fail(const char* key, const char* what)
    {
        if (m_problem.isEmpty())
            m_problem = m_where + QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\" ") + QLatin1String(what);
    }

    QJsonObject m_object;
    QString m_where;
    // A reference, shared by all readers of one decode; the string must outlive them.
    QString& m_problem;
};

// Each element of a list as an object, or the problem.
template <typename Read>
void eachObject(const QJsonArray& array, const QString& name, QString& problem, Read read)
{
    // Once a problem is set, by this list or an earlier one, no further element is read. Indexes
    // in messages count from 0.
    for (qsizetype i = 0; i < array.size() && problem.isEmpty(); ++i) {
        const QString where = QStringLiteral("the script's %1 %2: ").arg(name).arg(i);
        if (!array.at(i).isObject()) {
            problem = where + QStringLiteral("is not an object");
            return;
        }
        ScriptFields fields(array.at(i).toObject(), where, problem);
        read(fields);
    }
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundedHalfAway(double value) { return std::round(value); }

} // namespace

std::optional<FilmScript> FilmScript::decode(const QByteArray& json, QString* error)
{
    const auto refuse = [&](const QString& why) -> std::optional<FilmScript> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("the script is not JSON: ") + parse.errorString());
    if (!document.isObject())
        return refuse(QStringLiteral("the script is not a JSON object"));

    QString problem;
    FilmScript script;
    ScriptFields top(document.object(), QStringLiteral("the script's "), problem);
    script.fps = top.number("fps");
    script.duration = top.number("duration");
    script.scene = top.text("scene");
    const QJsonArray lines = top.array("lines", true);
    const QJsonArray pointer = top.array("pointer", true);
    const QJsonArray camera = top.array("camera", true);
    script.end = top.optionalNumber("end");
    script.fill = top.optionalNumber("fill");
    const QJsonArray stills = top.array("stills", false);
    // The lists may be empty because of a fault, so it is reported before any element is read.
    if (!problem.isEmpty())
        return refuse(problem);

    eachObject(lines, QStringLiteral("line"), problem, [&](ScriptFields& fields) {
        Line line;
        line.say = fields.text("say");
        line.start = fields.number("start");
        line.end = fields.number("end");
        line.caption = fields.optionalText("caption");
        // Appended even when a field was faulty; the check after the lists then refuses the whole
        // script, so a half-read line never gets out.
        script.lines.append(line);
    });
    eachObject(pointer, QStringLiteral("pointer key"), problem, [&](ScriptFields& fields) {
        Key key;
        key.t = fields.number("t");
        key.at = fields.optionalText("at");
        key.from = fields.optionalNumber("from");
        key.press = fields.flag("press");
        key.release = fields.flag("release");
        key.click = fields.flag("click");
        key.add = fields.flag("add");
        key.dx = fields.optionalNumber("dx").value_or(0);
        key.dy = fields.optionalNumber("dy").value_or(0);
        script.pointer.append(key);
    });
    eachObject(camera, QStringLiteral("shot"), problem, [&](ScriptFields& fields) {
        Shot shot;
        shot.t = fields.number("t");
        shot.shot = fields.text("shot");
        // A shot without a glide takes 1.4; a cut needs an explicit 0.
        shot.glide = fields.optionalNumber("glide").value_or(1.4);
        script.camera.append(shot);
    });
    // Stills are bare numbers, not objects, so they are checked here and not by eachObject.
    for (qsizetype i = 0; i < stills.size() && problem.isEmpty(); ++i) {
        if (!stills.at(i).isDouble())
            problem = QStringLiteral("the script's still %1 is not a number").arg(i);
        else
            script.stills.append(stills.at(i).toDouble());
    }
    if (!problem.isEmpty())
        return refuse(problem);

    // A frame count must be a whole, finite, non-negative number, and time
    // must move from frame to frame.
    if (!(script.fps > 0) || !std::isfinite(script.fps))
        return refuse(QStringLiteral("the script's \"fps\" must be above 0"));
    // Rounded as in frameAt, so the count checked here is the one frameCount gives: 10.02 seconds
    // at 30 make 301. The upper limit keeps it within an int.
    const double frames = roundedHalfAway(script.duration * script.fps);
    if (!std::isfinite(frames) || frames < 0 || frames > double(std::numeric_limits<int>::max()))
        return refuse(QStringLiteral("the script's frame count (duration × fps) is not a count of frames"));
    return script;
}

qint64 FilmScript::frameCount() const { return frameAt(duration); }

qint64 FilmScript::frameAt(double seconds) const
{
    const double frame = roundedHalfAway(seconds * fps);
    if (!std::isfinite(frame))
        return -1;
    // Clamped before the cast, since a double outside the integer's range has no defined result.
    // Times well before the start all give -1, the same answer as for a time that is not finite.
    return static_cast<qint64>(std::clamp(frame, -1.0, 9.0e15));
}

} // namespace CatchApp
