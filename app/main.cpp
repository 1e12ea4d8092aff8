// The program: builds the application object and runs it.
#include "core/ui/TalvoroApp.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    QApplication qtApp(argc, argv);
    talvoro::CTalvoroApp app(args);
    return app.Run();
}
