#pragma once

#include <atomic>
#include <memory>

namespace ec {

// std::atomic<std::shared_ptr<T>> where the library has it; elsewhere (the web build's libc++)
// the same three operations through the library's atomic shared_ptr functions.
#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class AtomicSharedPtr {
public:
    std::shared_ptr<T> load() const { return std::atomic_load(&ptr_); }
    void store(std::shared_ptr<T> value) { std::atomic_store(&ptr_, std::move(value)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&ptr_, &expected, std::move(desired));
    }

private:
    std::shared_ptr<T> ptr_;
};
#endif

}  // namespace ec
