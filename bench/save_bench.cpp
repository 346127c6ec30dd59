// A property write and read through the SQLite save store, as the game does them.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "game/persistence/IntProperty.h"
#include "game/persistence/LongProperty.h"

namespace {

// A save in a directory of its own, current while it lives.
struct BenchSave {
    BenchSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ec-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        store = ec::SqliteKeyValueStore::Open(dir / "save.db");
        current = std::make_unique<ec::ScopedCurrentStore>(*store);
        // Entries of a played save, so lookups do not run on an empty table.
        for (int i = 0; i < 64; ++i)
            store->SetInt("skin_unlocked_PLAYER_HELMET" + std::to_string(i), i & 1);
    }
    ~BenchSave() {
        current.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<ec::SqliteKeyValueStore> store;
    std::unique_ptr<ec::ScopedCurrentStore> current;
};

void BM_IntPropertyWrite(benchmark::State& state) {
    BenchSave save;
    Corvex::PersistenceStorage::IntProperty level("level_total", 0);
    int32_t v = 0;
    for (auto _ : state) level.Set(++v);
}
BENCHMARK(BM_IntPropertyWrite);

void BM_IntPropertyRead(benchmark::State& state) {
    BenchSave save;
    Corvex::PersistenceStorage::IntProperty level("level_total", 0);
    level.Set(7);
    for (auto _ : state) benchmark::DoNotOptimize(level.Get());
}
BENCHMARK(BM_IntPropertyRead);

void BM_LongPropertyWrite(benchmark::State& state) {
    BenchSave save;
    Corvex::PersistenceStorage::LongProperty coins("currency_main", 0);
    int64_t v = 5'000'000'000;
    for (auto _ : state) coins.Set(++v);
}
BENCHMARK(BM_LongPropertyWrite);

void BM_LongPropertyRead(benchmark::State& state) {
    BenchSave save;
    Corvex::PersistenceStorage::LongProperty coins("currency_main", 0);
    coins.Set(5'000'000'000);
    for (auto _ : state) benchmark::DoNotOptimize(coins.Get());
}
BENCHMARK(BM_LongPropertyRead);

}  // namespace

BENCHMARK_MAIN();
