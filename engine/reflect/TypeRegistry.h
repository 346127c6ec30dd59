#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/reflect/Contexts.h"

namespace ec {

// One editor-set field of a registered type. `self` points at an object of the type that declared
// the field (see TypeInfo::cast).
struct FieldInfo {
    std::string name;
    // The data-member pointer (and, for a field written through a setter, the setter's pointer
    // after it), kept as bytes: the three functions were made for their exact types and read
    // them back. Plain function pointers (one set per class and field type) instead of
    // a closure per field keep the registering sources small and quick to compile.
    std::array<unsigned char, 32> member{};
    void (*readFn)(const FieldInfo&, void* self, const nlohmann::json& value,
                   ReadContext& ctx) = nullptr;
    void (*writeFn)(const FieldInfo&, const void* self, nlohmann::json& out,
                    WriteContext& ctx) = nullptr;
    void (*copyFn)(const FieldInfo&, void* dst, const void* src, CloneContext& ctx) = nullptr;

    void read(void* self, const nlohmann::json& value, ReadContext& ctx) const {
        readFn(*this, self, value, ctx);
    }
    void write(const void* self, nlohmann::json& out, WriteContext& ctx) const {
        writeFn(*this, self, out, ctx);
    }
    void copy(void* dst, const void* src, CloneContext& ctx) const { copyFn(*this, dst, src, ctx); }
};

// What the engine knows about a registered type: its content name, how to make one, its fields
// (its registered base's fields come first), and which per-frame callbacks a component overrides.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::vector<FieldInfo> fields;
    // Object* -> pointer to this type's part of it, as `self` for this type's fields. Null for
    // records (plain structs), whose `self` is the struct itself.
    void* (*cast)(Object*) = nullptr;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    uint32_t callbacks = 0;

    const TypeInfo* base() const;
    const FieldInfo* FindField(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
};

// All registered types, by content name and by C++ type. Filled by static initialisers (one per
// registered type, in the type's own source file) before main runs; read-only afterwards.
class TypeRegistry {
public:
    static TypeInfo& Add(TypeInfo info);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();
};

// Reads/writes/copies every field of `self` (a registered type), base fields first.
void ReadFields(const TypeInfo& type, Object& self, const nlohmann::json& fields, ReadContext& ctx);
void WriteFields(const TypeInfo& type, const Object& self, nlohmann::json& out, WriteContext& ctx);
void CopyFields(const TypeInfo& type, Object& dst, const Object& src, CloneContext& ctx);

// The same for records (registered plain structs).
void ReadRecord(const std::type_info& type, void* self, const nlohmann::json& j, ReadContext& ctx);
void WriteRecord(const std::type_info& type, const void* self, nlohmann::json& j,
                 WriteContext& ctx);
void CopyRecord(const std::type_info& type, void* dst, const void* src, CloneContext& ctx);

template <class T, class Enable = void>
struct Codec;

// Builds the TypeInfo of C inside a registration block.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    TypeBuilder& Field(std::string name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "field must belong to the registered type");
        using Ops = FieldOps<F, Owner>;
        static_assert(sizeof(member) <= sizeof(FieldInfo::member));
        FieldInfo f;
        f.name = std::move(name);
        std::memcpy(f.member.data(), &member, sizeof(member));
        f.readFn = &Ops::Read;
        f.writeFn = &Ops::Write;
        f.copyFn = &Ops::Copy;
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field anyone may read but only a setter may write (the setter tells its owner of the
    // change): reading and copying go through the setter, writing reads the field.
    template <class W, class Owner, class Arg, class SetOwner>
    TypeBuilder& Field(std::string name, W Owner::*member, void (SetOwner::*setter)(Arg)) {
        static_assert(std::is_base_of_v<Owner, C> && std::is_base_of_v<SetOwner, C>,
                      "field and setter must belong to the registered type");
        using Ops = SetterOps<std::remove_cvref_t<Arg>, W, Owner, SetOwner, Arg>;
        static_assert(sizeof(member) + sizeof(setter) <= sizeof(FieldInfo::member));
        FieldInfo f;
        f.name = std::move(name);
        std::memcpy(f.member.data(), &member, sizeof(member));
        std::memcpy(f.member.data() + sizeof(member), &setter, sizeof(setter));
        f.readFn = &Ops::Read;
        f.writeFn = &Ops::Write;
        f.copyFn = &Ops::Copy;
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Fields of a registered base class are read before this type's own.
    template <class B>
    TypeBuilder& Inherits() {
        static_assert(std::is_base_of_v<B, C>);
        info_.baseType = typeid(B);
        return *this;
    }

private:
    template <class F, class Owner>
    struct FieldOps {
        static F Owner::*Member(const FieldInfo& f) {
            F Owner::*m;
            std::memcpy(&m, f.member.data(), sizeof(m));
            return m;
        }
        static void Read(const FieldInfo& f, void* self, const nlohmann::json& j,
                         ReadContext& ctx) {
            Codec<F>::Read(j, static_cast<C*>(self)->*Member(f), ctx);
        }
        static void Write(const FieldInfo& f, const void* self, nlohmann::json& j,
                          WriteContext& ctx) {
            Codec<F>::Write(j, static_cast<const C*>(self)->*Member(f), ctx);
        }
        static void Copy(const FieldInfo& f, void* dst, const void* src, CloneContext& ctx) {
            Codec<F>::Copy(static_cast<C*>(dst)->*Member(f), static_cast<const C*>(src)->*Member(f),
                           ctx);
        }
    };

    template <class F, class W, class Owner, class SetOwner, class Arg>
    struct SetterOps {
        using Member = W Owner::*;
        using Setter = void (SetOwner::*)(Arg);
        static const F& Get(const FieldInfo& f, const void* self) {
            Member m;
            std::memcpy(&m, f.member.data(), sizeof(m));
            return static_cast<const F&>(static_cast<const C*>(self)->*m);
        }
        static void Set(const FieldInfo& f, void* self, const F& value) {
            Setter s;
            std::memcpy(&s, f.member.data() + sizeof(Member), sizeof(s));
            (static_cast<C*>(self)->*s)(value);
        }
        static void Read(const FieldInfo& f, void* self, const nlohmann::json& j,
                         ReadContext& ctx) {
            F value = Get(f, self);
            Codec<F>::Read(j, value, ctx);
            Set(f, self, value);
        }
        static void Write(const FieldInfo& f, const void* self, nlohmann::json& j,
                          WriteContext& ctx) {
            Codec<F>::Write(j, Get(f, self), ctx);
        }
        static void Copy(const FieldInfo& f, void* dst, const void* src, CloneContext& ctx) {
            F value = Get(f, dst);
            Codec<F>::Copy(value, Get(f, src), ctx);
            Set(f, dst, value);
        }
    };

    TypeInfo& info_;
};

namespace detail {

template <class C>
bool RegisterComponent(const char* name, void (*body)(TypeBuilder<C>&)) {
    static_assert(std::is_base_of_v<Component, C>);
    TypeInfo info;
    info.name = name;
    info.type = typeid(C);
    info.cast = [](Object* o) -> void* { return static_cast<C*>(o); };
    if constexpr (!std::is_abstract_v<C>)
        info.createComponent = [] { return std::unique_ptr<Component>(new C()); };
    info.callbacks = ComponentCallbacksOf<C>();
    TypeBuilder<C> builder(info);
    body(builder);
    TypeRegistry::Add(std::move(info));
    return true;
}

template <class C>
bool RegisterAsset(const char* name, void (*body)(TypeBuilder<C>&)) {
    static_assert(std::is_base_of_v<Asset, C>);
    TypeInfo info;
    info.name = name;
    info.type = typeid(C);
    info.cast = [](Object* o) -> void* { return static_cast<C*>(o); };
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        info.createAsset = [] { return std::unique_ptr<Asset>(new C()); };
    TypeBuilder<C> builder(info);
    body(builder);
    TypeRegistry::Add(std::move(info));
    return true;
}

template <class C>
bool RegisterRecord(const char* name, void (*body)(TypeBuilder<C>&)) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(C);
    TypeBuilder<C> builder(info);
    body(builder);
    TypeRegistry::Add(std::move(info));
    return true;
}

}  // namespace detail
}  // namespace ec

#define EC_REFLECT_CAT2(a, b) a##b
#define EC_REFLECT_CAT(a, b) EC_REFLECT_CAT2(a, b)

// Registration blocks, one per type, in the type's source file:
//
//   EC_COMPONENT(PlayerController, "PlayerController") {
//       type.Field("speed", &PlayerController::speed);
//   }
#define EC_REFLECT_BLOCK(KIND, TYPE, NAME, ID)                                        \
    static void EC_REFLECT_CAT(ec_reflect_body_, ID)(::ec::TypeBuilder<TYPE> & type); \
    [[maybe_unused]] static const bool EC_REFLECT_CAT(ec_reflect_reg_, ID) =          \
        ::ec::detail::KIND<TYPE>(NAME, &EC_REFLECT_CAT(ec_reflect_body_, ID));        \
    static void EC_REFLECT_CAT(ec_reflect_body_,                                      \
                               ID)([[maybe_unused]] ::ec::TypeBuilder<TYPE> & type)

#define EC_COMPONENT(TYPE, NAME) EC_REFLECT_BLOCK(RegisterComponent, TYPE, NAME, __COUNTER__)
#define EC_ASSET(TYPE, NAME) EC_REFLECT_BLOCK(RegisterAsset, TYPE, NAME, __COUNTER__)
#define EC_RECORD(TYPE, NAME) EC_REFLECT_BLOCK(RegisterRecord, TYPE, NAME, __COUNTER__)
