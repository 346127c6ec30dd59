/*
 * Turns JSON content into named assets in two passes. LoadFolder reads the texts and LoadFiles
 * hands them, sorted by path, to a Loader: Parse first makes an empty asset for each file, then
 * BuildAll fills them, so files can refer to one another in whatever order they come. Problems
 * gather in one error list, and a batch that adds to it is dropped whole, so assets enter the
 * database only after the last check. Large prefabs also keep their text, from which a later
 * Loader rebuilds the tree. BuildScene copies a scene's trees into a world.
 */
#include "engine/content/AssetDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/ComponentFactory.h"
#include "engine/reflect/TypeRegistry.h"

namespace ec {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What Current returns. Not owned; the destructor clears it when it still points at the database
// being destroyed.
AssetDatabase* g_current = nullptr;

// One content file on its way in.
struct Entry {
    std::string path;
    json doc;
    std::string kind;
    // Made empty by Parse, so that other files can find it by name before it is filled. TakeAssets
    // moves it out at the end.
    std::unique_ptr<Asset> asset;
    // Building marks an entry whose build is still under way further up the call stack; meeting it
    // again there means a cycle.
    enum class State { Pending, Building, Done } state = State::Pending;
};

// Where a field block waits until its tree is complete.
struct PendingFields {
    Object* target;
    const TypeInfo* type;
    // Points into the entry's doc, which has to stay alive and unchanged until the fields are
    // read.
    const json* fields;
    std::string pointer;
};

std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The reason in a JSON library message, without its "[json.exception....] " prefix.
std::string JsonReason(const json::exception& ex) {
    // For example "[json.exception.type_error.302] type must be string" becomes "type must be
    // string". A message without a bracket is kept whole.
    std::string what = ex.what();
    const auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Follows the parser's events to know the JSON pointer of the value being read.
class PointerTracker {
public:
    void On(json::parse_event_t event, const json& parsed) {
        using E = json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                levels_.push_back(Level{event == E::array_start, 0, {}});
                break;
            case E::key:
                if (!levels_.empty() && parsed.is_string())
                    levels_.back().key = parsed.get<std::string>();
                break;
            case E::object_end:
            case E::array_end:
                // The container's own level goes first; it was itself a value of the level above,
                // so Done then counts it there.
                if (!levels_.empty()) levels_.pop_back();
                Done();
                break;
            case E::value:
                Done();
                break;
        }
    }
    std::string Pointer() const {
        std::string out;
        for (const Level& l : levels_) {
            out += '/';
            if (l.array) {
                out += std::to_string(l.index);
                continue;
            }
            // JSON Pointer reserves these two characters: the key "a/b" is written "a~1b", and "~"
            // becomes "~0".
            for (char c : l.key)
                out += c == '~'   ? std::string("~0")
                       : c == '/' ? std::string("~1")
                                  : std::string(1, c);
        }
        return out;
    }

private:
    struct Level {
        bool array;
        size_t index;
        std::string key;
    };
    void Done() {
        // Only arrays advance; in an object the next key event replaces the key. After two
        // elements of {"a": [5, 6, ...]} the pointer reads /a/2, which is the element that fails
        // if the parser throws there.
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    }
    std::vector<Level> levels_;
};

// Objects may nest this deep, counting nested prefabs: far beyond any real prefab, and far short
// of what the stack of the recursive build can take.
constexpr int kMaxNesting = 200;

// Levels of objects from `go` down to its deepest descendant, `go` included.
int Height(const GameObject& go) {
    // A leaf gives 1, and a root with a single childless child gives 2.
    int deepest = 0;
    for (const Transform* child : go.transform().children())
        deepest = std::max(deepest, Height(child->gameObject()));
    return deepest + 1;
}

// Serves either one batch or one rebuild. For a batch the order is Parse for each file, BuildAll,
// LargeTemplates, then TakeAssets, which empties the entries. It keeps references to the database
// and the error list, so both must outlive it.
class Loader {
public:
    Loader(AssetDatabase& db, const fs::path& root, ContentErrors& errors)
        : db_(db), root_(root), errors_(errors) {}

    // Checks only the head of the document and adds an entry when that passes. The body is left to
    // BuildAll, when the assets of all files can be found by name.
    void Parse(const std::string& path, const std::string& text) {
        Entry e;
        e.path = path;
        // Where the parser is, as a JSON pointer, for the errors that carry no position of their
        // own (a number too large for a double, for one).
        PointerTracker where;
        try {
            e.doc = json::parse(text, [&where](int, json::parse_event_t event, json& parsed) {
                where.On(event, parsed);
                // True keeps the value; the callback only watches and filters nothing out.
                return true;
            });
        } catch (const json::parse_error& ex) {
            // nlohmann's message names the byte; people want a line and column.
            std::string what = ex.what();
            const auto colon = what.find("error: ");
            if (colon != std::string::npos) what = what.substr(colon + 7);
            Error(path, "", "invalid JSON at " + LineAndColumn(text, ex.byte) + ": " + what);
            return;
        } catch (const json::exception& ex) {
            // Syntax errors were taken by the handler above, which has to come first because
            // parse_error derives from this type.
            Error(path, where.Pointer(), std::string("invalid JSON: ") + JsonReason(ex));
            return;
        }
        if (!e.doc.is_object()) return Error(path, "", "expected a JSON object at the top");
        if (!e.doc.contains("kind") || !e.doc["kind"].is_string())
            return Error(path, "/kind",
                         "missing \"kind\" (one of \"prefab\", \"scene\", \"asset\")");
        e.kind = e.doc["kind"].get<std::string>();
        // The name is the file name without folder or extension: enemies/Slime.json gives "Slime",
        // so two folders cannot both hold a prefab called Slime.
        const std::string name = fs::path(path).stem().string();
        if (e.kind == "prefab") {
            e.asset = std::make_unique<Prefab>();
        } else if (e.kind == "scene") {
            e.asset = std::make_unique<SceneAsset>();
        } else if (e.kind == "asset") {
            if (!e.doc.contains("type") || !e.doc["type"].is_string())
                return Error(path, "/type", "missing \"type\" of the asset");
            const std::string type = e.doc["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::Find(type);
            // A registered type that is not an asset, such as a component, has no createAsset and
            // is refused as well.
            if (!info || !info->createAsset)
                return Error(path, "/type", "unknown asset type '" + type + "'");
            e.asset = info->createAsset();
        } else {
            return Error(
                path, "/kind",
                "unknown kind '" + e.kind + "' (expected \"prefab\", \"scene\" or \"asset\")");
        }
        e.asset->SetName(name);
        e.asset->SetContentPath(path);
        for (auto& other : entries_) {
            // Names need to be unique only within one exact type: a prefab and a scene may both be
            // called "Arena".
            if (other->asset->name() == name && typeid(*other->asset) == typeid(*e.asset)) {
                return Error(path, "", "name '" + name + "' is already used by " + other->path);
            }
        }
        if (Asset* existing = db_.Find<Asset>(name);
            existing && typeid(*existing) == typeid(*e.asset))
            return Error(path, "",
                         "name '" + name + "' is already loaded from " + existing->contentPath());
        entries_.push_back(std::make_unique<Entry>(std::move(e)));
    }

    void BuildAll() {
        for (auto& e : entries_) {
            // The codecs check types before they read, so this is for what they may have missed.
            try {
                Complete(*e);
            } catch (const json::exception& ex) {
                Error(e->path, "", std::string("unreadable value: ") + JsonReason(ex));
                // Left in Building, the entry would look like a cycle to the next file that nests
                // it.
                e->state = Entry::State::Done;
            }
        }
        // These checks were queued through ctx.deferred while fields were read. They wait until
        // every entry has been through Complete, since what they look at may belong to a file that
        // is built later.
        for (auto& check : deferred_) {
            try {
                check();
            } catch (const json::exception& ex) {
                Error("", "", std::string("unreadable value: ") + JsonReason(ex));
            }
        }
    }

    // Builds a prefab's tree again from the text it was loaded from. The file was checked when it
    // was loaded, so the checks that wait for every file are not run again.
    void Rebuild(const std::string& path, const std::string& text, TemplateTree& tree) {
        // Never joins entries_, so on a fresh Loader nested prefab names resolve to assets already
        // in the database.
        Entry e;
        e.path = path;
        try {
            e.doc = json::parse(text);
            ReadContext ctx = MakeContext(e);
            ctx.deferred = nullptr;
            BuildTree(e, tree, true, ctx);
        } catch (const json::exception& ex) {
            Error(path, "", std::string("unreadable value: ") + JsonReason(ex));
        }
    }

    // Prefab files whose trees are large enough to keep as text between copies, with that text.
    std::vector<std::pair<Prefab*, const std::string*>> LargeTemplates(
        const std::vector<std::pair<std::string, std::string>>& files, size_t minObjects) {
        // The text pointers reach into `files`; a caller that needs the text for longer has to
        // copy it.
        std::vector<std::pair<Prefab*, const std::string*>> out;
        for (auto& e : entries_) {
            auto* prefab = dynamic_cast<Prefab*>(e->asset.get());
            if (!prefab || prefab->tree().size() < minObjects) continue;
            for (auto& [path, text] : files)
                if (path == e->path) out.emplace_back(prefab, &text);
        }
        return out;
    }

    std::vector<std::unique_ptr<Asset>> TakeAssets() {
        std::vector<std::unique_ptr<Asset>> out;
        for (auto& e : entries_) out.push_back(std::move(e->asset));
        return out;
    }

private:
    void Error(const std::string& file, const std::string& pointer, std::string reason) {
        errors_.push_back(ContentError{file, pointer, std::move(reason)});
    }

    // The batch comes before the database, so a caller that stops at the first match prefers a
    // prefab being loaded now over one loaded earlier.
    std::vector<Asset*> FindAssets(std::string_view name) {
        std::vector<Asset*> out;
        for (auto& e : entries_)
            if (e->asset && e->asset->name() == name) out.push_back(e->asset.get());
        for (Asset* a : db_.FindAll(name)) out.push_back(a);
        return out;
    }

    // Null means the asset is not from this batch but was already in the database, and so has
    // nothing left to complete.
    Entry* EntryOf(const Asset* a) {
        for (auto& e : entries_)
            if (e->asset.get() == a) return e.get();
        return nullptr;
    }

    // The context refers to this Loader through its lambda and pointers, so it must not outlive
    // it. resolveObject stays unset here, as paths have no meaning until BuildTree has made the
    // objects.
    ReadContext MakeContext(const Entry& e) {
        ReadContext ctx;
        ctx.file = e.path;
        ctx.errors = &errors_;
        ctx.contentRoot = root_;
        ctx.findAssets = [this](std::string_view n) { return FindAssets(n); };
        ctx.deferred = &deferred_;
        return ctx;
    }

    // Runs on demand as well as from BuildAll. If prefab A nests B, building A completes B on the
    // way, and BuildAll later finds B Done and returns at once.
    void Complete(Entry& e) {
        if (e.state == Entry::State::Done) return;
        // With A nesting B and B nesting A, the build goes A, B and back to A, which is still
        // Building. The state is left as it is, and BuildObject takes that as the sign to give up
        // the copy.
        if (e.state == Entry::State::Building) {
            Error(e.path, "",
                  "prefab '" + e.asset->name() + "' contains itself through nested prefabs");
            return;
        }
        e.state = Entry::State::Building;
        ReadContext ctx = MakeContext(e);
        if (auto* prefab = dynamic_cast<Prefab*>(e.asset.get())) {
            BuildTree(e, prefab->tree(), true, ctx);
        } else if (auto* scene = dynamic_cast<SceneAsset*>(e.asset.get())) {
            BuildTree(e, scene->tree(), false, ctx);
        } else {
            // Looked up by the asset's real type, which createAsset decided, rather than by
            // reading the "type" string again.
            const TypeInfo* info = TypeRegistry::Find(typeid(*e.asset));
            CheckKeys(e.doc, {"kind", "type", "fields"}, ctx);
            if (info && e.doc.contains("fields")) {
                PointerScope scope(ctx, "fields");
                ReadFields(*info, *e.asset, e.doc["fields"], ctx);
            }
        }
        e.state = Entry::State::Done;
    }

    void CheckKeys(const json& node, std::initializer_list<const char*> allowed, ReadContext& ctx) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const char* k) { return it.key() == k; })) {
                PointerScope scope(ctx, it.key());
                ctx.Error("unknown key '" + it.key() + "'");
            }
        }
    }

    // Works in two passes: first all objects and components of the tree, then their field blocks.
    // A field can therefore name an object that stands later in the document. `single` selects the
    // prefab form, with one "root", over the scene form, a list of "objects".
    void BuildTree(Entry& e, TemplateTree& tree, bool single, ReadContext& ctx) {
        std::vector<PendingFields> pending;
        if (single) {
            CheckKeys(e.doc, {"kind", "root"}, ctx);
            if (!e.doc.contains("root") || !e.doc["root"].is_object()) {
                PointerScope scope(ctx, "root");
                return ctx.Error("missing \"root\" object of the prefab");
            }
            PointerScope scope(ctx, "root");
            BuildObject(e.doc["root"], tree, nullptr, ctx, pending);
        } else {
            CheckKeys(e.doc, {"kind", "objects"}, ctx);
            if (!e.doc.contains("objects") || !e.doc["objects"].is_array()) {
                PointerScope scope(ctx, "objects");
                return ctx.Error("missing \"objects\" list of the scene");
            }
            PointerScope scope(ctx, "objects");
            const json& objects = e.doc["objects"];
            for (size_t i = 0; i < objects.size(); ++i) {
                PointerScope item(ctx, i);
                if (!objects[i].is_object()) {
                    ctx.Error("expected an object");
                    continue;
                }
                BuildObject(objects[i], tree, nullptr, ctx, pending);
            }
        }
        // Every object exists now, so paths can resolve.
        ctx.resolveObject = [&tree](std::string_view path) { return tree.Resolve(path); };
        const std::string base = ctx.pointer;
        for (auto& p : pending) {
            // The walk has moved on since the block was put aside, so its own place is restored;
            // errors then name the right component.
            ctx.pointer = p.pointer;
            ReadFields(*p.type, *p.target, *p.fields, ctx);
        }
        ctx.pointer = base;
    }

    // A bad item is reported and skipped, so one load can list the faults of several components.
    // Component fields are not read here but put on `pending`.
    void BuildComponents(const json& list, GameObject& go, bool isInstance, ReadContext& ctx,
                         std::vector<PendingFields>& pending) {
        PointerScope scope(ctx, "components");
        if (!list.is_array()) return ctx.Error("expected a list of components");
        for (size_t i = 0; i < list.size(); ++i) {
            PointerScope item(ctx, i);
            const json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx.Error("expected {\"type\": ..., \"fields\": {...}}");
                continue;
            }
            CheckKeys(c, {"type", "fields", "enabled"}, ctx);
            const std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            // Tested before the type lookup so that the author of the content is told which keys
            // to use instead.
            if (typeName == "Transform") {
                PointerScope t(ctx, "type");
                ctx.Error("the transform is set with \"position\", \"rotation\" and \"scale\"");
                continue;
            }
            if (!type || !type->createComponent) {
                PointerScope t(ctx, "type");
                ctx.Error("unknown component type '" + typeName + "'");
                continue;
            }
            Component* comp = nullptr;
            // Searching without a stop means that the last component of the type is taken if the
            // root has several. On a plain object nothing is searched, and listing a type twice
            // asks for two components.
            if (isInstance) {
                // On a nested prefab's root, a listed type that is already there is overridden.
                for (auto& existing : go.components())
                    if (existing->typeInfo() == type) comp = existing.get();
            }
            if (!comp) comp = AddComponent(go, *type);
            if (c.contains("enabled")) {
                PointerScope en(ctx, "enabled");
                if (c["enabled"].is_boolean())
                    comp->SetEnabled(c["enabled"].get<bool>());
                else
                    ctx.Error("expected true or false");
            }
            if (c.contains("fields")) {
                PointerScope f(ctx, "fields");
                // A field may refer to an object that is not built yet. The current pointer is
                // copied along because it changes as soon as this scope ends.
                pending.push_back(PendingFields{comp, type, &c["fields"], ctx.pointer});
            }
        }
    }

    // Only keys that are present are applied. An instance of a prefab thus keeps the source's tag,
    // scale and so on unless its node lists them.
    void ApplyNodeValues(const json& node, GameObject& go, ReadContext& ctx) {
        auto read = [&](const char* key, auto& value) {
            if (!node.contains(key)) return false;
            PointerScope scope(ctx, key);
            // Success is judged by the error count: a value that added an error is not applied,
            // and the object keeps what it had.
            const size_t before = errors_.size();
            Codec<std::decay_t<decltype(value)>>::Read(node[key], value, ctx);
            return errors_.size() == before;
        };
        std::string text;
        if (read("name", text)) go.SetName(text);
        if (read("tag", text)) go.SetTag(text);
        bool active = true;
        if (read("active", active)) go.SetActive(active);
        glm::vec3 v(0.f);
        if (read("position", v)) go.transform().SetLocalPosition(v);
        glm::quat q(1, 0, 0, 0);
        if (read("rotation", q)) go.transform().SetLocalRotation(q);
        glm::vec3 s(1.f);
        if (read("scale", s)) go.transform().SetLocalScale(s);
    }

    void BuildObject(const json& node, TemplateTree& tree, GameObject* parent, ReadContext& ctx,
                     std::vector<PendingFields>& pending) {
        // Counted across the prefabs built on the way, so a chain of nested prefabs counts in full.
        struct Deeper {
            int& depth;
            explicit Deeper(int& d) : depth(++d) {}
            // Undone in a destructor because BuildObject returns early in many places; a missed
            // step would make later siblings count as deeper than they are.
            ~Deeper() { --depth; }
        } deeper(depth_);
        // The outermost object is level 1, so level 200 is still built and 201 is refused.
        if (depth_ > kMaxNesting)
            return ctx.Error("objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
        GameObject* go = nullptr;
        const bool isInstance = node.contains("prefab");
        if (isInstance) {
            CheckKeys(node,
                      {"prefab", "name", "tag", "active", "position", "rotation", "scale",
                       "components", "children"},
                      ctx);
            PointerScope scope(ctx, "prefab");
            if (!node["prefab"].is_string()) return ctx.Error("expected a prefab name");
            const std::string name = node["prefab"].get<std::string>();
            Prefab* source = nullptr;
            // Other kinds of asset may share the name, so the search goes on until one is a
            // prefab.
            for (Asset* a : FindAssets(name))
                if ((source = dynamic_cast<Prefab*>(a))) break;
            if (!source) return ctx.Error("unknown prefab '" + name + "'");
            if (Entry* dep = EntryOf(source)) {
                // The source has to be whole before it is copied; a copy made earlier would lack
                // the objects and field values still to come.
                Complete(*dep);
                if (dep->state != Entry::State::Done) return;  // a cycle, reported by Complete
            }
            // The source may be Done and still have no root, when its own build failed.
            if (!source->root()) return ctx.Error("prefab '" + name + "' could not be built");
            // The copy's root stands on the current level, hence the -1. At depth 150 a prefab of
            // height 51 reaches 149 + 51 = 200 and fits; height 52 would reach 201.
            if (depth_ - 1 + Height(*source->root()) > kMaxNesting)
                return ctx.Error("objects nest deeper than " + std::to_string(kMaxNesting) +
                                 " levels with prefab '" + name + "'");
            CloneContext clone;
            // The copy's root goes straight under `parent`, so it never counts as a tree root.
            go = CloneTrees(
                {source->root()},
                [&tree, parent](const std::string& n, GameObject* p) {
                    // `p` is null just for the source's root; deeper objects arrive with their
                    // already copied parent.
                    return tree.Create(n, p ? p : parent);
                },
                clone)[0];
        } else {
            CheckKeys(node,
                      {"name", "tag", "active", "position", "rotation", "scale", "components",
                       "children"},
                      ctx);
            // The name stays "GameObject" when the node gives none.
            go = tree.Create("GameObject", parent);
        }
        // Comes after the copy, so that the node's values override those brought from the prefab.
        ApplyNodeValues(node, *go, ctx);
        if (node.contains("components"))
            BuildComponents(node["components"], *go, isInstance, ctx, pending);
        if (node.contains("children")) {
            PointerScope scope(ctx, "children");
            const json& children = node["children"];
            if (!children.is_array()) return ctx.Error("expected a list of objects");
            for (size_t i = 0; i < children.size(); ++i) {
                PointerScope item(ctx, i);
                if (!children[i].is_object()) {
                    ctx.Error("expected an object");
                    continue;
                }
                // Under a nested prefab these join the children that came with the copy; they do
                // not replace them.
                BuildObject(children[i], tree, go, ctx, pending);
            }
        }
    }

    AssetDatabase& db_;
    fs::path root_;
    ContentErrors& errors_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::function<void()>> deferred_;
    int depth_ = 0;  // objects being built, one inside the other
};

}  // namespace

AssetDatabase::AssetDatabase() = default;

AssetDatabase::~AssetDatabase() {
    // Another database may have been made current since, and that one must stay.
    if (g_current == this) g_current = nullptr;
}

AssetDatabase* AssetDatabase::Current() {
    return g_current;
}
void AssetDatabase::SetCurrent(AssetDatabase* db) {
    g_current = db;
}

bool AssetDatabase::LoadFolder(const fs::path& root, ContentErrors& errors) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back(ContentError{root.string(), "", "content folder does not exist"});
        return false;
    }
    std::vector<std::pair<std::string, std::string>> files;
    // The error_code forms do not throw. A failure ends the walk and is reported after the loop.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The match is exact: a file ending in ".JSON" is passed over without a message.
        if (it->path().extension() != ".json") continue;
        std::error_code fileError;
        // Relative and with forward slashes on every platform. This string becomes the asset's
        // content path, the sort key and the file name in errors.
        const std::string rel = it->path().lexically_relative(root).generic_string();
        if (!it->is_regular_file(fileError)) {
            // A link that loops or leads nowhere is a mistake in the folder; a folder is skipped.
            std::error_code linkError;
            if (fileError || (it->is_symlink(linkError) && !fs::exists(it->path(), linkError)))
                errors.push_back(ContentError{
                    rel, "",
                    "cannot be read: " +
                        (fileError ? fileError.message() : std::string("a link to nothing"))});
            continue;
        }
        fs::path resolved;
        const std::string problem = ResolveContentPath(root, rel, resolved);
        if (!problem.empty()) {
            errors.push_back(ContentError{rel, "", problem});
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // A file that did not open has failed without reaching its end. An empty file gets through
        // here, and Parse then reports it as invalid JSON.
        if (!in && !in.eof()) {
            errors.push_back(ContentError{rel, "", "cannot be read"});
            continue;
        }
        files.emplace_back(rel, ss.str());
    }
    if (ec)
        errors.push_back(
            ContentError{root.string(), "", "cannot list the folder: " + ec.message()});
    // Entries the caller already had in the list stop the load too, unlike in LoadFiles, which
    // counts only new ones.
    if (!errors.empty()) return false;
    return LoadFiles(files, root, errors);
}

bool AssetDatabase::LoadFiles(const std::vector<std::pair<std::string, std::string>>& files,
                              const fs::path& root, ContentErrors& errors) {
    auto sorted = files;
    // Directory listings come in no fixed order. Sorting makes the order of assets and errors
    // repeatable, and of two files with the same name it is the later path that gets the error.
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
    const size_t before = errors.size();
    Loader loader(*this, root, errors);
    for (auto& [path, text] : sorted) loader.Parse(path, text);
    // Skipped after a failed parse: a file without an entry would make each prefab that nests it
    // report an unknown name on top of the real error.
    if (errors.size() == before) loader.BuildAll();
    if (errors.size() != before) return false;
    root_ = root;
    for (auto& [prefab, text] : loader.LargeTemplates(sorted, kTextTemplateObjects)) {
        // The text is copied because `sorted` ends with this call. The database is held by plain
        // pointer, which works because it also owns the prefab.
        prefab->KeepAsText([this, path = prefab->contentPath(), text = *text](TemplateTree& tree) {
            ContentErrors rebuildErrors;
            Loader rebuild(*this, root_, rebuildErrors);
            rebuild.Rebuild(path, text, tree);
            // A rebuild happens long after the load and has no caller's list to report to, so its
            // errors go to the log.
            for (const auto& e : rebuildErrors) Log::Error("content: " + e.ToString());
        });
    }
    // Comes last: the loop above still needs the assets inside the entries. The prefab pointers it
    // used stay valid, as only ownership moves.
    for (auto& a : loader.TakeAssets()) Add(std::move(a));
    return true;
}

void AssetDatabase::DropTemplatesKeptAsText() {
    for (auto& a : assets_)
        if (auto* prefab = dynamic_cast<Prefab*>(a.get())) prefab->DropTree();
}

// Takes ownership; the returned pointer is good until Unload or Clear. Whether the name is free is
// not tested here, only in Parse.
Asset* AssetDatabase::Add(std::unique_ptr<Asset> asset) {
    Asset* raw = asset.get();
    assets_.push_back(std::move(asset));
    Index(raw);
    return raw;
}

void AssetDatabase::Index(Asset* asset) {
    // Filed under the name of this moment; a later SetName does not move the entry. One name may
    // have several entries.
    byName_.emplace(asset->name(), asset);
}

bool AssetDatabase::Unload(const Asset* asset) {
    auto it =
        std::find_if(assets_.begin(), assets_.end(), [&](auto& a) { return a.get() == asset; });
    if (it == assets_.end()) return false;
    // The index holds plain pointers, so its entries go before the asset is destroyed. They are
    // matched by pointer, which leaves other assets of the same name in place.
    std::erase_if(byName_, [&](auto& kv) { return kv.second == asset; });
    assets_.erase(it);
    return true;
}

void AssetDatabase::Clear() {
    byName_.clear();
    assets_.clear();
}

std::vector<Asset*> AssetDatabase::FindAll(std::string_view name) const {
    std::vector<Asset*> out;
    auto [lo, hi] = byName_.equal_range(name);
    for (auto it = lo; it != hi; ++it) out.push_back(it->second);
    return out;
}

std::vector<Asset*> AssetDatabase::InFolder(std::string_view folder) const {
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // The closing slash keeps "enemies" from matching "enemies2/Bat.json". Subfolders are
    // included, and "enemies/" asks for the same as "enemies".
    prefix += '/';
    std::vector<Asset*> out;
    for (auto& a : assets_)
        if (a->contentPath().compare(0, prefix.size(), prefix) == 0) out.push_back(a.get());
    std::stable_sort(out.begin(), out.end(),
                     [](Asset* x, Asset* y) { return x->contentPath() < y->contentPath(); });
    return out;
}

bool AssetDatabase::HasScene(std::string_view name) const {
    return Find<SceneAsset>(name) != nullptr;
}

void AssetDatabase::BuildScene(std::string_view name, World& world) {
    SceneAsset* scene = Find<SceneAsset>(name);
    // An unknown name leaves the world untouched and says nothing; HasScene tells beforehand.
    if (!scene) return;
    std::vector<const GameObject*> roots(scene->tree().roots().begin(),
                                         scene->tree().roots().end());
    CloneContext ctx;
    auto copies = CloneTrees(
        roots,
        [&world](const std::string& n, GameObject* p) {
            GameObject* go = world.CreateUnderConstruction(n);
            if (p) go->transform().SetParent(&p->transform(), false);
            return go;
        },
        ctx);
    // Finished only after all trees are copied, so that the first root to be finished already has
    // the rest of the scene beside it.
    for (GameObject* root : copies) world.FinishConstruction(*root);
}

fs::path FindContentFolder(const fs::path& preferred) {
    std::error_code ec;
    // A folder that was asked for is the only candidate: if it does not exist the result is an
    // empty path, not one of the fallbacks below.
    if (!preferred.empty()) return fs::is_directory(preferred, ec) ? preferred : fs::path{};
    // A variable that is unset, empty or not a folder is passed over in favour of the next place.
    if (const char* env = std::getenv("EMBERCLUTCH_CONTENT");
        env && *env && fs::is_directory(env, ec))
        return env;
    const fs::path source = fs::path(EC_SOURCE_DIR) / "content";
    if (fs::is_directory(source, ec)) return source;
    // Made absolute so that a later change of working directory does not move it.
    if (fs::is_directory("content", ec)) return fs::absolute("content");
    return {};
}

}  // namespace ec
