// The yardstick of the whole-process benchmarks: a bare Qt main window of a given size. With a
// PNG it ends the way the client's --screenshot run ends, with a picture of itself once it is
// shown; without one it stays open (idle) until it is ended.
//   bench_empty_window WIDTH HEIGHT [PNG]

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fputs("usage: bench_empty_window WIDTH HEIGHT [PNG]\n", stderr);
        return 2;
    }
    QMainWindow window;
    window.resize(args.at(1).toInt(), args.at(2).toInt());
    window.show();
    if (args.size() == 4) {
        const QString target = args.at(3);
        QTimer::singleShot(0, &window, [&window, target] {
            QCoreApplication::exit(window.grab().save(target, "PNG") ? 0 : 3);
        });
    }
    return app.exec();
}
