// Picture import per format, against the floor of the same run: a clipped
// decode of a 6000 x 4000 baseline JPEG, which reads only the rows down to
// the picture's corner.
//
// Two parts:
// - Google Benchmark times importImageFile() in this process: the time an
//   import takes on the thread that runs it (the window's thread for every
//   format that is read in part).
// - A table of whole-process figures: each import runs in a child process
//   (this program with --import FILE), ten rounds alternating the formats,
//   and reports the median import time and the median peak resident memory
//   above an idle child (a QCoreApplication that imports nothing), with
//   both ratios to the clipped JPEG.
//
// The inputs are written once into $PELMORA_BENCH_DATA (default: the
// system's temporary folder/pelmora-picture-bench): photo-like 6000 x 4000
// pictures as baseline JPEG, 24-bit BMP and 256-colour GIF, an interlaced
// GIF of the same size, 100-megapixel (12500 x 8000) BMP and GIF, a
// progressive JPEG just within the allocation limit (3800 x 3800, decoded
// whole) and the forged 335-byte progressive JPEG that claims 40000 x 40000
// pixels (refused from its header).

#include "../tests/picture/image_file_writers.h"
#include "picture/image_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Input
{
    const char *name;
    QString path;
};

std::vector<Input> g_inputs;

// Photo-like: gradients with noise, so it compresses like a real picture.
QRgb photoPixel(int x, int y)
{
    const quint32 hash = (quint32(x) * 2654435761u) ^ (quint32(y) * 2246822519u);
    const int noise = int((hash >> 11) & 31);
    return qRgb((x / 24 + noise) & 0xFF, (y / 16 + noise) & 0xFF, ((x + y) / 40) & 0xFF);
}

// The 256-colour version: 8 red, 8 green and 4 blue levels.
int photoIndex(int x, int y)
{
    const QRgb c = photoPixel(x, y);
    return (qRed(c) >> 5) << 5 | (qGreen(c) >> 5) << 2 | (qBlue(c) >> 6);
}

QList<QRgb> photoPalette()
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
    return palette;
}

bool writeJpeg(const QString &path, int width, int height, bool progressive = false)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = photoPixel(x, y);
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(photo);
}

// A 24-bit bottom-up BMP, written row by row.
bool writeBmp(const QString &path, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
    QByteArray head("BM");
    pelmora::test::putLe32(head, quint32(54 + stride * height));
    pelmora::test::putLe32(head, 0);
    pelmora::test::putLe32(head, 54);
    pelmora::test::putLe32(head, 40);
    pelmora::test::putLe32(head, quint32(width));
    pelmora::test::putLe32(head, quint32(height));
    pelmora::test::putLe16(head, 1);
    pelmora::test::putLe16(head, 24);
    head.append(QByteArray(24, '\0'));
    file.write(head);
    QByteArray row(qsizetype(stride), '\0');
    for (int stored = 0; stored < height; ++stored) {
        const int y = height - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const QRgb c = photoPixel(x, y);
            row[3 * x] = char(qBlue(c));
            row[3 * x + 1] = char(qGreen(c));
            row[3 * x + 2] = char(qRed(c));
        }
        if (file.write(row) != row.size())
            return false;
    }
    return true;
}

bool writeGif(const QString &path, int width, int height, bool interlaced)
{
    pelmora::test::GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.globalColours = photoPalette();
    layout.interlaced = interlaced;
    layout.pixel = photoIndex;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pelmora::test::gifFile(layout)) > 0;
}

// The inputs, written unless already there from an earlier run.
bool prepareInputs(const QString &folder)
{
    QDir().mkpath(folder);
    const auto input = [&](const char *name, const char *file, const std::function<bool(const QString &)> &write) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "writing %s\n", qPrintable(path));
            if (!write(path + QStringLiteral(".part")) || !QFile::rename(path + QStringLiteral(".part"), path))
                return false;
        }
        g_inputs.push_back({name, path});
        return true;
    };
    return input("jpeg_6000x4000_clipped", "photo_6000x4000.jpg", [](const QString &p) { return writeJpeg(p, 6000, 4000); })
        && input("bmp_6000x4000", "photo_6000x4000.bmp", [](const QString &p) { return writeBmp(p, 6000, 4000); })
        && input("gif_6000x4000", "photo_6000x4000.gif", [](const QString &p) { return writeGif(p, 6000, 4000, false); })
        && input("gif_6000x4000_interlaced", "photo_6000x4000_interlaced.gif",
                 [](const QString &p) { return writeGif(p, 6000, 4000, true); })
        && input("bmp_12500x8000", "photo_12500x8000.bmp", [](const QString &p) { return writeBmp(p, 12500, 8000); })
        && input("gif_12500x8000", "photo_12500x8000.gif", [](const QString &p) { return writeGif(p, 12500, 8000, false); })
        && input("jpeg_3800x3800_progressive", "photo_3800x3800_progressive.jpg",
                 [](const QString &p) { return writeJpeg(p, 3800, 3800, true); })
        && input("jpeg_forged_progressive_40000x40000", "progressive_40000x40000.jpg", [](const QString &p) {
               return QFile::copy(QStringLiteral(PELMORA_BENCH_DIR "/../tests/fixtures/picture/progressive_40000x40000.jpg"), p);
           });
}

void importFile(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        const pelmora::ImageImportResult result = pelmora::importImageFile(path);
        benchmark::DoNotOptimize(result);
    }
}

struct ChildRun
{
    double importMs = 0;
    long peakKiB = 0;
};

// The process's peak resident memory. Read by the child itself: the
// rusage of a spawned child starts from its parent's peak.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Runs this program with the arguments; the child prints its import time
// and its peak memory.
ChildRun runChild(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copies = arguments;
    for (std::string &a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ChildRun run;
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::sscanf(text.c_str(), "%lf %ld", &run.importMs, &run.peakKiB);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void printProcessTable(int rounds)
{
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> peaks;
    std::vector<double> idle;
    for (int round = 0; round < rounds; ++round) {
        idle.push_back(double(runChild({"--idle"}).peakKiB));
        for (const Input &input : g_inputs) {
            const ChildRun run = runChild({"--import", input.path.toStdString()});
            times[input.name].push_back(run.importMs);
            peaks[input.name].push_back(double(run.peakKiB));
        }
    }
    const double idleKiB = median(idle);
    const double floorMs = median(times[g_inputs.front().name]);
    const double floorKiB = median(peaks[g_inputs.front().name]) - idleKiB;
    std::printf("\nWhole process, median of %d alternating rounds; idle process %.1f MiB peak\n", rounds,
                idleKiB / 1024);
    std::printf("%-38s %10s %8s %14s %8s\n", "input", "import ms", "x floor", "MiB above idle", "x floor");
    for (const Input &input : g_inputs) {
        const double ms = median(times[input.name]);
        const double above = median(peaks[input.name]) - idleKiB;
        std::printf("%-38s %10.2f %8.2f %14.1f %8.2f\n", input.name, ms, floorMs > 0 ? ms / floorMs : 0,
                    above / 1024, floorKiB > 0 ? above / floorKiB : 0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        std::printf("0 %ld\n", peakResidentKiB());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--import") == 0) {
        QElapsedTimer timer;
        timer.start();
        const pelmora::ImageImportResult result = pelmora::importImageFile(QString::fromLocal8Bit(argv[2]));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%.3f %ld\n", ms, peakResidentKiB());
        return result.imported() ? 0 : 1;
    }

    const QString folder = qEnvironmentVariableIsSet("PELMORA_BENCH_DATA")
        ? qEnvironmentVariable("PELMORA_BENCH_DATA")
        : QDir::temp().filePath(QStringLiteral("pelmora-picture-bench"));
    if (!prepareInputs(folder)) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(folder));
        return 1;
    }
    for (const Input &input : g_inputs)
        benchmark::RegisterBenchmark(input.name, importFile, input.path)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printProcessTable(10);
    return 0;
}
