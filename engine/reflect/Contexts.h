#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/reflect/ContentError.h"

namespace ec {

class Object;
class GameObject;
class Asset;

// State while reading field values from a content file.
struct ReadContext {
    std::string file;
    std::string pointer;  // JSON pointer of the value being read
    ContentErrors* errors = nullptr;
    std::filesystem::path contentRoot;
    // Resolves a path inside the tree being read ("." is the root); nullptr when not found.
    std::function<GameObject*(std::string_view path)> resolveObject;
    // Every asset of that name (of any type); the reader picks the one of the type it wants.
    std::function<std::vector<Asset*>(std::string_view name)> findAssets;
    // Checks run once every file is built (e.g. that a template's root has a component).
    std::vector<std::function<void()>>* deferred = nullptr;

    void Error(std::string reason) {
        if (errors) errors->push_back(ContentError{file, pointer, std::move(reason)});
    }
};

// Appends "/token" to the context's pointer for the lifetime of the scope.
class PointerScope {
public:
    PointerScope(ReadContext& ctx, std::string_view token);
    PointerScope(ReadContext& ctx, size_t index);
    ~PointerScope() { ctx_.pointer.resize(saved_); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    ReadContext& ctx_;
    size_t saved_;
};

// State while writing field values back to JSON.
struct WriteContext {
    // Path of an object relative to the tree being written; empty when outside it.
    std::function<std::string(const GameObject& object)> pathOf;
    std::function<std::string(const Asset& asset)> nameOf;
};

// State while copying field values from an original to its clone: originals inside the cloned
// tree map to their copies; everything else is referenced as it is.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;

    Object* Remap(Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

}  // namespace ec
