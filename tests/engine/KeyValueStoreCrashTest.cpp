// Kills a process in the middle of writing its save, again and again, and checks that nothing
// written is ever lost or damaged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "KeyValueStoreTestSupport.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace {

constexpr int kKeys = 12;  // per kind: ints, floats and texts

// Written by the writer, read by the test after the kill. Write n goes to slot n % (3 × kKeys)
// with the value n; `started` is set before the write and `done` once it has returned.
struct Progress {
    std::atomic<int64_t> started{0};
    std::atomic<int64_t> done{0};
};

std::string KeyOf(int64_t n) {
    const int slot = static_cast<int>(n % (3 * kKeys));
    static const char* kinds[] = {"int_", "float_", "text_"};
    return kinds[slot / kKeys] + std::to_string(slot % kKeys);
}

[[noreturn]] void Writer(const std::filesystem::path& file, Progress* progress) {
    ec::Log::SetStderr(false);
    auto store = ec::SqliteKeyValueStore::Open(file);
    for (int64_t n = progress->done.load() + 1;; ++n) {
        progress->started.store(n);
        const std::string key = KeyOf(n);
        const int kind = static_cast<int>(n % (3 * kKeys)) / kKeys;
        // Floats hold every whole number up to 2^24 exactly; the test stays far below.
        if (kind == 0)
            store->SetInt(key, static_cast<int32_t>(n));
        else if (kind == 1)
            store->SetFloat(key, static_cast<float>(n));
        else
            store->SetString(key, "value " + std::to_string(n));
        progress->done.store(n);
    }
}

// What slot `key` may hold after writes 1..done finished and write `started` may or may not have.
std::vector<int64_t> Allowed(int slot, int64_t done, int64_t started) {
    std::vector<int64_t> allowed;
    int64_t last = 0;  // 0: never written
    for (int64_t n = done; n >= 1; --n)
        if (n % (3 * kKeys) == slot) {
            last = n;
            break;
        }
    allowed.push_back(last);
    if (started > done && started % (3 * kKeys) == slot) allowed.push_back(started);
    return allowed;
}

TEST(KeyValueStoreCrash, KillingTheWriterNeverLosesOrDamagesAWrite) {
    kvtest::TempDir dir;
    const auto file = dir / "save.db";
    auto* progress = static_cast<Progress*>(
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    new (progress) Progress();

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> pause(2, 40);  // milliseconds
    kvtest::LogCapture log;
    int64_t totalWrites = 0;
    for (int round = 0; round < 50; ++round) {
        const int64_t before = progress->done.load();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) Writer(file, progress);
        // Wait for the writer to get going, then kill it at a random moment.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (progress->done.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended by itself";

        const int64_t done = progress->done.load();
        const int64_t started = progress->started.load();
        ASSERT_GT(done, before) << "round " << round << ": the writer made no progress";
        totalWrites += done - before;

        auto store = ec::SqliteKeyValueStore::Open(file);
        ASSERT_TRUE(store->persistent()) << "round " << round;
        for (int slot = 0; slot < 3 * kKeys; ++slot) {
            const std::string key = KeyOf(slot);
            int64_t got = 0;
            const int kind = slot / kKeys;
            if (kind == 0) {
                got = store->GetInt(key, 0);
            } else if (kind == 1) {
                got = static_cast<int64_t>(store->GetFloat(key, 0.f));
            } else {
                const std::string text = store->GetString(key, "value 0");
                ASSERT_EQ(text.rfind("value ", 0), 0u) << key << " holds '" << text << "'";
                got = std::stoll(text.substr(6));
            }
            const auto allowed = Allowed(slot, done, started);
            EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), got) != allowed.end())
                << "round " << round << ": " << key << " = " << got << ", done " << done
                << ", started " << started;
        }
        // The next writer goes on from the last write this store really holds.
        if (started > done && store->HasKey(KeyOf(started))) {
            const std::string key = KeyOf(started);
            const int kind = static_cast<int>(started % (3 * kKeys)) / kKeys;
            const bool landed = kind == 0 ? store->GetInt(key, 0) == started
                                : kind == 1
                                    ? store->GetFloat(key, 0.f) == static_cast<float>(started)
                                    : store->GetString(key) == "value " + std::to_string(started);
            if (landed) progress->done.store(started);
        }
        progress->started.store(progress->done.load());
    }
    EXPECT_EQ(log.CountContaining("moved it aside"), 0);
    EXPECT_GT(totalWrites, 2000) << "too few writes to mean much";
    RecordProperty("writes", std::to_string(totalWrites));
    munmap(progress, sizeof(Progress));
}

}  // namespace
