#include "engine/input/InputScript.h"

#include <algorithm>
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
    {"down", Type::PointerDown}, {"move", Type::PointerMove}, {"up", Type::PointerUp},
    {"cancel", Type::PointerCancel}, {"keydown", Type::KeyDown}, {"keyup", Type::KeyUp},
};

bool ReadEvent(const json& j, TimedInputEvent& out, std::string& error) {
    if (!j.is_object()) return error = "is not an object", false;
    if (!j.contains("time") || !j["time"].is_number()) return error = "needs a number \"time\"", false;
    out.time = j["time"].get<double>();
    if (out.time < 0.0) return error = "has a negative time", false;
    const std::string type = j.value("type", "");
    const auto* found = std::find_if(std::begin(kTypes), std::end(kTypes), [&](auto& t) { return type == t.first; });
    if (found == std::end(kTypes)) return error = "has an unknown type '" + type + "'", false;
    out.event.type = found->second;
    if (!out.event.isPointer()) {
        const std::string key = j.value("key", "");
        out.event.key = KeyFromName(key);
        if (out.event.key == KeyCode::None) return error = "names an unknown key '" + key + "'", false;
        return true;
    }
    const std::string source = j.value("source", "mouse");
    if (source != "mouse" && source != "touch") return error = "has an unknown source '" + source + "'", false;
    out.event.source = source == "touch" ? InputEvent::Source::Touch : InputEvent::Source::Mouse;
    if (j.contains("id") && !j["id"].is_number_integer()) return error = "needs a whole-number \"id\"", false;
    out.event.id = j.value("id", 0);
    if (out.event.id < 0 || out.event.id > 31) return error = "has an id out of range", false;
    if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
        return error = "needs numbers \"x\" and \"y\"", false;
    out.event.position = {j["x"].get<float>(), j["y"].get<float>()};
    return true;
}
}  // namespace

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
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        // A recording whose player stopped before closing it: every line but the tail is whole.
        std::string cut = text;
        while (!cut.empty() && (std::isspace(static_cast<unsigned char>(cut.back())) || cut.back() == ','))
            cut.pop_back();
        doc = json::parse(cut + "]}", nullptr, false);
        if (doc.is_discarded()) return error = "not valid JSON", false;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        return error = "expected an object with a list \"events\"", false;
    out = {};
    if (doc.contains("screen")) {
        const json& s = doc["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() || s[0].get<float>() <= 0.f ||
            s[1].get<float>() <= 0.f)
            return error = "\"screen\" must be [width, height]", false;
        out.screen = {s[0].get<float>(), s[1].get<float>()};
    }
    for (size_t i = 0; i < doc["events"].size(); ++i) {
        TimedInputEvent e;
        std::string why;
        if (!ReadEvent(doc["events"][i], e, why)) return error = "event " + std::to_string(i) + " " + why, false;
        out.events.push_back(e);
    }
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.time < b.time; });
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path, false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (!Parse(ss.str(), out, error)) return error = path + ": " + error, false;
    return true;
}

ScriptedInput::ScriptedInput(InputScript script) : script_(std::move(script)) {}

void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    const double now = Time::unscaledTime() + 1e-4;
    const glm::vec2 scale = script_.screen.x > 0.f
                                ? glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
                                      script_.screen
                                : glm::vec2(1.f);
    while (next_ < script_.events.size() && script_.events[next_].time <= now) {
        InputEvent e = script_.events[next_++].event;
        e.position *= scale;
        out.push_back(e);
    }
}

}  // namespace ec
