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
        {{"--SELFTEST"}, Mode::application, ""},
        {{"all"}, Mode::application, ""},
        {{"--theme"}, Mode::application, ""},
        {{"--snapshot"}, Mode::usage, ""},
        {{"--theme", "noir", "--icon"}, Mode::usage, ""},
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
}
