// The cost of a save-sized atomic write (temporary file, fsync, rename) beside a plain write and rename of
// the same bytes without the sync, so the price of durability is visible.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/platform/Storage.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own under the temp folder (or $RUSHLANE_BENCH_DIR, to measure a particular disk).
fs::path BenchFolder() {
    const char* dir = std::getenv("RUSHLANE_BENCH_DIR");
    std::string pattern =
        ((dir ? fs::path(dir) : fs::temp_directory_path()) / "rushlane-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

const std::string& SaveText() {
    static const std::string text = [] {
        std::string s = "{\n";
        while (s.size() < 4000) s += "  \"field" + std::to_string(s.size()) + "\": 1234567,\n";
        return s + "  \"end\": 0\n}\n";
    }();
    return text;
}

void BM_WriteTextAtomic(benchmark::State& state) {
    fs::path dir = BenchFolder();
    fs::path file = dir / "Save.json";
    for (auto _ : state) {
        if (!engine::Storage::WriteTextAtomic(file, SaveText()))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SaveText().size()));
    fs::remove_all(dir);
}
BENCHMARK(BM_WriteTextAtomic)->Unit(benchmark::kMicrosecond);

void BM_RawWriteRename(benchmark::State& state) {
    fs::path dir = BenchFolder();
    fs::path file = dir / "Save.json";
    fs::path temp = dir / "Save.json.tmp";
    for (auto _ : state) {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        std::fwrite(SaveText().data(), 1, SaveText().size(), f);
        std::fclose(f);
        std::rename(temp.c_str(), file.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SaveText().size()));
    fs::remove_all(dir);
}
BENCHMARK(BM_RawWriteRename)->Unit(benchmark::kMicrosecond);

void BM_ReadText(benchmark::State& state) {
    fs::path dir = BenchFolder();
    fs::path file = dir / "Save.json";
    engine::Storage::WriteTextAtomic(file, SaveText());
    std::string out;
    for (auto _ : state) {
        engine::Storage::ReadText(file, out);
        benchmark::DoNotOptimize(out.data());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
