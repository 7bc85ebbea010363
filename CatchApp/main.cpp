#include "CatchApp/Shell/EntryPoint.h"

int main(int argc, char** argv)
{
    return CatchApp::EntryPoint::run(argc, argv);
}
