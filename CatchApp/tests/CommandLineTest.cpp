#include "CatchApp/Shell/CommandLine.h"

#include <gtest/gtest.h>

using CatchApp::CommandLine;
using Mode = CommandLine::Mode;

TEST(CommandLine, ModesAndTheirOrder)
{
    struct Case {
        QStringList arguments;
        Mode mode;
        QString value;
    };
    const QList<Case> cases{
        {{}, Mode::application, ""},
        {{"--selftest"}, Mode::selfTest, ""},
        {{"--selftest", "--snapshot", "/tmp/pics"}, Mode::selfTest, ""},
        {{"--snapshot", "/tmp/pics"}, Mode::snapshot, "/tmp/pics"},
        {{"--icon", "/tmp/a.png", "--icon", "/tmp/b.png"}, Mode::icon, "/tmp/a.png"},
        {{"--film", "script.json", "out.mp4"}, Mode::film, ""},
        {{"--stills-only", "--film", "script.json", "out.mp4"}, Mode::film, ""},
        {{"--film", "script.json"}, Mode::usage, ""},
        {{"--film"}, Mode::usage, ""},
        {{"all"}, Mode::application, ""},
        {{"--theme"}, Mode::application, ""},
        // An option whose value is missing is passed over.
        {{"--snapshot"}, Mode::application, ""},
        {{"--theme", "noir", "--icon"}, Mode::application, ""},
        {{"--selftest", "--snapshot"}, Mode::selfTest, ""},
        {{"--snapshot", "--icon", "/tmp/a.png"}, Mode::snapshot, "--icon"},
        // The usage, asked for or earned by an option nobody knows.
        {{"--help"}, Mode::help, ""},
        {{"--selftest", "--help"}, Mode::help, ""},
        {{"--SELFTEST"}, Mode::usage, ""},
        {{"--selftest", "-v"}, Mode::usage, ""},
        {{"-"}, Mode::usage, ""},
        {{"--bogus", "--help"}, Mode::usage, ""},
        {{"--help", "--bogus"}, Mode::help, ""},
        // Values are not options, however they look.
        {{"--theme", "--odd", "--quiet"}, Mode::application, ""},
        {{"--catch", "-leading dash.png"}, Mode::application, ""},
        {{"--theme", "--help"}, Mode::application, ""},
        {{"--film", "-s.json", "-out.mp4", "--stills-only"}, Mode::film, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.value, c.value);
        EXPECT_EQ(line.mode == Mode::usage, !line.problem.isEmpty());
    }
}

TEST(CommandLine, AllIsFoundAnywhereAndThemeIsRead)
{
    EXPECT_TRUE(CommandLine::parse({"all", "--selftest"}).all);
    EXPECT_TRUE(CommandLine::parse({"--selftest", "all"}).all);
    EXPECT_FALSE(CommandLine::parse({"--selftest"}).all);
    const CommandLine line = CommandLine::parse({"--theme", "noir", "--selftest"});
    EXPECT_EQ(line.theme, std::optional<QString>("noir"));
    EXPECT_EQ(CommandLine::parse({"--theme"}).theme, std::nullopt);
    EXPECT_EQ(CommandLine::parse({"--catch", "/tmp/a.png", "--quiet"}).catchFile, std::optional<QString>("/tmp/a.png"));
    EXPECT_TRUE(CommandLine::parse({"--quiet"}).quiet);
    EXPECT_EQ(CommandLine::parse({"--quiet", "--nope"}).problem, "unknown option --nope");
}
