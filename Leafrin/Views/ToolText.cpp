/*
 * Gives each tool its fixed words from one switch, so all the texts of a tool stand together. The
 * four text accessors look up the same entry and each convert one field from UTF-8, while number()
 * is worked out from the order of Tools::all().
 */
#include "Leafrin/Views/ToolText.h"

namespace Leafrin {

namespace {

struct Words {
    const char* title;
    const char* subtitle;
    const char* symbol;
    const char* help;
};

Words words(Tool tool)
{
    // There is no default label, so a compiler can warn when a tool is added without its words.
    switch (tool) {
    case Tool::merge:
        return {"Merge", "Join PDFs and images", "doc.on.doc", "Join PDFs and images into one PDF."};
    case Tool::split:
        return {"Split", "Pull pages out", "scissors", "Pull pages out of a PDF, as one file or several."};
    case Tool::organise:
        return {"Organise", "Reorder, rotate, delete", "square.grid.2x2",
                "Reorder, rotate and delete pages, then save a copy."};
    case Tool::compress:
        return {"Compress", "Shrink the pictures inside", "arrow.down.right.and.arrow.up.left",
                "Make a PDF smaller by shrinking the pictures inside it."};
    case Tool::sign:
        return {"Sign", "Add your signature", "signature",
                "Put your signature on a page and save a flattened copy."};
    }
    return {"", "", "", ""};
}

} // namespace

QString ToolText::title(Tool tool) { return QString::fromUtf8(words(tool).title); }
QString ToolText::subtitle(Tool tool) { return QString::fromUtf8(words(tool).subtitle); }
QString ToolText::symbol(Tool tool) { return QString::fromUtf8(words(tool).symbol); }
QString ToolText::help(Tool tool) { return QString::fromUtf8(words(tool).help); }
// The first tool has index 0 and gets 1; a tool not in the list has index -1 and gets 0.
// Reordering the list changes the menu keys.
int ToolText::number(Tool tool) { return static_cast<int>(Tools::all().indexOf(tool)) + 1; }

} // namespace Leafrin
