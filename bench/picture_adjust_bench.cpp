// The Adjust picture panel on large photos: reading the thumbnail scaling
// and dithering work on, and making a picture of it.
//
// Two parts:
// - Google Benchmark times readAdjustSource() (the background read the tab
//   starts when an adjustment first needs the image) and
//   adjustedPictureBits() (what the tab does on the UI thread at every
//   change: scale to fit, threshold or dither) on the thumbnail.
// - A table of whole-process figures: each read runs in a child process
//   (this program with --read FILE) and reports its peak resident memory
//   above an idle child (a QGuiApplication that reads nothing), median of
//   five rounds.
//
// The inputs are written once into $PELMORA_BENCH_DATA (default: the
// system's temporary folder/pelmora-adjust-bench): a photo-like 6000 x 4000
// baseline JPEG, the same as a 24-bit BMP, a 16000 x 12000 baseline JPEG and
// a 2000 x 1900 PNG (decoded whole, just within the limit).

#include "../tests/picture/image_file_writers.h"
#include "picture/picture_adjust.h"
#include "picture/picture_adjust_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Input
{
    const char *name;
    QString path;
};

std::vector<Input> g_inputs;

QRgb photoPixel(int x, int y)
{
    const quint32 hash = (quint32(x) * 2654435761u) ^ (quint32(y) * 2246822519u);
    const int noise = int((hash >> 11) & 31);
    return qRgb((x / 24 + noise) & 0xFF, (y / 16 + noise) & 0xFF, ((x + y) / 40) & 0xFF);
}

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = photoPixel(x, y);
    }
    return image;
}

void writeInputs()
{
    const QString folder = qEnvironmentVariable("PELMORA_BENCH_DATA", QDir::tempPath() + QStringLiteral("/pelmora-adjust-bench"));
    QDir().mkpath(folder);
    const auto path = [&folder](const char *name) { return folder + u'/' + QString::fromLatin1(name); };
    g_inputs = {{"jpeg_6000x4000", path("photo_6000x4000.jpg")},
                {"bmp_6000x4000", path("photo_6000x4000.bmp")},
                {"jpeg_16000x12000", path("photo_16000x12000.jpg")},
                {"png_2000x1900", path("photo_2000x1900.png")}};
    if (!QFileInfo::exists(g_inputs[0].path) || !QFileInfo::exists(g_inputs[1].path)) {
        const QImage image = photo(6000, 4000);
        image.save(g_inputs[0].path, "JPEG", 85);
        pelmora::test::BmpLayout layout;
        layout.width = 6000;
        layout.height = 4000;
        layout.pixel = [](int x, int y) { return quint32(photoPixel(x, y) & 0xFFFFFF); };
        QFile bmp(g_inputs[1].path);
        if (bmp.open(QIODevice::WriteOnly))
            bmp.write(pelmora::test::bmpFile(layout));
    }
    if (!QFileInfo::exists(g_inputs[2].path))
        photo(16000, 12000).save(g_inputs[2].path, "JPEG", 75);
    if (!QFileInfo::exists(g_inputs[3].path))
        photo(2000, 1900).save(g_inputs[3].path, "PNG");
}

void BM_ReadSource(benchmark::State &state)
{
    const Input &input = g_inputs.at(std::size_t(state.range(0)));
    state.SetLabel(input.name);
    for (auto _ : state) {
        const pelmora::AdjustSourceReading reading = pelmora::readAdjustSource(input.path);
        if (!reading.read())
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(reading.source.thumbnail.constBits());
    }
}
BENCHMARK(BM_ReadSource)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_AdjustThumbnail(benchmark::State &state)
{
    static const pelmora::AdjustSourceReading reading = pelmora::readAdjustSource(g_inputs.at(0).path);
    pelmora::PictureAdjustment adjustment;
    adjustment.fit = pelmora::FitMode::ScaleToFit;
    adjustment.tone.dither = state.range(0) == 1;
    state.SetLabel(adjustment.tone.dither ? "scale + dither, 1024 x 683" : "scale + threshold, 1024 x 683");
    for (auto _ : state)
        benchmark::DoNotOptimize(pelmora::adjustedPictureBits(reading.source, adjustment, 28));
}
BENCHMARK(BM_AdjustThumbnail)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The peak resident set of this process image: VmHWM starts again at
// exec, where getrusage's maximum carries the parent's over.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The child: reads one file (or none) and prints its peak resident memory.
int runChild(const char *path)
{
    if (path != nullptr) {
        const pelmora::AdjustSourceReading reading = pelmora::readAdjustSource(QString::fromLocal8Bit(path));
        if (!reading.read())
            return 1;
    }
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

long childPeak(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toLong();
}

void printMemoryTable(const QString &program)
{
    constexpr int kRounds = 5;
    std::vector<long> idle;
    std::vector<std::vector<long>> peaks(g_inputs.size());
    for (int round = 0; round < kRounds; ++round) {
        idle.push_back(childPeak(program, {QStringLiteral("--idle")}));
        for (std::size_t i = 0; i < g_inputs.size(); ++i)
            peaks[i].push_back(childPeak(program, {QStringLiteral("--read"), g_inputs[i].path}));
    }
    const auto median = [](std::vector<long> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const long idleMedian = median(idle);
    std::printf("\nPeak resident memory of a thumbnail read, above an idle child (%ld KiB), median of %d:\n",
                idleMedian, kRounds);
    for (std::size_t i = 0; i < g_inputs.size(); ++i)
        std::printf("  %-18s %8.1f MiB\n", g_inputs[i].name, double(median(peaks[i]) - idleMedian) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--idle") == 0)
        return runChild(nullptr);
    if (argc >= 3 && std::strcmp(argv[1], "--read") == 0)
        return runChild(argv[2]);
    writeInputs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printMemoryTable(QCoreApplication::applicationFilePath());
    return 0;
}
