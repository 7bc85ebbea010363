/*
 * Checks that the animation setting comes from the user's key file, falls back to the schema's
 * default, and has no value when the schema can't be found. The fixture writes a schema into a
 * temporary folder and compiles it, because GLib reads the compiled form and not the XML. Each
 * test then hands the schema folder and the key file's path to the call under test.
 */
#include "Platform/Motion/GnomeAnimations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::GnomeAnimations;

namespace {

// A folder holding GNOME's interface schema (only the key read here),
// compiled as the desktop compiles its own, and a key file of settings.
class GnomeAnimationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(schemas()));
        write(QDir(schemas()).filePath("org.gnome.desktop.interface.gschema.xml"),
              "<schemalist>\n"
              "  <schema id=\"org.gnome.desktop.interface\" path=\"/org/gnome/desktop/interface/\">\n"
              "    <key name=\"enable-animations\" type=\"b\"><default>true</default></key>\n"
              "  </schema>\n"
              "</schemalist>\n");
        const QString compiler = QStandardPaths::findExecutable("glib-compile-schemas");
        ASSERT_FALSE(compiler.isEmpty()) << "glib-compile-schemas (libglib2.0-bin) is not installed";
        // execute() waits for the compiler and returns its exit code, or a negative number if it
        // crashed or couldn't start, so 0 means the schema is ready.
        ASSERT_EQ(QProcess::execute(compiler, {schemas()}), 0);
    }

    QString schemas() const { return folder.filePath("schemas"); }
    QString keyFile() const { return folder.filePath("settings.ini"); }

    // A failed ASSERT here marks the test as failed but leaves only this function. Truncate lets a
    // later call replace the earlier settings.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(GnomeAnimationsTest, ReadsTheUsersSettingOrTheSchemasDefault)
{
    EXPECT_EQ(GnomeAnimations::enabled(schemas(), keyFile()), true) << "nothing set: the schema's default";
    // The group is the schema's path without its outer slashes. False differs from the default, so
    // it can only have come from this file.
    write(keyFile(), "[org/gnome/desktop/interface]\nenable-animations=false\n");
    EXPECT_EQ(GnomeAnimations::enabled(schemas(), keyFile()), false);
    write(keyFile(), "[org/gnome/desktop/interface]\nenable-animations=true\n");
    EXPECT_EQ(GnomeAnimations::enabled(schemas(), keyFile()), true);
}

TEST_F(GnomeAnimationsTest, NothingIsReadWithoutGnomesSchema)
{
    // With false on file, an answer taken without the schema would differ from nullopt.
    write(keyFile(), "[org/gnome/desktop/interface]\nenable-animations=false\n");
    QTemporaryDir empty;
    // GLib ends the process when settings are created for a schema it can't find, so the schema
    // has to be looked up first.
    EXPECT_EQ(GnomeAnimations::enabled(empty.path(), keyFile()), std::nullopt);
    EXPECT_EQ(GnomeAnimations::enabled(folder.filePath("missing"), keyFile()), std::nullopt);
}
