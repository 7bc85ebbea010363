// Runs one picture job on the files named on the command line and says how it
// went; the tests start it as a child process so they can kill it half-way.
#include "Photrel/Jobs/ScratchJobs.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<QUrl> files;
    for (const QString& argument : app.arguments().mid(1))
        files.append(QUrl::fromLocalFile(argument));
    try {
        const QList<QUrl> made = Photrel::toPNG(files, QString());
        for (const QUrl& file : made)
            std::printf("%s\n", qPrintable(file.toLocalFile()));
        return 0;
    } catch (const ToolKit::FileJobError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
