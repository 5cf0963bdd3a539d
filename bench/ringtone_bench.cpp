// How many notes per second the encoder converts, from RTTTL text to the hex
// payload (parsing, code tables, bit packing and hex), over typical ringtones.

#include "ringtone/ringtone_encoder.h"
#include "ringtone/rtttl_parser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// Tunes of 26 to 39 notes, the size people paste from ringtone sites.
const QStringList &typicalTunes()
{
    static const QStringList tunes = {
        QStringLiteral("OdeToJoy:d=4,o=5,b=125:e,e,f,g,g,f,e,d,c,c,d,e,e.,8d,2d,e,e,f,g,g,f,e,d,c,c,d,e,d.,8c,2c"),
        QStringLiteral("Twinkle:d=4,o=5,b=112:c,c,g,g,a,a,2g,f,f,e,e,d,d,2c,g,g,f,f,e,e,2d,g,g,f,f,e,e,2d"),
        QStringLiteral("FurElise:d=8,o=5,b=140:e6,d#6,e6,d#6,e6,b,d6,c6,4a,p,c,e,a,4b,p,e,g#,b,4c6,p,e,e6,d#6,"
                       "e6,d#6,e6,b,d6,c6,4a,p,c,e,a,4b,p,e,c6,b,2a"),
        QStringLiteral("Jacques:d=4,o=5,b=125:c,d,e,c,c,d,e,c,e,f,2g,e,f,2g,8g,8a,8g,8f,e,c,8g,8a,8g,8f,e,c,"
                       "c,g4,2c,c,g4,2c"),
        QStringLiteral("Mary:d=4,o=5,b=100:e.,8d,c,d,e,e,2e,d,d,2d,e,g,2g,e.,8d,c,d,e,e,e,e,d,d,e,d,2c"),
    };
    return tunes;
}

void BM_ConvertTypicalRingtone(benchmark::State &state)
{
    const QStringList &tunes = typicalTunes();
    pelmora::RingtoneConversion conversion;
    QList<qint64> noteCounts;
    for (const QString &tune : tunes) {
        if (!conversion.convert(tune).ok) {
            state.SkipWithError("a benchmark tune does not convert");
            return;
        }
        noteCounts.append(pelmora::parseRtttl(tune).notes.size());
    }
    qsizetype next = 0;
    qint64 notes = 0;
    for (auto _ : state) {
        pelmora::RingtoneResult result = conversion.convert(tunes[next]);
        benchmark::DoNotOptimize(result);
        notes += noteCounts[next];
        next = (next + 1) % tunes.size();
    }
    // items_per_second: notes per second.
    state.SetItemsProcessed(notes);
    state.counters["tunes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertTypicalRingtone);

} // namespace

BENCHMARK_MAIN();
