#pragma once

// std::bit_cast for every build: the browser build's standard library does not have it yet, so
// the compiler's built-in that std::bit_cast is made of stands in (constexpr like the original).
namespace ec {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
    return __builtin_bit_cast(To, from);
}

}  // namespace ec
