/*
 * Picks at compile time the code that moves one field between JSON, memory and a clone: the
 * field's C++ type selects a Codec whose static Read, Write and Copy do the work. Lists call the
 * codec of their item type, and a class without a specialisation goes to ReadRecord, WriteRecord
 * or CopyRecord with its typeid. Readers report bad content through the ReadContext and return;
 * numbers, strings and enumerations then keep what they held, while references are already null.
 * Finding objects and assets is left to functions held by the contexts.
 */
#pragma once

// How each field type is read from JSON, written back and copied into a clone. Other headers add
// specialisations for their own types (animation curves, templates).
//
// The codecs reach the JSON value only through the out-of-line accessors in ec::js below, so this
// header needs nothing but nlohmann's forward declarations: the registering source files (nearly
// every source of the engine and the game) neither parse nor instantiate the JSON library.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ContentPath.h"
#include "engine/reflect/TypeRegistry.h"

namespace ec {

std::string JsonKindName(const nlohmann::json& j);

// The JSON operations the codecs need, defined once in Codec.cpp.
namespace js {
bool IsNull(const nlohmann::json& j);
bool IsBool(const nlohmann::json& j);
// True for signed and unsigned storage alike, so it covers the next test as well.
bool IsInteger(const nlohmann::json& j);
// Tells how the number is stored, not its sign: a 5 set through the int64_t overload is not
// unsigned, though a parsed 5 is.
bool IsUnsigned(const nlohmann::json& j);
bool IsNumber(const nlohmann::json& j);
bool IsString(const nlohmann::json& j);
bool IsArray(const nlohmann::json& j);
bool GetBool(const nlohmann::json& j);
int64_t GetInt(const nlohmann::json& j);
uint64_t GetUnsigned(const nlohmann::json& j);
double GetDouble(const nlohmann::json& j);
std::string GetString(const nlohmann::json& j);
size_t Size(const nlohmann::json& j);
const nlohmann::json& At(const nlohmann::json& j, size_t index);
void SetNull(nlohmann::json& j);
// Callers cast to one of these exact types. A plain int would fit several overloads equally well
// and not compile, and a char pointer would choose bool over std::string.
void Set(nlohmann::json& j, bool v);
void Set(nlohmann::json& j, int64_t v);
void Set(nlohmann::json& j, uint64_t v);
void Set(nlohmann::json& j, double v);
void Set(nlohmann::json& j, const std::string& v);
// Makes `j` an empty list; Append adds a null item and returns it to be filled.
void SetArray(nlohmann::json& j);
nlohmann::json& Append(nlohmann::json& j);
}  // namespace js

// Names for an enumeration, so content can say "Wings" instead of 0. Specialise with EC_ENUM.
template <class E>
struct EnumNames {
    // The enumeration codec tests this with if constexpr, so Names() and kName need not exist
    // here. EC_ENUM must come before the first use of the enumeration's codec, or this version is
    // already chosen.
    static constexpr bool kDefined = false;
};

// Plain registered structs (records).
template <class T, class Enable>
struct Codec {
    // Stops a non-class type that no specialisation takes, such as a pointer to something other
    // than an Asset, with a readable message.
    static_assert(std::is_class_v<T>, "no codec for this field type");
    static void Read(const nlohmann::json& j, T& v, ReadContext& c) {
        ReadRecord(typeid(T), &v, j, c);
    }
    static void Write(nlohmann::json& j, const T& v, WriteContext& c) {
        WriteRecord(typeid(T), &v, j, c);
    }
    // Takes the context along because a record may contain references, which a plain assignment
    // would leave pointing at the original's objects.
    static void Copy(T& d, const T& s, CloneContext& c) { CopyRecord(typeid(T), &d, &s, c); }
};

// Values that hold no references: a plain copy clones them.
template <class T>
struct PlainCodec {
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

template <>
struct Codec<bool> : PlainCodec<bool> {
    static void Read(const nlohmann::json& j, bool& v, ReadContext& c) {
        // 0 and 1 are refused: there is no conversion from numbers.
        if (!js::IsBool(j)) return c.Error("expected true or false, got " + JsonKindName(j));
        v = js::GetBool(j);
    }
    static void Write(nlohmann::json& j, bool v, WriteContext&) { js::Set(j, v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : PlainCodec<T> {
    static void Read(const nlohmann::json& j, T& v, ReadContext& c) {
        // The stored kind decides, not the value: 2.0 is a floating-point number in JSON and is
        // refused.
        if (!js::IsInteger(j)) return c.Error("expected a whole number, got " + JsonKindName(j));
        if constexpr (std::is_signed_v<T>) {
            const int64_t x = js::GetInt(j);
            // The comparison is made in 64 bits, before narrowing. For int8_t, 300 is above 127
            // and is reported; cast first, it would have become 44.
            if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                x > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return c.Error("number " + std::to_string(x) + " is out of range");
            v = static_cast<T>(x);
        } else {
            // The storage test must come first: GetInt would turn an unsigned value above the
            // int64_t maximum negative. The second test lets in numbers of 0 or more that are
            // stored as signed.
            if (js::IsUnsigned(j) || js::GetInt(j) >= 0) {
                const uint64_t x = js::GetUnsigned(j);
                if (x > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    return c.Error("number " + std::to_string(x) + " is out of range");
                v = static_cast<T>(x);
            } else {
                c.Error("expected a number of 0 or more");
            }
        }
    }
    static void Write(nlohmann::json& j, T v, WriteContext&) {
        if constexpr (std::is_signed_v<T>)
            js::Set(j, static_cast<int64_t>(v));
        else
            js::Set(j, static_cast<uint64_t>(v));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCodec<T> {
    static void Read(const nlohmann::json& j, T& v, ReadContext& c) {
        if (!js::IsNumber(j)) return c.Error("expected a number, got " + JsonKindName(j));
        // Whole numbers pass too, so 3 reads as 3.0. A float field rounds the double to the
        // nearest float.
        v = static_cast<T>(js::GetDouble(j));
    }
    // Widening a float to double is exact, so 0.1f is stored as roughly 0.100000001 and reads back
    // as the same float.
    static void Write(nlohmann::json& j, T v, WriteContext&) { js::Set(j, static_cast<double>(v)); }
};

template <>
struct Codec<std::string> : PlainCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, ReadContext& c) {
        if (!js::IsString(j)) return c.Error("expected a string, got " + JsonKindName(j));
        v = js::GetString(j);
    }
    static void Write(nlohmann::json& j, const std::string& v, WriteContext&) { js::Set(j, v); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
    using U = std::underlying_type_t<E>;
    static void Read(const nlohmann::json& j, E& v, ReadContext& c) {
        // Numbers are taken even when names are defined, which is also how a value that Write
        // found no name for gets back in.
        if (js::IsInteger(j)) {
            v = static_cast<E>(js::GetInt(j));
            return;
        }
        if constexpr (EnumNames<E>::kDefined) {
            if (js::IsString(j)) {
                const auto s = js::GetString(j);
                const auto names = EnumNames<E>::Names();
                for (size_t i = 0; i < names.size(); ++i) {
                    // The match is exact, including upper and lower case.
                    if (names[i].first == s) {
                        v = names[i].second;
                        return;
                    }
                }
                return c.Error("unknown value '" + s + "' of enumeration " + EnumNames<E>::kName);
            }
        }
        c.Error("expected an enumeration value, got " + JsonKindName(j));
    }
    static void Write(nlohmann::json& j, E v, WriteContext&) {
        if constexpr (EnumNames<E>::kDefined) {
            // If two names share a value, both can be read but the first one listed is written. A
            // value without a name falls through to its number.
            for (auto& [name, value] : EnumNames<E>::Names())
                if (value == v) {
                    js::Set(j, name);
                    return;
                }
        }
        js::Set(j, static_cast<int64_t>(static_cast<U>(v)));
    }
};

namespace detail {
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount,
                size_t& count, ReadContext& c);
}

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> : PlainCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const nlohmann::json& j, V& v, ReadContext& c) {
        float f[4] = {};
        size_t n = 0;
        if (!detail::ReadFloats(j, f, N, N, n, c)) return;
        // Copied only once the whole list has been read, so a bad third number does not leave v
        // half changed.
        for (glm::length_t i = 0; i < N; ++i) v[i] = f[i];
    }
    static void Write(nlohmann::json& j, const V& v, WriteContext&) {
        js::SetArray(j);
        for (glm::length_t i = 0; i < N; ++i) js::Set(js::Append(j), static_cast<double>(v[i]));
    }
};

// Rotations: [x, y, z] Euler degrees (what people write) or [x, y, z, w] quaternion components.
template <>
struct Codec<glm::quat> : PlainCodec<glm::quat> {
    static void Read(const nlohmann::json& j, glm::quat& v, ReadContext& c);
    static void Write(nlohmann::json& j, const glm::quat& v, WriteContext&);
};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <>
struct Codec<Color> : PlainCodec<Color> {
    static void Read(const nlohmann::json& j, Color& v, ReadContext& c);
    static void Write(nlohmann::json& j, const Color& v, WriteContext&);
};

template <>
struct Codec<ContentPath> : PlainCodec<ContentPath> {
    static void Read(const nlohmann::json& j, ContentPath& v, ReadContext& c);
    // Only the relative text is stored; absolute is worked out again on each Read from the content
    // root.
    static void Write(nlohmann::json& j, const ContentPath& v, WriteContext&) {
        js::Set(j, v.relative);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, ReadContext& c) {
        if (!js::IsArray(j)) return c.Error("expected a list, got " + JsonKindName(j));
        // Clearing before resizing gives fresh items, so nothing from the old list survives in a
        // field the new content leaves out. T needs a default constructor.
        v.clear();
        v.resize(js::Size(j));
        for (size_t i = 0; i < v.size(); ++i) {
            // Open while the item is read, so errors from nested codecs fall inside this index.
            // The loop goes on after a bad item.
            PointerScope scope(c, i);
            Codec<T>::Read(js::At(j, i), v[i], c);
        }
    }
    static void Write(nlohmann::json& j, const std::vector<T>& v, WriteContext& c) {
        js::SetArray(j);
        // Each item is filled completely before the next Append, which may invalidate the
        // reference to it.
        for (auto& e : v) Codec<T>::Write(js::Append(j), e, c);
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& c) {
        // d and s must be different lists, since clearing d would empty both. Items are copied
        // through their own codec so that a list of Ref is remapped.
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], c);
    }
};

// A fixed-size list: content must give exactly N entries.
template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static void Read(const nlohmann::json& j, std::array<T, N>& v, ReadContext& c) {
        if (!js::IsArray(j)) return c.Error("expected a list, got " + JsonKindName(j));
        if (js::Size(j) != N)
            return c.Error("expected a list of " + std::to_string(N) + " entries, got " +
                           std::to_string(js::Size(j)));
        // Items are not reset first, unlike in the vector codec: one that fails to read may keep
        // its earlier value.
        for (size_t i = 0; i < N; ++i) {
            PointerScope scope(c, i);
            Codec<T>::Read(js::At(j, i), v[i], c);
        }
    }
    static void Write(nlohmann::json& j, const std::array<T, N>& v, WriteContext& c) {
        js::SetArray(j);
        for (auto& e : v) Codec<T>::Write(js::Append(j), e, c);
    }
    static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CloneContext& c) {
        for (size_t i = 0; i < N; ++i) Codec<T>::Copy(d[i], s[i], c);
    }
};

// References to objects of the same prefab or scene, written as a path from its root
// ("." is the root itself, "Body/Head" a descendant; in a scene the first name is a root object).
template <class T>
struct Codec<Ref<T>> {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T>);
    static void Read(const nlohmann::json& j, Ref<T>& v, ReadContext& c) {
        // Cleared first, so null and every failure below leave an empty reference instead of the
        // old target.
        v = nullptr;
        if (js::IsNull(j)) return;
        if (!js::IsString(j))
            return c.Error("expected an object path or null, got " + JsonKindName(j));
        const auto path = js::GetString(j);
        // Without a resolver in the context, any path is reported as not found.
        GameObject* go = c.resolveObject ? c.resolveObject(path) : nullptr;
        if (!go) return c.Error("no object at path '" + path + "'");
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else {
            // The path names only the object; which component is meant follows from the field's
            // type.
            T* comp = go->GetComponent<T>();
            if (!comp) return c.Error("object '" + path + "' has no component of the field's type");
            v = comp;
        }
    }
    static void Write(nlohmann::json& j, const Ref<T>& v, WriteContext& c) {
        T* t = v.get();
        // With no pathOf function the reference cannot be expressed and is written as null, with
        // no error.
        if (!t || !c.pathOf) {
            js::SetNull(j);
            return;
        }
        // A component is written as the path of the object it sits on, matching the lookup in
        // Read.
        const GameObject* go;
        if constexpr (std::is_same_v<T, GameObject>)
            go = t;
        else
            go = &t->gameObject();
        const std::string path = c.pathOf(*go);
        // The root is ".", so an empty path is no valid reference and becomes null.
        if (path.empty())
            js::SetNull(j);
        else
            js::Set(j, path);
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& c) {
        T* original = s.get();
        if (!original) {
            d = nullptr;
            return;
        }
        // The cast is unchecked, so Remap must return a T or null for a T. It is never asked about
        // null, which is handled above.
        d = static_cast<T*>(c.Remap(original));
    }
};

// References to assets, written as the asset's name.
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const nlohmann::json& j, T*& v, ReadContext& c) {
        v = nullptr;
        if (js::IsNull(j)) return;
        if (!js::IsString(j))
            return c.Error("expected an asset name or null, got " + JsonKindName(j));
        const auto name = js::GetString(j);
        const std::vector<Asset*> found = c.findAssets ? c.findAssets(name) : std::vector<Asset*>{};
        if (found.empty()) return c.Error("unknown asset '" + name + "'");
        // Several assets may come back for one name, and the first that is a T wins. The
        // assignment sits in the condition, so v is null again if none fits.
        for (Asset* a : found)
            if ((v = dynamic_cast<T*>(a))) return;
        c.Error("asset '" + name + "' is not of the field's type");
    }
    static void Write(nlohmann::json& j, T* v, WriteContext&) {
        if (v)
            js::Set(j, v->name());
        else
            js::SetNull(j);
    }
    // The clone shares the asset with the original; only the pointer is copied and no ownership is
    // taken.
    static void Copy(T*& d, T* s, CloneContext&) { d = s; }
};

}  // namespace ec

// Names for an enumeration's values in content:
//   EC_ENUM(UpgradeType, {"Wings", UpgradeType::Wings}, {"Horns", UpgradeType::Horns})
// Use at namespace scope, outside any namespace.
#define EC_ENUM(E, ...)                                                                 \
    template <>                                                                         \
    struct ec::EnumNames<E> {                                                           \
        static constexpr bool kDefined = true;                                          \
        static constexpr const char* kName = #E;                                        \
        static std::vector<std::pair<std::string, E>> Names() { return {__VA_ARGS__}; } \
    }
