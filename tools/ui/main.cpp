// talvoro-gallery [--grab FILE.png]: shows the controls gallery; with --grab it
// saves a picture of the window and exits.

#include "tools/ui/ControlsGallery.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int grab = int(args.indexOf("--grab"));
    talvoro::CControlsGallery gallery;
    gallery.show();
    if (grab < 0)
        return app.exec();
    if (grab + 1 >= args.size()) {
        std::fprintf(stderr, "usage: talvoro-gallery [--grab FILE.png]\n");
        return 2;
    }
    int rc = 1;
    QTimer::singleShot(500, &app, [&] {
        rc = gallery.grab().save(args[grab + 1]) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return rc;
}
