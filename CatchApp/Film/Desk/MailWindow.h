#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"

#include <QColor>

class QPainter;

namespace CatchApp {

// The mail being written in every scene that does not end in a web page:
// recipient, subject, a short body, and the attachment card that slides in
// once the file has arrived. The body lights up while a file hovers.
struct MailWindow {
    struct Texts {
        QString recipient;
        QString subject;
        QString body;
    };

    static Texts texts(const QString& scene);
    static void draw(QPainter& painter, const DeskLayout& layout, const DeskState& state, const QColor& green);
};

} // namespace CatchApp
