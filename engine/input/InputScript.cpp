/*
 * Reads timed input events from JSON and plays them back. Load reads the file in blocks and passes
 * the text to Parse, which runs ReadEvent on each entry and sorts the result by time;
 * ScriptedInput then emits events as the unscaled clock reaches them. EventToJson goes the other
 * way and shares the kTypes name table with the reader, so both directions use the same type
 * names. Failures come back as false with `error` filled, to which Parse adds the event index and
 * Load the path.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace ec {

namespace {
using json = nlohmann::json;
using Type = InputEvent::Type;

constexpr std::pair<const char*, Type> kTypes[] = {
    {"down", Type::PointerDown},     {"move", Type::PointerMove}, {"up", Type::PointerUp},
    {"cancel", Type::PointerCancel}, {"keydown", Type::KeyDown},  {"keyup", Type::KeyUp},
};

// A text field: `fallback` when absent, false with `error` set when it holds something else.
bool ReadText(const json& j, const char* field, const char* fallback, std::string& out,
              std::string& error) {
    const auto it = j.find(field);
    // The comma operator runs the assignment and then yields the bool, so a single return both
    // sets the text and reports the outcome.
    if (it == j.end()) return out = fallback, true;
    if (!it->is_string()) return error = std::string("needs text \"") + field + "\"", false;
    out = it->get<std::string>();
    return true;
}

// A finite number field that must be there.
bool ReadNumber(const json& j, const char* field, double& out, std::string& error) {
    const auto it = j.find(field);
    if (it == j.end() || !it->is_number())
        return error = std::string("needs a number \"") + field + "\"", false;
    out = it->get<double>();
    // The 1e9 bound also keeps the later narrowing of positions to float well inside its range.
    if (!std::isfinite(out) || std::fabs(out) > 1e9)
        return error = std::string("has \"") + field + "\" out of range", false;
    return true;
}

// Error texts here have no subject because Parse puts one in front, as in "event 3 has a negative
// time". On failure `out` may be partly filled; Parse then drops it.
bool ReadEvent(const json& j, TimedInputEvent& out, std::string& error) {
    if (!j.is_object()) return error = "is not an object", false;
    if (!ReadNumber(j, "time", out.time, error)) return false;
    if (out.time < 0.0) return error = "has a negative time", false;
    std::string type;
    if (!ReadText(j, "type", "", type, error)) return false;
    const auto* found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                     [&](auto& t) { return type == t.first; });
    if (found == std::end(kTypes)) return error = "has an unknown type '" + type + "'", false;
    out.event.type = found->second;
    if (!out.event.isPointer()) {
        std::string key;
        if (!ReadText(j, "key", "", key, error)) return false;
        out.event.key = KeyFromName(key);
        // The literal name "None" is refused just like an unknown one, since KeyFromName returns
        // KeyCode::None for both.
        if (out.event.key == KeyCode::None)
            return error = "names an unknown key '" + key + "'", false;
        return true;
    }
    std::string source;
    if (!ReadText(j, "source", "mouse", source, error)) return false;
    if (source != "mouse" && source != "touch")
        return error = "has an unknown source '" + source + "'", false;
    out.event.source = source == "touch" ? InputEvent::Source::Touch : InputEvent::Source::Mouse;
    if (const auto id = j.find("id"); id != j.end()) {
        // Read at full width, so that a value beyond the range is refused rather than wrapped into
        // it.
        if (!id->is_number_integer()) return error = "needs a whole-number \"id\"", false;
        // The sign is tested only for values stored as signed, because a huge unsigned one could
        // look negative as int64_t. An id of 4294967296 stays whole in 64 bits and fails the test
        // against 31, where a 32-bit int would have turned it into 0.
        const bool negative = id->is_number_unsigned() ? false : id->get<int64_t>() < 0;
        const uint64_t v = negative ? 0 : id->get<uint64_t>();
        if (negative || v > 31) return error = "has an \"id\" out of range (0 to 31)", false;
        out.event.id = static_cast<int>(v);
    } else {
        out.event.id = 0;
    }
    double x = 0, y = 0;
    // The contains tests must come first: operator[] on a const json needs the key to exist.
    // ReadNumber below then adds the range check.
    if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
        return error = "needs numbers \"x\" and \"y\"", false;
    if (!ReadNumber(j, "x", x, error) || !ReadNumber(j, "y", y, error)) return false;
    out.event.position = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}
}  // namespace

// Leaves out "source" and "id" when they equal the defaults ReadEvent fills in, mouse and 0, so a
// plain mouse event stays short and still reads back the same.
json InputScript::EventToJson(const TimedInputEvent& e) {
    json j;
    j["time"] = e.time;
    for (auto& [name, type] : kTypes)
        if (type == e.event.type) j["type"] = name;
    if (e.event.isPointer()) {
        if (e.event.source == InputEvent::Source::Touch) j["source"] = "touch";
        if (e.event.id != 0) j["id"] = e.event.id;
        j["x"] = e.event.position.x;
        j["y"] = e.event.position.y;
    } else {
        j["key"] = std::string(KeyName(e.event.key));
    }
    return j;
}

bool InputScript::Parse(const std::string& text, InputScript& out, std::string& error) {
    // With exceptions turned off, bad input gives a discarded value instead of a throw.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        // A recording whose player stopped before closing it: every line but the tail is whole.
        std::string cut = text;
        // A comma left at the end would make the repaired list invalid, so trailing commas and
        // whitespace go before "]}" is added: a text ending in `{...},` becomes `{...}]}`.
        while (!cut.empty() &&
               (std::isspace(static_cast<unsigned char>(cut.back())) || cut.back() == ','))
            cut.pop_back();
        doc = json::parse(cut + "]}", nullptr, false);
        if (doc.is_discarded()) return error = "not valid JSON", false;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        return error = "expected an object with a list \"events\"", false;
    // Reset only once the outer shape is valid; a later failure can leave `out` holding the events
    // read before the bad one.
    out = {};
    if (doc.contains("screen")) {
        const json& s = doc["screen"];
        // Sizes of zero or less are refused because Poll divides by them. An absent "screen"
        // leaves 0, which Poll takes as no rescaling.
        if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() ||
            s[0].get<float>() <= 0.f || s[1].get<float>() <= 0.f)
            return error = "\"screen\" must be [width, height]", false;
        out.screen = {s[0].get<float>(), s[1].get<float>()};
    }
    for (size_t i = 0; i < doc["events"].size(); ++i) {
        TimedInputEvent e;
        std::string why;
        if (!ReadEvent(doc["events"][i], e, why))
            return error = "event " + std::to_string(i) + " " + why, false;
        out.events.push_back(e);
    }
    // Stable, so events with equal times keep their file order: a down and an up both at 0.5 are
    // not swapped.
    std::stable_sort(
        out.events.begin(), out.events.end(),
        [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.time < b.time; });
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path, false;
    // Read no further than the limit: a device or a runaway file must not hold the game forever.
    std::string text;
    char buf[65536];
    // The last, short block makes read fail, yet gcount still reports its bytes. A file of 70000
    // bytes gives 65536, then 4464, and the next pass gets 0 and stops.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxBytes)
            return error =
                       path + ": larger than " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB",
                   false;
    }
    if (!Parse(text, out, error)) return error = path + ": " + error, false;
    return true;
}

ScriptedInput::ScriptedInput(InputScript script) : script_(std::move(script)) {}

void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    // The small tolerance lets an event go out when the clock is a hair short of it: one at 0.5 is
    // due at 0.49995.
    const double now = Time::unscaledTime() + 1e-4;
    // A script made for 540x960 and replayed at 1080x1920 gets a scale of 2 on both axes, so x 270
    // lands at 540. It is worked out on each call, so a resized screen is followed.
    const glm::vec2 scale =
        script_.screen.x > 0.f
            ? glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
                  script_.screen
            : glm::vec2(1.f);
    // Relies on the events being in time order, as it stops at the first one not yet due. After a
    // long frame several events go out together, in order.
    while (next_ < script_.events.size() && script_.events[next_].time <= now) {
        InputEvent e = script_.events[next_++].event;
        e.position *= scale;
        out.push_back(e);
    }
}

}  // namespace ec
