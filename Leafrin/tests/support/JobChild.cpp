// Runs one of the PDF tool's notch jobs on the files named on the command
// line and says how it went; the tests start it as a child process so they
// can give it a temporary folder or a disk of its own.
//   leafrin_test_job_child JOB FILE…
// Prints the result's summary, detail and files a line each; a failure's
// message goes to standard error, with exit status 1.
#include "Leafrin/LeafrinTool.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: leafrin_test_job_child JOB FILE...\n");
        return 2;
    }
    QList<QUrl> files;
    for (const QString& argument : arguments.mid(1))
        files.append(QUrl::fromLocalFile(argument));
    try {
        const ToolKit::FileJobResult result = Leafrin::LeafrinTool::runFileJob(arguments.first(), files);
        std::printf("%s\n%s\n", qPrintable(result.summary), qPrintable(result.detail));
        for (const QUrl& file : result.files)
            std::printf("%s\n", qPrintable(file.toLocalFile()));
        return 0;
    } catch (const ToolKit::FileJobError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
