// One picture's thumbnail as the shelf and the file views make it
// (Platform::ThumbnailService), in a process of its own: timed whole from
// outside, against `vipsthumbnail -s SIDE` on the same file.
//
//   thumbnail_once FILE SIDE
//
// Exits 0 when a thumbnail was made, 1 when none was, 2 on bad arguments.
#include "Platform/Thumbnails/ThumbnailService.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool number = false;
    const int side = arguments.size() == 3 ? arguments[2].toInt(&number) : 0;
    if (!number || side < 1) {
        std::fprintf(stderr, "usage: thumbnail_once FILE SIDE\n");
        return 2;
    }
    const QImage thumbnail = Platform::ThumbnailService::picture(arguments[1], side);
    if (thumbnail.isNull())
        return 1;
    std::printf("%d x %d\n", thumbnail.width(), thumbnail.height());
    return 0;
}
