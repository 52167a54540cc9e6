// The component registry, type names and the missing-reference error; see fields.h and ref.h.
#include "host/core/fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace host {

std::string detail::readableTypeName(const std::type_info& t) {
    // A registered type goes by its authored name; the demangled C++ name is the fallback.
    if (const TypeInfo* known = registry().find(std::type_index(t))) return known->name;
    int status = 0;
    char* raw = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : t.name();
    // __cxa_demangle allocates the buffer with malloc when given none, so it is freed here;
    // freeing null after a failure does nothing.
    std::free(raw);
    auto colon = name.rfind("::");
    // Drops the namespace: "host::Entity" becomes "Entity".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void detail::throwMissing(const std::type_info& target) {
    int status = 0;
    char* raw = abi::__cxa_demangle(target.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : target.name();
    std::free(raw);
    // The type's address can travel with the exception because type_info objects live until the
    // program ends.
    throw MissingReference("reference to a " + name + " that is absent", &target);
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

const TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    // Moving the unique_ptr leaves the TypeInfo at its heap address, so this reference and both
    // maps' pointers stay valid as types_ grows.
    const TypeInfo& ref = *info;
    byName_[info->name] = &ref;
    byType_[info->type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

FieldInfo& Registry::mutableField(std::string_view type, std::string_view field) {
    // Scans the owning list because the maps hold only const pointers.
    for (auto& t : types_)
        if (t->name == type)
            for (FieldInfo& f : t->fields)
                if (f.name == field) return f;
    throw std::logic_error("no field " + std::string(type) + "." + std::string(field) + " is registered");
}

Registry& registry() {
    // Built on the first call, so registrations made during static initialisation work whatever
    // order the source files initialise in.
    static Registry r;
    return r;
}

bool invokeMethod(Component& component, std::string_view method) {
    // typeid on the reference yields the most derived type, and only that type's own entry is
    // searched; an unregistered type returns false.
    const TypeInfo* type = registry().find(std::type_index(typeid(component)));
    const MethodInfo* m = type ? type->method(method) : nullptr;
    if (!m) return false;
    m->invoke(component);
    return true;
}

}  // namespace host
