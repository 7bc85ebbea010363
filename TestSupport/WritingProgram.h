#pragma once

// Another program that writes into the user's files when a test tells it
// to: a shell of its own, told on its input what to do and answering on its
// output once it has done it, so the test goes on at that state, never
// after a pause.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

namespace TestSupport {

class WritingProgram {
public:
    WritingProgram()
    {
        m_shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(kScript)});
        m_shell.waitForStarted(-1);
    }
    ~WritingProgram()
    {
        m_shell.closeWriteChannel();
        m_shell.waitForFinished(-1);
    }
    WritingProgram(const WritingProgram&) = delete;
    WritingProgram& operator=(const WritingProgram&) = delete;

    // Has it write `count` files "theirs <i>.txt" (holding "theirs <i>")
    // into the folder at `path`; true once it says it has.
    bool writeInto(const QString& path, int count) { return does("write", path, count); }
    // The same, making the folder first when it is not there: a program
    // that keeps its files in that folder makes it anew when it has gone.
    bool makeAndWriteInto(const QString& path, int count) { return does("make", path, count); }
    // Has it rename a file of its own (holding "theirs") over `path`.
    bool renameOver(const QString& path) { return does("over", path); }
    // Has it write "theirs" at the end of the file at `path`.
    bool append(const QString& path) { return does("append", path); }

private:
    static constexpr char kScript[] = R"(
write_into() {
  i=0
  while [ "$i" -lt "$1" ]; do
    printf 'theirs %s\n' "$i" > "$2/theirs $i.txt" || return 1
    i=$((i + 1))
  done
}
while read -r what count path; do
  case "$what" in
    write) write_into "$count" "$path" || exit 1 ;;
    make) { mkdir -p "$path" && write_into "$count" "$path"; } || exit 1 ;;
    over) printf 'theirs\n' > "$path.theirs" && mv -f "$path.theirs" "$path" || exit 1 ;;
    append) printf 'theirs\n' >> "$path" || exit 1 ;;
    *) exit 1 ;;
  esac
  echo done
done
)";

    // Waits for its answer as long as it takes: a busy machine may keep it.
    bool does(const char* what, const QString& path, int count = 0)
    {
        m_shell.write(QByteArray(what) + ' ' + QByteArray::number(count) + ' ' + QFile::encodeName(path) + '\n');
        while (!m_shell.canReadLine()) {
            if (!m_shell.waitForReadyRead(-1))
                return false;
        }
        return m_shell.readLine().trimmed() == "done";
    }

    QProcess m_shell;
};

} // namespace TestSupport
