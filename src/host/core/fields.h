// The component registry: each component type declares its authored fields and its button methods once, and
// the loader, the validator, the error messages and the template spawner all read that one table.
//
//   static void declare(host::Fields<Shape>& f) {
//       f.field("Speed", &Shape::Speed, host::atLeast(0))
//        .field("Target", &Shape::Target)                   // references are required unless marked optional
//        .field("Effect", &Shape::Effect, host::optional)
//        .method("Launch", &Shape::Launch);
//   }
//   host::registry().add<Shape>("Shape");
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/core/entity.h"
#include "host/core/math.h"

namespace host {

class Scene;

/// Content loaded once and shared: templates, materials, meshes, animation controllers.
/// Each subclass names its kind (`static constexpr const char* kAssetKind = "material";`).
class Asset {
public:
    virtual ~Asset() = default;
    /// Content path it was loaded from ("templates/cell"), for messages.
    std::string path;
};

/// A template: a detached entity hierarchy that `spawn` copies into the scene.
class Template : public Asset {
public:
    static constexpr const char* kAssetKind = "template";
    std::unique_ptr<Entity> root;
};
using TemplateRef = std::shared_ptr<Template>;

enum class FieldKind { Bool, Int, Float, Vec3, Color, String, Enum, EntityRef, ComponentRef, Asset };

/// A value as the loader hands it over. References arrive as the resolved entity; a component reference
/// takes the component of its type from it.
using FieldValue = std::variant<bool, std::int32_t, float, Vec3, Color, std::string, Entity*, std::shared_ptr<Asset>>;

/// How a field is declared beyond its type.
struct FieldOptions {
    bool optional = false;           ///< References only: may be left unset.
    std::optional<double> min, max;  ///< Numbers only: bounds, inclusive unless marked exclusive.
    bool minExclusive = false;       ///< The value must be greater than min, not equal to it.
    /// Templates only: the component the template's root must carry (the code that spawns it uses it at once);
    /// null when any root will do. Set with rootWith<T>().
    const std::type_info* rootType = nullptr;
    std::function<bool(const Entity&)> rootHas{};

    /// Whether a number keeps within the bounds.
    bool admits(double v) const {
        if (min && (minExclusive ? !(v > *min) : !(v >= *min))) return false;
        return !max || v <= *max;
    }
};
inline const FieldOptions optional{true, std::nullopt, std::nullopt};
inline FieldOptions atLeast(double min) { return FieldOptions{false, min, std::nullopt}; }
/// A lower bound the value may not reach (a mass or a size: "greater than 0").
inline FieldOptions above(double min) { return FieldOptions{false, min, std::nullopt, true}; }
inline FieldOptions between(double min, double max) { return FieldOptions{false, min, max}; }
/// A template whose root must carry a Root component: `HOST_FIELD(f, Streak, host::rootWith<Streak>())`.
template <class Root>
FieldOptions rootWith(FieldOptions base = {}) {
    base.rootType = &typeid(Root);
    base.rootHas = [](const Entity& root) { return root.find<Root>() != nullptr; };
    return base;
}

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Bool;
    bool list = false;
    FieldOptions options;
    /// Component references: the referenced type's name; assets: the asset kind ("material").
    std::string targetName;
    /// Entity and component references: the type the Ref holds (what a failed dereference reports).
    const std::type_info* refTarget = nullptr;
    /// Enumerations: the names authors write and their values.
    std::vector<std::pair<std::string, int>> enumValues;

    /// Sets a single value; false when the value does not fit (a component reference to an entity without it).
    std::function<bool(Component&, const FieldValue&)> set;
    /// Sets a list field from its elements; false as for `set`.
    std::function<bool(Component&, const std::vector<FieldValue>&)> setList;
    /// Visits every Ref held by the field, so spawned copies can point at their own entities; empty for fields
    /// that hold no Ref.
    std::function<void(Component&, const std::function<void(RefBase&)>&)> visitRefs;
    /// References and assets: whether a value was given (every element, for lists).
    std::function<bool(const Component&)> isSet;

    bool isReference() const {
        return kind == FieldKind::EntityRef || kind == FieldKind::ComponentRef || kind == FieldKind::Asset;
    }
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsAsset : std::false_type {};
template <class T>
struct IsAsset<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

std::string readableTypeName(const std::type_info& t);

/// Converts a loaded value into the member's type; false when it does not fit.
template <class V>
bool convert(const FieldValue& in, V& out) {
    if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        Entity* const* e = std::get_if<Entity*>(&in);
        if (!e) return false;
        if (!*e) {
            out = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<T, Entity>) {
            out = Ref<Entity>(**e);
            return true;
        } else {
            out = (*e)->template getComponent<T>();
            return static_cast<bool>(out);
        }
    } else if constexpr (IsAsset<V>::value) {
        using T = typename IsAsset<V>::Target;
        auto* a = std::get_if<std::shared_ptr<Asset>>(&in);
        if (!a) return false;
        out = std::dynamic_pointer_cast<T>(*a);
        return *a == nullptr || out != nullptr;
    } else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, std::int32_t>) {
        auto* p = std::get_if<std::int32_t>(&in);
        if (!p) return false;
        out = *p;
        return true;
    } else {
        auto* p = std::get_if<V>(&in);
        if (!p) return false;
        out = *p;
        return true;
    }
}

template <class V>
void describe(FieldInfo& info) {
    if constexpr (std::is_same_v<V, bool>)
        info.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, std::int32_t>)
        info.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<V, float>)
        info.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<V, Vec3>)
        info.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<V, Color>)
        info.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<V, std::string>)
        info.kind = FieldKind::String;
    else if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        info.refTarget = &typeid(T);
        if constexpr (std::is_same_v<T, Entity>) {
            info.kind = FieldKind::EntityRef;
            info.targetName = "Entity";
        } else {
            info.kind = FieldKind::ComponentRef;
            info.targetName = readableTypeName(typeid(T));
        }
    } else if constexpr (IsAsset<V>::value) {
        info.kind = FieldKind::Asset;
        info.targetName = IsAsset<V>::Target::kAssetKind;
    } else {
        static_assert(sizeof(V) == 0, "this field type cannot be authored");
    }
}

template <class V>
bool valueIsSet(const V& v) {
    if constexpr (IsRef<V>::value)
        return v.anchor() != nullptr;
    else if constexpr (IsAsset<V>::value)
        return v != nullptr;
    else
        return true;
}
}  // namespace detail

/// The authored name of a member: its own name, less the trailing underscore of a private member
/// (`enabled_` is authored as `enabled`).
constexpr std::string_view authoredName(std::string_view member) {
    return member.size() > 1 && member.back() == '_' ? member.substr(0, member.size() - 1) : member;
}

/// Declares a member under its own name, so the name is written once:
///   HOST_FIELD(f, Speed, host::atLeast(0));  is  f.field("Speed", &Shape::Speed, host::atLeast(0));
#define HOST_FIELD(fields, member, ...)                        \
    (fields).field(std::string(::host::authoredName(#member)), \
                   &std::remove_reference_t<decltype(fields)>::Owner::member __VA_OPT__(, ) __VA_ARGS__)

/// Declares a write-only field that content sets through a member function (an authoring shorthand):
///   HOST_SETTER(f, material, setMaterial);  is  f.setter("material", &Renderer::setMaterial);
#define HOST_SETTER(fields, name, function, ...) \
    (fields).setter(#name, &std::remove_reference_t<decltype(fields)>::Owner::function __VA_OPT__(, ) __VA_ARGS__)

/// Run-time state of a component that a copy (a spawned template) does not take over: a copy or an assignment
/// gives a value-initialised T, so the component keeps the default copy constructor. Group such state in one
/// struct with its defaults (`struct Run { int state = -1; }; host::Transient<Run> run_;`).
template <class T>
class Transient {
public:
    Transient() = default;
    Transient(const Transient&) {}
    Transient& operator=(const Transient&) {
        value = T{};
        return *this;
    }
    Transient(Transient&&) = default;
    Transient& operator=(Transient&&) = default;

    T value{};
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

/// The builder a component's `declare` receives.
template <class C>
class Fields {
public:
    using Owner = C;
    explicit Fields(TypeInfo& type) : type_(type) {}

    template <class V>
    Fields& field(std::string name, V C::*member, FieldOptions options = {}) {
        FieldInfo info;
        info.name = std::move(name);
        info.options = options;
        if constexpr (detail::IsVector<V>::value) {
            using E = typename detail::IsVector<V>::Element;
            info.list = true;
            detail::describe<E>(info);
            info.setList = [member](Component& c, const std::vector<FieldValue>& values) {
                V out;
                out.reserve(values.size());
                for (const FieldValue& v : values) {
                    E e{};
                    if (!detail::convert(v, e)) return false;
                    out.push_back(std::move(e));
                }
                static_cast<C&>(c).*member = std::move(out);
                return true;
            };
            if constexpr (detail::IsRef<E>::value)
                info.visitRefs = [member](Component& c, const std::function<void(RefBase&)>& visit) {
                    for (auto& r : static_cast<C&>(c).*member) visit(r);
                };
            info.isSet = [member](const Component& c) {
                for (const auto& e : static_cast<const C&>(c).*member)
                    if (!detail::valueIsSet(e)) return false;
                return true;
            };
        } else {
            detail::describe<V>(info);
            info.set = [member](Component& c, const FieldValue& v) {
                return detail::convert(v, static_cast<C&>(c).*member);
            };
            if constexpr (detail::IsRef<V>::value)
                info.visitRefs = [member](Component& c, const std::function<void(RefBase&)>& visit) {
                    visit(static_cast<C&>(c).*member);
                };
            info.isSet = [member](const Component& c) { return detail::valueIsSet(static_cast<const C&>(c).*member); };
        }
        type_.fields.push_back(std::move(info));
        return *this;
    }

    /// A member declared in a base class of C (a renderer's shared fields).
    template <class V, class B>
    requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C>) Fields& field(std::string name, V B::*member,
                                                                             FieldOptions options = {}) {
        return field<V>(std::move(name), static_cast<V C::*>(member), options);
    }

    /// A write-only field: the loader calls `set` with the value as soon as it is read, before any creation
    /// hook. Never required (nothing reads it back), and not remapped in spawned copies (give it no references).
    template <class V, class B>
    requires std::is_base_of_v<B, C> Fields& setter(std::string name, void (B::*set)(V), FieldOptions options = {}) {
        using T = std::remove_cvref_t<V>;
        static_assert(!detail::IsRef<T>::value, "a setter field cannot hold a reference that spawns remap");
        FieldInfo info;
        info.name = std::move(name);
        info.options = options;
        info.options.optional = true;
        detail::describe<T>(info);
        info.set = [set](Component& c, const FieldValue& v) {
            T value{};
            if (!detail::convert(v, value)) return false;
            (static_cast<C&>(c).*set)(std::move(value));
            return true;
        };
        info.isSet = [](const Component&) { return true; };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    /// An enumeration or a list of them, so HOST_FIELD declares those too; see enumeration().
    template <class E>
    Fields& field(std::string name, E C::*member, std::initializer_list<std::pair<const char*, E>> values) {
        return enumeration(std::move(name), member, values);
    }
    template <class E>
    Fields& field(std::string name, std::vector<E> C::*member,
                  std::initializer_list<std::pair<const char*, E>> values) {
        return enumeration(std::move(name), member, values);
    }

    /// An enumeration, written by name in content; E is an enum or an integer code.
    template <class E>
    Fields& enumeration(std::string name, E C::*member, std::initializer_list<std::pair<const char*, E>> values) {
        FieldInfo info = enumInfo(std::move(name), values, false);
        info.set = [member](Component& c, const FieldValue& v) {
            auto* p = std::get_if<std::int32_t>(&v);
            if (!p) return false;
            static_cast<C&>(c).*member = static_cast<E>(*p);
            return true;
        };
        info.isSet = [](const Component&) { return true; };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    /// A list of enumeration values (flags that combine), each written by name in content.
    template <class E>
    Fields& enumeration(std::string name, std::vector<E> C::*member,
                        std::initializer_list<std::pair<const char*, E>> values) {
        FieldInfo info = enumInfo(std::move(name), values, true);
        info.setList = [member](Component& c, const std::vector<FieldValue>& in) {
            std::vector<E> out;
            for (const FieldValue& v : in) {
                auto* p = std::get_if<std::int32_t>(&v);
                if (!p) return false;
                out.push_back(static_cast<E>(*p));
            }
            static_cast<C&>(c).*member = std::move(out);
            return true;
        };
        info.isSet = [](const Component&) { return true; };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    /// A list of flag names in content, kept combined in one value (`[rotationX, rotationY]`): a list without the
    /// list's own heap block, for a field a crowd has thousands of.
    template <class E>
    Fields& flags(std::string name, E C::*member, std::initializer_list<std::pair<const char*, E>> values) {
        FieldInfo info = enumInfo(std::move(name), values, true);
        info.setList = [member](Component& c, const std::vector<FieldValue>& in) {
            unsigned all = 0;
            for (const FieldValue& v : in) {
                auto* p = std::get_if<std::int32_t>(&v);
                if (!p) return false;
                all |= static_cast<unsigned>(*p);
            }
            static_cast<C&>(c).*member = static_cast<E>(all);
            return true;
        };
        info.isSet = [](const Component&) { return true; };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    /// A public method that scene buttons may call.
    Fields& method(std::string name, void (C::*m)()) {
        type_.methods.push_back({std::move(name), [m](Component& c) { (static_cast<C&>(c).*m)(); }});
        return *this;
    }

private:
    /// An enumeration field's name, kind and value names; the setter is the caller's.
    template <class E>
    static FieldInfo enumInfo(std::string name, std::initializer_list<std::pair<const char*, E>> values, bool list) {
        FieldInfo info;
        info.name = std::move(name);
        info.kind = FieldKind::Enum;
        info.list = list;
        for (auto& [n, v] : values) info.enumValues.emplace_back(n, static_cast<int>(v));
        return info;
    }

    TypeInfo& type_;
};

/// A problem a scene-wide check found in a loaded scene before it starts: which component and field it is
/// about, and what was expected and found.
struct SceneIssue {
    Ref<Component> component;  ///< Absent for the scene itself (field "mainCamera": the scene's key).
    std::string field;         ///< Empty for the component as a whole.
    std::string message;
    /// Another component whose values the issue follows from (a cell holder's count from the wall's size): the
    /// issue is dropped when that component, or `component`, already has a value in error.
    Ref<Component> basedOn{};

    /// An issue about `component` as a check sees it (a const view of the loaded scene).
    static SceneIssue about(const Component& component, std::string field, std::string message) {
        return {Ref<Component>(const_cast<Component&>(component)), std::move(field), std::move(message)};
    }
};
/// A rule that no single field declaration can state (a board's shape); the loader runs every registered check on
/// each scene it builds, after references resolve and before any creation hook, and reports each issue.
using SceneCheck = std::function<void(const Scene& scene, std::vector<SceneIssue>& issues)>;
/// A rule about one component and the hierarchy below its entity (a cell's badge and curtain), which the loader
/// runs on each such component written in a template or a scene file, before any creation hook.
using ComponentCheck = std::function<void(const Component& component, std::vector<SceneIssue>& issues)>;

/// Every component type the content may name.
class Registry {
public:
    /// Registers C under name (idempotent). C must be default- and copy-constructible and may have
    /// `static void declare(host::Fields<C>&)`.
    template <class C>
    const TypeInfo& add(std::string name) {
        if (const TypeInfo* known = find(typeid(C))) return *known;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(C);
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
        info->clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<C>(static_cast<const C&>(c)));
        };
        if constexpr (requires(Fields<C> & f) { C::declare(f); }) {
            Fields<C> f(*info);
            C::declare(f);
        }
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    /// Every registered name, for "did you mean" hints.
    std::vector<std::string> names() const;

    /// Adds a scene-wide check under a name (idempotent per name).
    void addSceneCheck(const std::string& name, SceneCheck check) { sceneChecks_[name] = std::move(check); }
    const std::map<std::string, SceneCheck>& sceneChecks() const { return sceneChecks_; }

    /// Adds a check of every T (and subclass) component under a name (idempotent per name).
    template <class T>
    void addComponentCheck(const std::string& name, std::function<void(const T&, std::vector<SceneIssue>&)> check) {
        componentChecks_[name] = [check = std::move(check)](const Component& c, std::vector<SceneIssue>& out) {
            if (const auto* t = dynamic_cast<const T*>(&c)) check(*t, out);
        };
    }
    const std::map<std::string, ComponentCheck>& componentChecks() const { return componentChecks_; }

    /// Gives the template field `field` of the registered type `type` the root requirement rootWith<Root>(),
    /// for a declaration written elsewhere; throws std::logic_error when there is no such field.
    template <class Root>
    void requireTemplateRoot(std::string_view type, std::string_view field) {
        FieldInfo& f = mutableField(type, field);
        f.options = rootWith<Root>(f.options);
    }

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    FieldInfo& mutableField(std::string_view type, std::string_view field);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    std::map<std::string, SceneCheck> sceneChecks_;
    std::map<std::string, ComponentCheck> componentChecks_;
};

/// The process-wide registry.
Registry& registry();

/// Calls a declared method by name; false when the component's type declares no such method.
bool invokeMethod(Component& component, std::string_view method);

}  // namespace host
