// Import of a 24-megapixel photo against a full decode of the same file:
// the import reads the height from the header and decodes only the
// top-left 72 x 28 pixels.

#include "picture/image_import.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString g_photoPath;

// A photo-like 6000 x 4000 JPEG: gradients with noise, so it compresses
// like a real picture rather than a flat one.
bool writePhoto(const QString &path)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = int(random.bounded(32));
            line[x] = qRgb((x / 24 + noise) & 0xFF, (y / 16 + noise) & 0xFF, ((x + y) / 40) & 0xFF);
        }
    }
    return photo.save(path, "JPEG", 90);
}

void importPhoto(benchmark::State &state)
{
    for (auto _ : state) {
        auto import = pelmora::importImage(g_photoPath);
        if (!import)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(import);
    }
}
BENCHMARK(importPhoto)->Unit(benchmark::kMillisecond);

void fullDecode(benchmark::State &state)
{
    for (auto _ : state) {
        QImageReader reader(g_photoPath);
        QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(fullDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_photoPath = dir.filePath(QStringLiteral("photo.jpg"));
    if (!dir.isValid() || !writePhoto(g_photoPath)) {
        std::fprintf(stderr, "cannot write the test photo\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
