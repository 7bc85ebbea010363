#pragma once

#include "Platform/Drawing/PaintedText.h"

#include <QList>
#include <QPointer>

class QWidget;

namespace Platform {

// What custom painters draw, collected for a layout check. A painter (a
// paintEvent, an item delegate, a face drawn straight into a picture) calls
// add() for each text it draws, naming the widget it paints on; a report
// made for a window listens while it lives and keeps every text painted on
// the window or a widget inside it. With no report listening, add() only
// looks up the widget's parents. Main thread.
class TextReport {
public:
    struct Entry {
        QPointer<const QWidget> widget;
        PaintedText text;
    };

    static void add(const QWidget& paintedOn, const PaintedText& text);

    // Listens to the texts painted on root and the widgets inside it; a
    // report made for a widget inside root takes them over while it lives.
    explicit TextReport(QWidget& root);
    ~TextReport();
    TextReport(const TextReport&) = delete;
    TextReport& operator=(const TextReport&) = delete;

    const QList<Entry>& texts() const { return m_texts; }
    // The texts painted on one widget, in the order they were painted.
    QList<PaintedText> on(const QWidget& widget) const;

private:
    QPointer<QWidget> m_root;
    // A report made before this one for the same root, listening again once this one goes.
    quintptr m_before = 0;
    QList<Entry> m_texts;
};

} // namespace Platform
