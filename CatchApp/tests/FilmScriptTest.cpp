/*
 * Feeds JSON texts to FilmScript::decode and checks which are refused and what the accepted ones
 * contain. Two helpers wrap a fragment in an otherwise valid script, so that a case fails for the
 * one thing it is about. Decoding is all or nothing: a wrong type anywhere in a known member gives
 * no script and an error text, while unknown members are passed over.
 */
#include "CatchApp/Film/Script/FilmScript.h"

#include <gtest/gtest.h>

using CatchApp::FilmScript;

namespace {

// A whole script around the given members (written after the required ones).
QByteArray scriptWith(const QByteArray& members, bool camera = true)
{
    // A caller that brings its own camera member passes false, or the object would hold the name
    // twice. The members come last, after a comma that is only added when there are any.
    return "{\"fps\": 30, \"duration\": 2, \"scene\": \"upload\", \"lines\": [], \"pointer\": [] " +
           QByteArray(camera ? ", \"camera\": []" : "") + (members.isEmpty() ? "" : ", " + members) + "}";
}

QByteArray withKey(const QByteArray& key)
{
    // The key is put in as it stands, so it must be a whole JSON object.
    return "{\"fps\": 30, \"duration\": 2, \"scene\": \"upload\", \"lines\": [], \"camera\": [], \"pointer\": [" + key +
           "]}";
}

} // namespace

TEST(FilmScript, DecodesOrRefusesScripts)
{
    struct Case {
        const char* name;
        QByteArray json;
        bool valid;
    };
    // Names are matched by case, so the text under "Fps" is ignored while text under "fps" is
    // refused. In the case of a line without "say" the helper's empty list is cut out first, to
    // leave a single "lines" member. The huge values are valid numbers one by one, but their
    // product is beyond the range of a double. A duration of 0 is allowed, an fps of 0 is not.
    const Case cases[] = {
        {"minimal", scriptWith(""), true},
        {"no camera", scriptWith("", false), false},
        {"camera null", scriptWith("\"camera\": null", false), false},
        {"unknown keys are ignored", scriptWith("\"music\": \"loud\", \"Fps\": \"x\""), true},
        {"fps as text", "{\"fps\": \"30\", \"duration\": 2, \"scene\": \"upload\", \"lines\": [], \"pointer\": [], "
                        "\"camera\": []}",
         false},
        {"press as a number", withKey("{\"t\": 1, \"press\": 1}"), false},
        {"press as text", withKey("{\"t\": 1, \"press\": \"true\"}"), false},
        {"key without t", withKey("{\"at\": \"file\"}"), false},
        {"shot without name", scriptWith("\"camera\": [{\"t\": 0}]", false), false},
        {"line without say", scriptWith("\"lines\": [{\"start\": 1, \"end\": 2}]").replace("\"lines\": [], ", ""), false},
        {"negative duration", "{\"fps\": 30, \"duration\": -2, \"scene\": \"upload\", \"lines\": [], \"pointer\": [], "
                              "\"camera\": []}",
         false},
        {"fps of 0", "{\"fps\": 0, \"duration\": 2, \"scene\": \"upload\", \"lines\": [], \"pointer\": [], "
                     "\"camera\": []}",
         false},
        {"huge frame count", "{\"fps\": 1e300, \"duration\": 1e300, \"scene\": \"upload\", \"lines\": [], "
                             "\"pointer\": [], \"camera\": []}",
         false},
        {"duration 0", "{\"fps\": 30, \"duration\": 0, \"scene\": \"upload\", \"lines\": [], \"pointer\": [], "
                       "\"camera\": []}",
         true},
        {"not JSON", "{fps: 30", false},
        {"an array", "[]", false},
        {"stills of text", scriptWith("\"stills\": [\"3.5\"]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<FilmScript> script = FilmScript::decode(c.json, &error);
        EXPECT_EQ(script.has_value(), c.valid) << error.toStdString();
        // The error text must be set exactly when the script is refused, so callers can show it
        // without a check for empty text.
        EXPECT_EQ(error.isEmpty(), c.valid);
    }
}

// A null counts as missing and gives false. The number 1 and the text "true" are not read as true
// either: they refuse the whole script, as the table above shows.
TEST(FilmScript, PressIsOnlyTheLiteralTrue)
{
    struct Case {
        QByteArray key;
        bool press;
    };
    const Case cases[] = {
        {"{\"t\": 1}", false},
        {"{\"t\": 1, \"press\": null}", false},
        {"{\"t\": 1, \"press\": false}", false},
        {"{\"t\": 1, \"press\": true}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.constData());
        // The error argument may be left out when only the result matters.
        const std::optional<FilmScript> script = FilmScript::decode(withKey(c.key));
        ASSERT_TRUE(script);
        ASSERT_EQ(script->pointer.size(), 1);
        EXPECT_EQ(script->pointer.first().press, c.press);
    }
}

TEST(FilmScript, ReadsEveryFieldAndItsDefaults)
{
    const QByteArray json = R"({"fps": 29.97, "duration": 8, "scene": "pdf", "end": 7, "fill": 1.2, "stills": [3.5, 4],
        "lines": [{"say": "Drop it", "start": 1, "end": 2.5, "caption": "Drop it on the notch"}, {"say": "Done", "start": 3, "end": 4}],
        "pointer": [{"t": 0.5, "at": "file", "from": 0.2, "press": true, "release": false, "click": true, "add": true, "dx": 3, "dy": -2},
                    {"t": 1}],
        "camera": [{"t": 0, "shot": "wide"}, {"t": 2, "shot": "island", "glide": 0.5}, {"t": 3, "shot": "files"}]})";
    QString error;
    const std::optional<FilmScript> script = FilmScript::decode(json, &error);
    ASSERT_TRUE(script) << error.toStdString();
    EXPECT_DOUBLE_EQ(script->fps, 29.97);
    EXPECT_EQ(script->scene, "pdf");
    EXPECT_EQ(script->end, std::optional<double>(7));
    EXPECT_EQ(script->fill, std::optional<double>(1.2));
    EXPECT_EQ(script->stills, (QList<double>{3.5, 4}));
    // The caption is shown in place of the spoken words when there is one, and otherwise the
    // spoken words are used.
    EXPECT_EQ(script->lines.at(0).text(), "Drop it on the notch");
    EXPECT_EQ(script->lines.at(1).text(), "Done");
    const FilmScript::Key& key = script->pointer.at(0);
    EXPECT_EQ(key.at, std::optional<QString>("file"));
    EXPECT_EQ(key.from, std::optional<double>(0.2));
    EXPECT_TRUE(key.press && key.click && key.add);
    EXPECT_FALSE(key.release);
    EXPECT_DOUBLE_EQ(key.dx, 3);
    EXPECT_DOUBLE_EQ(key.dy, -2);
    const FilmScript::Key& bare = script->pointer.at(1);
    // Missing members stay unset and are not filled with zeros, so a key at no anchor can be told
    // from one that has an anchor.
    EXPECT_FALSE(bare.at || bare.from || bare.press || bare.release || bare.click || bare.add);
    EXPECT_EQ(bare.dx, 0);
    // 1.4 seconds is the default for a shot that names no glide.
    EXPECT_DOUBLE_EQ(script->camera.at(0).glide, 1.4);
    EXPECT_DOUBLE_EQ(script->camera.at(1).glide, 0.5);
    // 8 s at 29.97 is 239.76 frames: 240.
    EXPECT_EQ(script->frameCount(), 240);
    // Frames are rounded to the nearest and not cut off: 3.5 × 29.97 is 104.895, which gives 105.
    EXPECT_EQ(script->frameAt(3.5), 105);
}
