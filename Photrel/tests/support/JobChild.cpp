// Runs one picture job on the files named on the command line and says how it
// went; the tests start it as a child process so they can kill it half-way,
// or give it a disk of its own.
//   photrel_test_job_child [--cut-out] FILE…   (PNG without --cut-out)
#include "Photrel/Jobs/CutOut.h"
#include "Photrel/Jobs/ScratchJobs.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool cutOut = !arguments.isEmpty() && arguments.first() == u"--cut-out";
    if (cutOut)
        arguments.removeFirst();
    QList<QUrl> files;
    for (const QString& argument : arguments)
        files.append(QUrl::fromLocalFile(argument));
    try {
        QList<QUrl> made;
        if (cutOut) {
            for (const QUrl& file : files)
                made.append(Photrel::cutOut(file));
        } else {
            made = Photrel::toPNG(files, QString());
        }
        for (const QUrl& file : made)
            std::printf("%s\n", qPrintable(file.toLocalFile()));
        return 0;
    } catch (const ToolKit::FileJobError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
