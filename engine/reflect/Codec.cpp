/*
 * Does the JSON work behind the codecs. The js functions are thin calls into nlohmann for
 * templates that know the JSON type only by forward declaration, while the readers and writers for
 * rotations, colours and content paths use the library directly. Rotations and colours share
 * detail::ReadFloats, which fills a local buffer, so a bad list is reported through the
 * ReadContext and the field keeps its value.
 */
#include "engine/reflect/Codec.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace ec {

// The phrases are worded to follow "got " in error messages; signed and unsigned whole numbers
// differ only in storage, so they share one.
std::string JsonKindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

namespace js {
bool IsNull(const nlohmann::json& j) { return j.is_null(); }
bool IsBool(const nlohmann::json& j) { return j.is_boolean(); }
bool IsInteger(const nlohmann::json& j) { return j.is_number_integer(); }
bool IsUnsigned(const nlohmann::json& j) { return j.is_number_unsigned(); }
bool IsNumber(const nlohmann::json& j) { return j.is_number(); }
bool IsString(const nlohmann::json& j) { return j.is_string(); }
bool IsArray(const nlohmann::json& j) { return j.is_array(); }
bool GetBool(const nlohmann::json& j) { return j.get<bool>(); }
int64_t GetInt(const nlohmann::json& j) { return j.get<int64_t>(); }
uint64_t GetUnsigned(const nlohmann::json& j) { return j.get<uint64_t>(); }
double GetDouble(const nlohmann::json& j) { return j.get<double>(); }
std::string GetString(const nlohmann::json& j) { return j.get<std::string>(); }
size_t Size(const nlohmann::json& j) { return j.size(); }
// The index is not checked here: j must be a list and index below Size(j).
const nlohmann::json& At(const nlohmann::json& j, size_t index) { return j[index]; }
void SetNull(nlohmann::json& j) { j = nullptr; }
void Set(nlohmann::json& j, bool v) { j = v; }
void Set(nlohmann::json& j, int64_t v) { j = v; }
void Set(nlohmann::json& j, uint64_t v) { j = v; }
void Set(nlohmann::json& j, double v) { j = v; }
void Set(nlohmann::json& j, const std::string& v) { j = v; }
void SetArray(nlohmann::json& j) { j = nlohmann::json::array(); }
// The reference points into the list's own storage, so fill the item before the next Append, which
// may move it.
nlohmann::json& Append(nlohmann::json& j) {
    j.push_back(nullptr);
    return j.back();
}
}  // namespace js

namespace detail {
// out needs room for maxCount floats. count is set only on success, and out may already hold the
// first items when a later one fails, so callers pass a scratch buffer and use it only after true.
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, size_t& count,
                ReadContext& c) {
    const std::string want = minCount == maxCount ? std::to_string(minCount)
                                                  : std::to_string(minCount) + " to " + std::to_string(maxCount);
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        c.Error("expected a list of " + want + " numbers, got " + JsonKindName(j) +
                (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            PointerScope scope(c, i);
            c.Error("expected a number, got " + JsonKindName(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    count = j.size();
    return true;
}
}  // namespace detail

void Codec<glm::quat>::Read(const nlohmann::json& j, glm::quat& v, ReadContext& c) {
    float f[4] = {};
    size_t n = 0;
    if (!detail::ReadFloats(j, f, 3, 4, n, c)) return;
    // Content gives w last but the glm constructor takes it first. Normalising makes typed
    // components a unit rotation: [0, 0, 0, 2] becomes w = 1.
    v = n == 3 ? math::Euler(f[0], f[1], f[2]) : glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
}

void Codec<glm::quat>::Write(nlohmann::json& j, const glm::quat& v, WriteContext&) {
    const glm::vec3 e = math::ToEuler(v);
    j = {e.x, e.y, e.z};
}

void Codec<Color>::Read(const nlohmann::json& j, Color& v, ReadContext& c) {
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        unsigned rgba[4] = {0, 0, 0, 255};
        // With only hex digits let through after the '#', std::stoul below cannot throw.
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) return c.Error("expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got '" + s + "'");
        // Seven characters give pairs at 1, 3 and 5 and leave alpha at 255; nine add the pair at
        // 7. "#FF8000" gives 255, 128, 0, 255.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) rgba[i] = std::stoul(s.substr(1 + i * 2, 2), nullptr, 16);
        v = Color(rgba[0] / 255.f, rgba[1] / 255.f, rgba[2] / 255.f, rgba[3] / 255.f);
        return;
    }
    float f[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (!detail::ReadFloats(j, f, 3, 4, n, c)) return;
    v = Color(f[0], f[1], f[2], n == 4 ? f[3] : 1.f);
}

// Alpha is always written, and a colour read from a "#" string comes back as four numbers.
void Codec<Color>::Write(nlohmann::json& j, const Color& v, WriteContext&) { j = {v.r, v.g, v.b, v.a}; }

void Codec<ContentPath>::Read(const nlohmann::json& j, ContentPath& v, ReadContext& c) {
    if (!j.is_string()) return c.Error("expected a file path, got " + JsonKindName(j));
    // Set before the path is resolved, so after a failure relative holds the new text while
    // absolute keeps its old value.
    v.relative = j.get<std::string>();
    std::filesystem::path resolved;
    const std::string problem = ResolveContentPath(c.contentRoot, v.relative, resolved);
    if (!problem.empty()) return c.Error(problem);
    v.absolute = resolved;
}

}  // namespace ec
