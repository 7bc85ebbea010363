#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace Photrel {

// The notch jobs that convert each picture apart and place the result beside
// its original, under the original's name with the job's suffix and the
// first free counter ("holiday under 200 KB.jpg", "holiday 1280px 2.heic").
//
// Each picture is converted in a scratch folder of its own in this user's
// private temporary folder and then moved to its name without replacing
// anything (through a hidden copy beside it when the two folders are on
// different file systems); the scratch folder is removed at once. All throw FileJobError; a job that
// fails part-way removes the files it had already placed, so either every
// picture has its result or nothing was changed. They return the placed
// files in input order.
QList<QUrl> toJPG(const QList<QUrl>& files, const QString& suffix);
QList<QUrl> toPNG(const QList<QUrl>& files, const QString& suffix);
// `missed` is set when some picture could not get under its limit.
QList<QUrl> fit(const QList<QUrl>& files, const QString& suffix, qint64 bytes, bool& missed);
QList<QUrl> resize(const QList<QUrl>& files, const QString& suffix, qint64 pixels);
QList<QUrl> strip(const QList<QUrl>& files, const QString& suffix);

// Removes files a failed job had made (best effort).
void removeMade(const QList<QUrl>& made);

} // namespace Photrel
