#pragma once

#include <QString>
#include <QStringList>

// The lines a self-check suite printed, without the empty ones.
inline QStringList checkLines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }
