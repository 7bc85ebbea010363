// The embedding check run in an application that cannot make views: it must
// fail with its own line, and must not try to make the tool's views.

#include "ToolKit/Embedding/EmbeddingCheck.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    int made = 0;
    const auto make = [&made]() -> QWidget* {
        ++made;
        return nullptr;
    };
    const bool passed = ToolKit::checkEmbedding(make, make, ToolKit::ToolKind::window);
    std::printf("result: %s, views asked for: %d\n", passed ? "passed" : "failed", made);
    return !passed && made == 0 ? 0 : 1;
}
