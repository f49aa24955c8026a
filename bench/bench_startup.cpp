// Start-up of the desktop program with a large data file, against loading
// the file alone. bench/user_paths.py runs the modes alternately and reports
// the ratio of the medians.
//
//   generate FILE ROWS     writes a recording of ROWS rows x 8 channels with
//                          the shipped settings (channel 1 temperatures,
//                          channel 2 relative humidity, one row a second)
//   startup FILE           runs the program (app/main.cpp, compiled in as
//                          RevodeProgramMain) with the file and prints
//                          "painted <t>" once the main window has painted the
//                          loaded document for the first time, t being
//                          CLOCK_MONOTONIC in seconds; then ends the process
//   load FILE              prints "load <s>": the time of cFile::Open of the
//                          file with the formula ranges switched off, the
//                          reading alone
//
// The program reads its settings from the folder of this executable (a copy
// of the shipped defaults.ini) and the working copy under $HOME, which the
// script points at a temporary folder.
#include "document/cFile.h"
#include "settings/cAppSettings.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

int RevodeProgramMain(int argc, char** argv);

namespace {

constexpr int Channels = 8;
constexpr double SecondsPerDay = 86400.0;
constexpr double FirstDay = 45000.0;

bool probing = false;

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Watches the paint events of the application; once the table of the main
// window has painted, reports at the next turn of the event loop (after the
// window's whole update has been drawn and flushed) and ends the process.
class FirstPaintProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Paint && watched->parent() &&
            watched->parent()->inherits("TTableGrid")) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %.6f\n", MonotonicSeconds());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool reported_ = false;
};

void InstallProbe() {
    if (probing)
        QCoreApplication::instance()->installEventFilter(new FirstPaintProbe);
}
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

// The shipped settings, read only, from the copy beside this executable.
std::unique_ptr<cAppSettings> ShippedSettings() {
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/defaults.ini");
    auto settings = std::make_unique<cAppSettings>(cAppSettings::ToolPaths(ini));
    SetSettings(settings.get());
    return settings;
}

int Generate(const char* path, int rows) {
    const auto settings = ShippedSettings();
    cFile file;
    for (int row = 0; row < rows; ++row) {
        const double day = row / SecondsPerDay;
        file.SetTime(row, FirstDay + day);
        const double phase = 2 * M_PI * day;
        file.SetValue(0, row, 15.0 + 10.0 * std::sin(phase) + 0.01 * (row % 97));
        file.SetValue(1, row, 55.0 + 30.0 * std::cos(phase * 0.7) + 0.01 * (row % 89));
        for (int channel = 2; channel < Channels; ++channel)
            file.SetValue(channel, row, 10.0 * channel + 5.0 * std::sin(phase * channel));
    }
    file.SetRowCount(rows);
    file.SetViewStart(0);
    file.SetViewEnd(rows - 1);
    const bool saved = file.SaveAs(QString::fromLocal8Bit(path));
    SetSettings(nullptr);
    std::printf(saved ? "generated %s\n" : "cannot write %s\n", path);
    return saved ? 0 : 1;
}

int Load(const char* path) {
    const auto settings = ShippedSettings();
    settings->FormulaMinMax = false;
    cFile file;
    const auto start = std::chrono::steady_clock::now();
    const bool opened = file.Open(QString::fromLocal8Bit(path));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    SetSettings(nullptr);
    if (!opened)
        return 1;
    std::printf("load %.6f rows %d\n", took.count(), file.GetRowCount());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "startup") == 0 && argc == 3) {
        probing = true;
        char* programArguments[] = {argv[0], argv[2], nullptr};
        return RevodeProgramMain(2, programArguments);
    }
    QCoreApplication application(argc, argv);
    if (std::strcmp(mode, "generate") == 0 && argc == 4)
        return Generate(argv[2], std::atoi(argv[3]));
    if (std::strcmp(mode, "load") == 0 && argc == 3)
        return Load(argv[2]);
    std::fprintf(stderr, "usage: bench_startup generate FILE ROWS | startup FILE | load FILE\n");
    return 2;
}
