// The yardstick of the whole-process benchmarks: a plain Qt main window showing a picture (the
// client's own first window, so that both paint and save the same pixels), at the picture's
// size. With a PNG it ends the way the client's --screenshot run ends, with a picture of itself
// once it holds the focus; without one it stays open (idle) until it is ended.
//   bench_empty_window PICTURE [PNG]

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fputs("usage: bench_empty_window PICTURE [PNG]\n", stderr);
        return 2;
    }
    const QImage picture(args.at(1));
    if (picture.isNull()) {
        std::fputs("bench_empty_window: cannot read the picture\n", stderr);
        return 2;
    }
    QMainWindow window;
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(picture));
    window.setCentralWidget(label);
    window.resize(picture.size());
    window.show();
    // As the client's main window does once shown, so that it takes the focus.
    window.activateWindow();
    QTimer poll;
    int waited = 0;
    if (args.size() == 3) {
        // As the client's --screenshot: the picture once the window holds the focus, at most a
        // second later, each tick letting the event loop lay out and paint first.
        const QString target = args.at(2);
        QObject::connect(&poll, &QTimer::timeout, &window, [&window, &poll, &waited, target] {
            if (!window.isActiveWindow() && ++waited < 100)
                return;
            poll.stop();
            QCoreApplication::exit(window.grab().save(target, "PNG") ? 0 : 3);
        });
        poll.start(10);
    }
    return app.exec();
}
