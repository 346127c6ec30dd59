/*
 * Stores the registered types and uses their field lists to read, write and copy objects and
 * records. Reading is driven by the JSON keys and searches from the type up through its bases,
 * whereas writing and copying visit the chain from the base down. For objects the address passed
 * to a field is adjusted to the type that declared it; for records one address serves the whole
 * chain.
 */
#include "engine/reflect/TypeRegistry.h"

#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TypeLookup.h"

namespace ec {

namespace {

// byName owns the entries and byType only points at them. Holding them through unique_ptr keeps
// their addresses fixed, which matters because callers keep TypeInfo pointers and IsA compares
// them. The transparent comparator lets Find search with a string_view without building a string.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// A local static is built on first use, so registrations run by static initialisers in other
// source files find it ready whatever order they run in.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    Registry& r = Reg();
    if (r.byName.count(info.name)) {
        // Two registrations of one name are a programming error caught at start-up.
        Log::Error("Type '" + info.name + "' is registered twice");
        std::abort();
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // The raw pointer is taken before ownership moves into the map; the lookups by C++ type share
    // it. If one C++ type is registered under two names, both names stay but byType keeps the
    // later entry.
    TypeInfo* raw = owned.get();
    r.byType[raw->type] = raw;
    TypeLookup::Add(raw->type, raw);
    r.byName.emplace(raw->name, std::move(owned));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = Reg().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = Reg().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

// The result is sorted by name, since it follows the order of the map.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : Reg().byName) out.push_back(info.get());
    return out;
}

// void marks a type without a base. The base is looked up on each call rather than at
// registration, so a derived type may be registered before its base. An unregistered base also
// gives null and ends the walk there.
const TypeInfo* TypeInfo::base() const {
    return baseType == typeid(void) ? nullptr : TypeRegistry::Find(baseType);
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

// A type counts as its own kind, so the walk starts at this type and not at its base.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

namespace {

// The chain from the most basic registered base down to `type`.
std::vector<const TypeInfo*> Chain(const TypeInfo& type) {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front reverses the walk: for C derived from B derived from A the result is
    // A, B, C.
    for (const TypeInfo* t = &type; t; t = t->base()) chain.insert(chain.begin(), t);
    return chain;
}

// With multiple inheritance a type's part may start at another address than the Object, so the
// cast must come from the type whose fields are used.
void* SelfOf(const TypeInfo& t, Object& o) {
    return t.cast ? t.cast(&o) : &o;
}

// Shared by objects and records, which differ only in how selfOf finds the address. Fields missing
// from the JSON keep their present values, and a bad key is reported without stopping the rest.
void ReadFieldsInto(const TypeInfo& type, const std::function<void*(const TypeInfo&)>& selfOf,
                    const nlohmann::json& fields, ReadContext& ctx) {
    if (!fields.is_object()) {
        ctx.Error("expected an object of field values");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Opened before the lookup so that both the unknown field error and errors from the
        // field's own reader point at this key.
        PointerScope scope(ctx, it.key());
        const FieldInfo* found = nullptr;
        const TypeInfo* owner = nullptr;
        // The nearest type wins, so a field redeclared in a derived type hides the base's field of
        // that name. The owner is kept because the reader casts the address to that type.
        for (const TypeInfo* t = &type; t && !found; t = t->base()) {
            for (auto& f : t->fields) {
                if (f.name == it.key()) {
                    found = &f;
                    owner = t;
                    break;
                }
            }
        }
        if (!found) {
            ctx.Error("unknown field '" + it.key() + "' of type " + type.name);
            continue;
        }
        found->read(selfOf(*owner), it.value(), ctx);
    }
}

}  // namespace

void ReadFields(const TypeInfo& type, Object& self, const nlohmann::json& fields,
                ReadContext& ctx) {
    ReadFieldsInto(
        type, [&](const TypeInfo& t) { return SelfOf(t, self); }, fields, ctx);
}

void WriteFields(const TypeInfo& type, const Object& self, nlohmann::json& out, WriteContext& ctx) {
    out = nlohmann::json::object();
    for (const TypeInfo* t : Chain(type)) {
        // The cast functions take a non-const Object; the fields still receive the result as
        // const.
        void* s = SelfOf(*t, const_cast<Object&>(self));
        for (auto& f : t->fields) f.write(s, out[f.name], ctx);
    }
}

void CopyFields(const TypeInfo& type, Object& dst, const Object& src, CloneContext& ctx) {
    for (const TypeInfo* t : Chain(type)) {
        void* d = SelfOf(*t, dst);
        const void* s = SelfOf(*t, const_cast<Object&>(src));
        for (auto& f : t->fields) f.copy(d, s, ctx);
    }
}

// An unregistered record is reported here, whereas WriteRecord leaves an empty object and
// CopyRecord changes nothing.
void ReadRecord(const std::type_info& type, void* self, const nlohmann::json& j, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        ctx.Error(std::string("record type ") + type.name() + " is not registered");
        return;
    }
    // The address is the same for the whole chain, so a registered base of a record must lie at
    // its start.
    ReadFieldsInto(
        *info, [self](const TypeInfo&) { return self; }, j, ctx);
}

void WriteRecord(const std::type_info& type, const void* self, nlohmann::json& j,
                 WriteContext& ctx) {
    j = nlohmann::json::object();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return;
    for (const TypeInfo* t : Chain(*info))
        for (auto& f : t->fields) f.write(self, j[f.name], ctx);
}

void CopyRecord(const std::type_info& type, void* dst, const void* src, CloneContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return;
    for (const TypeInfo* t : Chain(*info))
        for (auto& f : t->fields) f.copy(dst, src, ctx);
}

}  // namespace ec
