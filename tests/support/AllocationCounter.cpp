// Replaces the global operator new and delete of the program it is linked into with malloc and
// free plus a counter. Under AddressSanitizer, malloc and free are still the sanitizer's, so
// leaks, overflows and use-after-free are still found (only new/delete mismatches are not).
#include "support/AllocationCounter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <cxxabi.h>
#include <execinfo.h>

// GCC sees malloc behind operator new and free behind operator delete and warns of a mismatch
// that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Counts the calls that reach the program's replaced operator new and, while recording is on,
// groups them by call stack. The throwing forms go straight to one of two allocators, plain or
// aligned; each adds to the counter, records the stack if asked, then takes memory from the C
// heap. The stack table, its mark and the recording switch are globals that AllocationSites works
// on, so a new AllocationSites object clears what an earlier one gathered. Its constructor starts
// recording, mark() and rollback() save and restore the counts, and report() turns the table into
// text.
std::atomic<int64_t> g_allocations{0};

// Call-site recording: a fixed table, so that recording never allocates through operator new.
constexpr int kDepth = 24;
constexpr int kSkip = 2;  // Record and Allocate themselves
constexpr int kStacks = 256;
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
    int64_t count = 0;
};
std::array<Stack, kStacks> g_stacks;
int g_stackCount = 0;
// Allocations whose stack was new when the table was already full. Stacks already in the table go
// on being counted there.
int64_t g_unrecorded = 0;
// The state at the last mark(); only the first g_markedStackCount entries of g_markedCounts mean
// anything.
std::array<int64_t, kStacks> g_markedCounts{};
int g_markedStackCount = 0;
int64_t g_markedUnrecorded = 0;
std::atomic<bool> g_recording{false};
// Stops recursion if taking a stack itself allocates through operator new. It is per thread, so
// one thread's recording does not suppress another's.
thread_local bool t_inRecord = false;

void Record() {
    if (t_inRecord) return;
    t_inRecord = true;
    void* frames[kDepth + kSkip];
    const int n = backtrace(frames, kDepth + kSkip) - kSkip;
    Stack* found = nullptr;
    // Stacks match on depth and raw return addresses. Only the innermost kDepth frames are kept,
    // so deeper stacks that differ only further out share one entry.
    for (int i = 0; i < g_stackCount && !found; ++i)
        if (g_stacks[i].depth == n &&
            std::memcmp(g_stacks[i].frames.data(), frames + kSkip, sizeof(void*) * n) == 0)
            found = &g_stacks[i];
    if (!found && g_stackCount < kStacks) {
        found = &g_stacks[g_stackCount++];
        std::memcpy(found->frames.data(), frames + kSkip, sizeof(void*) * n);
        found->depth = n;
        found->count = 0;
    }
    if (found)
        ++found->count;
    else
        ++g_unrecorded;
    t_inRecord = false;
}

// "module(symbol+0x1f) [0x...]" with the symbol demangled where there is one.
std::string Describe(char* line) {
    std::string text = line;
    char* open = std::strchr(line, '(');
    char* plus = open ? std::strchr(open, '+') : nullptr;
    // Without a symbol, as in "module(+0x1f)", the line is returned as it stands.
    if (!open || !plus || plus == open + 1) return text;
    *plus = '\0';
    int status = 0;
    // The '+' is overwritten for the moment so that the demangler sees the symbol alone:
    // "app(_Z3foov+0x1f)" becomes "app(foo()+0x1f)". The result is malloc'ed, hence the free
    // below.
    char* name = abi::__cxa_demangle(open + 1, nullptr, nullptr, &status);
    *plus = '+';
    if (status != 0 || !name) return text;
    text = std::string(line, open + 1) + name + std::string(plus);
    std::free(name);
    return text;
}

void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_recording.load(std::memory_order_relaxed)) Record();
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_recording.load(std::memory_order_relaxed)) Record();
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t size = ((n ? n : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size)) return p;
    throw std::bad_alloc();
}

}  // namespace

int64_t ectest::HeapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

ectest::AllocationSites::AllocationSites() {
    // backtrace() loads the unwinder on its first call; that is done here, not mid-frame.
    void* warm[1];
    backtrace(warm, 1);
    g_stackCount = 0;
    g_unrecorded = 0;
    // Marks the empty table, so a rollback() before any other mark() returns to nothing recorded.
    mark();
    g_recording.store(true);
}

ectest::AllocationSites::~AllocationSites() {
    g_recording.store(false);
}

void ectest::AllocationSites::record(bool on) {
    g_recording.store(on);
}

void ectest::AllocationSites::mark() {
    for (int i = 0; i < g_stackCount; ++i) g_markedCounts[i] = g_stacks[i].count;
    g_markedStackCount = g_stackCount;
    g_markedUnrecorded = g_unrecorded;
}

void ectest::AllocationSites::rollback() {
    // Stacks are only ever appended, so lowering the count drops those first seen after the mark,
    // and the older ones keep their indices. Record() refills a dropped slot completely when it
    // reuses it.
    g_stackCount = g_markedStackCount;
    for (int i = 0; i < g_stackCount; ++i) g_stacks[i].count = g_markedCounts[i];
    g_unrecorded = g_markedUnrecorded;
}

std::string ectest::AllocationSites::report(int stacks) const {
    // The vector and strings below allocate through operator new and would add their own stacks to
    // the table being read. The previous setting is put back at the end.
    const bool was = g_recording.exchange(false);
    std::vector<const Stack*> order;
    for (int i = 0; i < g_stackCount; ++i) order.push_back(&g_stacks[i]);
    // Stable, so stacks with equal counts stay in the order they were first seen.
    std::stable_sort(order.begin(), order.end(),
                     [](const Stack* a, const Stack* b) { return a->count > b->count; });
    std::string out;
    for (int i = 0; i < static_cast<int>(order.size()) && i < stacks; ++i) {
        const Stack& s = *order[i];
        out += std::to_string(s.count) + " allocation(s) at:\n";
        char** lines = backtrace_symbols(const_cast<void**>(s.frames.data()), s.depth);
        for (int f = 0; lines && f < s.depth; ++f) out += "    " + Describe(lines[f]) + "\n";
        // backtrace_symbols returns a single malloc'ed block holding the array and its strings, so
        // one free is enough. If it returned null, the count is printed without frames.
        std::free(lines);
    }
    if (static_cast<int>(order.size()) > stacks)
        out += "(" + std::to_string(order.size() - stacks) + " more call stacks)\n";
    if (g_unrecorded) out += "(" + std::to_string(g_unrecorded) + " beyond the table)\n";
    g_recording.store(was);
    return out;
}

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // The exception must be caught here, since leaving a noexcept function would terminate the
    // program.
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}

// free takes memory from both malloc and aligned_alloc, so every form of delete can do the same
// and ignore size and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
