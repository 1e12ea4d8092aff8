// The program: builds the application object and runs it.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder("Talvoro");
    placeholder.show();
    return app.exec();
}
