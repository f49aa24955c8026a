// The process the benchmarks measure in: one that has started Qt and painted
// once, as the desktop program has before it does any numeric work. Qt's
// vectorised fills and blends leave the vector registers in a state that
// slows later plain SSE code (the maths library most of all), so figures
// taken in a bare process are not what users get.
//
// The state comes back with every paint, and plain library calls between
// (the C library's vectorised string functions) may clear it again, so a
// benchmark calls Repaint() right before each timed batch, as a user's batch
// follows a repaint of the window.
//
// "--without-qt" among the arguments keeps the process bare, for comparing
// with it; the argument is taken out before Google Benchmark sees it.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>

namespace benchqt {

constexpr const char* WithoutQt = "--without-qt";

// Removes --without-qt from the arguments; true when it was there.
inline bool TakeWithoutQt(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], WithoutQt) == 0) {
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return true;
        }
    }
    return false;
}

// Paints once as a window does: a fill, a line and a text.
inline void PaintOnce() {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawLine(0, 0, 639, 479);
    painter.drawText(20, 20, QStringLiteral("Revode"));
}

inline bool& Running() {
    static bool running = false;
    return running;
}

// Paints once when Qt runs in this process; nothing in a bare process.
inline void Repaint() {
    if (Running())
        PaintOnce();
}

// Starts the application object (QGuiApplication, or QApplication for
// widgets) on the offscreen platform unless QT_QPA_PLATFORM says otherwise,
// and paints once. Without Qt (--without-qt) it returns null.
template <class Application = QGuiApplication>
std::unique_ptr<Application> Start(int& argc, char** argv) {
    if (TakeWithoutQt(argc, argv))
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto application = std::make_unique<Application>(argc, argv);
    Running() = true;
    PaintOnce();
    return application;
}

} // namespace benchqt
