// Loader: scene and template files into entities; see loader.h.
//
//   1. keys and maps (duplicates, unknown keys)      3. field values by declared kind
//   2. entities, template instances, overrides        4. references resolved after every entity exists
#include "host/content/loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace host::content {

namespace {

// The three entity lists differ by what may follow a template: "template" and "overrides" belong
// to instances only. An "overrides" key on an entity without "template" is therefore reported as
// unknown. The order here is the order in which messages list the names.
const std::vector<std::string> kWrittenKeys{"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
const std::vector<std::string> kInstanceKeys{"template", "name",  "tag",        "layer",    "active",   "position",
                                             "rotation", "scale", "components", "children", "overrides"};
// Holds the same names as kWrittenKeys, so a child reached through "overrides" can be changed and
// extended but cannot be turned into another template.
const std::vector<std::string> kOverrideKeys{"name",     "tag",   "layer",      "active",  "position",
                                             "rotation", "scale", "components", "children"};
const std::vector<std::string> kSceneKeys{"mainCamera", "gravity", "entities"};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

/// A short quote of what was written, for "got ..." (long or multi-line values are cut).
std::string quoted(const YAML::Node& n) {
    // Undefined and null nodes are handled first, so a missing value and an empty one read the
    // same in a message.
    if (!n.IsDefined() || n.IsNull()) return "nothing";
    if (n.IsSequence()) return "a list";
    if (n.IsMap()) return "a map";
    std::string s = n.Scalar();
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    // Line breaks become spaces because each error is printed as one line.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return "'" + s + "'";
}

/// The whole scalar as a number (a leading '+' allowed); false for anything else.
template <class T>
bool parseNumber(const YAML::Node& n, T& out) {
    // Works on the raw text of the scalar. When it returns false, `out` may already have been
    // written: "12px" stores 12, then fails because 'p' is left over. Callers must not use `out`
    // after a false result.
    if (!n.IsScalar()) return false;
    const std::string& s = n.Scalar();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars does not take a leading '+', so it is stepped over here.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // Demanding that the parse ends at the end of the text is what refuses "3.5" as an integer:
    // parsing stops at the '.', and ptr is not end. A number too large for T fails through ec.
    return ec == std::errc() && ptr == end && begin != end;
}

// std::from_chars also reads "inf" and "nan" as doubles; the isfinite test keeps them out of
// positions, ranges and fields.
bool parseDouble(const YAML::Node& n, double& out) { return parseNumber(n, out) && std::isfinite(out); }

bool parseInt(const YAML::Node& n, std::int64_t& out) { return parseNumber(n, out); }

// Accepts just the spellings listed, compared exactly, so "1" or "yES" is no boolean. `out` is
// written only on success.
bool parseBool(const YAML::Node& n, bool& out) {
    if (!n.IsScalar()) return false;
    static const char* const yes[] = {"true", "True", "TRUE", "yes", "Yes", "on", "On"};
    static const char* const no[] = {"false", "False", "FALSE", "no", "No", "off", "Off"};
    for (const char* y : yes)
        if (n.Scalar() == y) {
            out = true;
            return true;
        }
    for (const char* f : no)
        if (n.Scalar() == f) {
            out = false;
            return true;
        }
    return false;
}

/// Numbers in a short sequence: [x, y, z] and colours.
bool parseNumbers(const YAML::Node& n, std::size_t minCount, std::size_t maxCount, std::vector<float>& out) {
    // The length test comes before anything is cleared, so a wrong count leaves `out` untouched,
    // while a bad element leaves it holding the elements before it. Use `out` only after true.
    if (!n.IsSequence() || n.size() < minCount || n.size() > maxCount) return false;
    out.clear();
    for (const YAML::Node& e : n) {
        double d;
        // The limit lies just under the largest float, so the narrowing below cannot overflow.
        if (!parseDouble(e, d) || std::fabs(d) > 3.4e38) return false;
        out.push_back(static_cast<float>(d));
    }
    return true;
}

std::string numberText(double v) {
    // Whole values print without decimals, so 31.0 reads "31". The 1e15 bound keeps the cast
    // within the range of long long; anything else goes through to_string, whose six decimals lose
    // their trailing zeros: 0.25 becomes "0.250000", then "0.25".
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

/// "from 0 to 31", "of at least 0", "of at most 1", or empty.
std::string rangeText(const FieldOptions& o) {
    // Each text starts with a space because kindText appends it directly: "a whole number" and "
    // from 0 to 31".
    if (o.min && o.max) return " from " + numberText(*o.min) + " to " + numberText(*o.max);
    if (o.min) return (o.minExclusive ? " greater than " : " of at least ") + numberText(*o.min);
    if (o.max) return " of at most " + numberText(*o.max);
    return {};
}

bool inRange(const FieldOptions& o, double v) { return o.admits(v); }

// Words what a field expects as a phrase that fits in front of ", got ...", for example "a whole
// number from 0 to 31, got 'abc'". List fields put "a list, each" before the same phrase.
std::string kindText(const FieldInfo& f) {
    switch (f.kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "a whole number" + rangeText(f.options);
        case FieldKind::Float:
            return "a number" + rangeText(f.options);
        case FieldKind::Vec3:
            return "a vector [x, y, z]";
        case FieldKind::Color:
            return "a colour [r, g, b] or [r, g, b, a]";
        case FieldKind::String:
            return "a string";
        case FieldKind::Enum: {
            std::vector<std::string> names;
            for (auto& [n, v] : f.enumValues) names.push_back(n);
            return "one of " + joined(names);
        }
        case FieldKind::EntityRef:
            return "an entity path";
        case FieldKind::ComponentRef:
            return "the path of an entity with a " + f.targetName;
        case FieldKind::Asset:
            return "a " + f.targetName + " path";
    }
    // Reached only by a kind value that no case above handles.
    return "a value";
}

}  // namespace

// The library is held by reference, not copied, so it must outlive the loader.
Loader::Loader(Library& library, std::string file, Mode mode)
    : library_(library), file_(std::move(file)), mode_(mode) {}

// 1. Keys and maps.

void Loader::error(const YAML::Node& at, std::string subject, std::string message) {
    // yaml-cpp throws when a node from a failed lookup is asked for its mark, so an undefined node
    // gets the null mark instead, which is reported as 1:1.
    error(at.IsDefined() ? at.Mark() : YAML::Mark::null_mark(), std::move(subject), std::move(message));
}

void Loader::error(const YAML::Mark& at, std::string subject, std::string message) {
    // A file with hundreds of errors (or an alias repeating one mistake a thousand times) says nothing more
    // after the first few hundred; stopping there also keeps a hostile file from costing minutes.
    if (errors.size() >= kMaxErrors) {
        if (!gaveUp_) {
            // After 200 errors this notice becomes entry 201, and later calls add nothing. The
            // library appends template and asset errors to the same list directly, so its size can
            // jump past the limit; the flag, not the size, tells whether the notice has been
            // given.
            gaveUp_ = true;
            tooMany_ = true;  // builds no further entities
            errors.push_back(errorAt(file_, at, "file",
                                     "more than " + std::to_string(kMaxErrors) + " errors; stopped reading here"));
        }
        return;
    }
    errors.push_back(errorAt(file_, at, std::move(subject), std::move(message)));
}

// Reports keys that are not scalars, repeated keys and, if asked, unknown ones. It only reports:
// callers still walk the map themselves and must skip non-scalar keys. An unknown key does not
// make the result false. Component, field and override maps pass reportUnknown as false because
// their keys are looked up elsewhere, with messages of their own.
bool Loader::checkMap(const YAML::Node& node, const std::string& subject, const std::vector<std::string>& known,
                      bool reportUnknown) {
    if (!node.IsMap()) return false;
    std::unordered_set<std::string> seen;
    bool ok = true;
    for (const auto& kv : node) {
        const YAML::Node& key = kv.first;
        if (!key.IsScalar()) {
            error(key, subject, "keys are names, got " + quoted(key));
            ok = false;
            continue;
        }
        // yaml-cpp keeps both entries of a repeated key when a map is iterated, so the repeat has
        // to be found here.
        if (!seen.insert(key.Scalar()).second) {
            error(key, subject + "." + key.Scalar(), "duplicate key (already given above)");
            ok = false;
        }
        if (reportUnknown && std::find(known.begin(), known.end(), key.Scalar()) == known.end()) {
            std::string hint = closestName(key.Scalar(), known);
            error(key, subject + "." + key.Scalar(),
                  hint.empty() ? "unknown key; expected one of " + joined(known)
                               : "unknown key; did you mean '" + hint + "'?");
        }
    }
    return ok;
}

// 2. Entities, template instances, overrides.

Entity& Loader::makeEntity(std::string name, Entity* parent) {
    // Counts towards kMaxEntities; buildEntity checks the limit before it gets here.
    ++built_;
    if (mode_ == Mode::Scene) return scene_->createEntity(std::move(name), parent);
    auto owned = std::make_unique<Entity>(std::move(name));
    if (parent) return Scene::adoptDetached(std::move(owned), *parent);
    // In template mode an entity without a parent becomes the root and replaces whatever root_
    // held. buildTemplate builds just one such entity.
    root_ = std::move(owned);
    return *root_;
}

// Copies a loaded template below `parent`, or as a root when `parent` is null. It does not touch
// built_; the caller adds the size of the whole template beforehand. The template's root must
// exist.
Entity& Loader::instantiate(const Template& tmpl, Entity* parent) {
    const Entity& proto = *tmpl.root;
    if (mode_ == Mode::Scene) {
        Entity& e = *scene_->spawn(proto, proto.localPosition(), proto.localRotation(), parent).get();
        // Set again after spawning, so that the local pose is that of the template's root under
        // any parent, however spawn treats the pose it was given.
        e.setLocalPosition(proto.localPosition());
        e.setLocalRotation(proto.localRotation());
        return e;
    }
    auto copy = Scene::cloneDetached(proto);
    if (parent) return Scene::adoptDetached(std::move(copy), *parent);
    root_ = std::move(copy);
    return *root_;
}

// Builds one entity and, through applyEntityKeys, everything below it. Returns null when nothing
// was built; the reason is then already in `errors`. `depth` is 0 for a root, so the deepest level
// allowed is 31.
Entity* Loader::buildEntity(const YAML::Node& node, Entity* parent, int depth) {
    if (!node.IsMap()) {
        error(node, "Entity", "an entity (a map with name, components, children), got " + quoted(node));
        return nullptr;
    }
    if (depth >= kMaxNesting) {
        error(node, "Entity.children", "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
        return nullptr;
    }
    // Comes without a message because the limit that set the flag has reported itself. Checking it
    // on entry lets the recursion unwind quickly.
    if (tooMany_) return nullptr;
    if (built_ >= kMaxEntities) {
        tooMany_ = true;
        error(node, "Entity", "at most " + std::to_string(kMaxEntities) + " entities in one file");
        return nullptr;
    }
    // The node is const, so looking up a missing key gives an undefined node and does not insert
    // the key.
    const YAML::Node tmplNode = node["template"];
    const bool instance = tmplNode.IsDefined();
    checkMap(node, "Entity", instance ? kInstanceKeys : kWrittenKeys);

    Entity* e = nullptr;
    bool overridable = false;
    if (instance) {
        TemplateRef tmpl;
        if (!tmplNode.IsScalar()) {
            error(tmplNode, "Entity.template", "a template path, got " + quoted(tmplNode));
        } else {
            // The last argument marks an instance, which copies the template now, so a template
            // that includes itself is refused here. Errors from the template's own file land in
            // this loader's list.
            tmpl = library_.loadTemplate(tmplNode.Scalar(), Site{file_, sourceMark(tmplNode.Mark()), "Entity.template"},
                                         errors, true);
        }
        if (tmpl && tmpl->root) {
            // The height counts the levels below the template's root. At depth 30 a template of
            // height 1 reaches level 31 and fits; one of height 2 would reach 32 and is refused.
            if (depth + library_.templateHeight(*tmpl) >= kMaxNesting) {
                error(tmplNode, "Entity.template",
                      "nesting deeper than " + std::to_string(kMaxNesting) + " levels once '" + tmplNode.Scalar() +
                          "' is placed here");
                return nullptr;
            }
            // The whole hierarchy is counted before it is copied, so an oversized instance is
            // refused without being built. With 99,990 entities so far, a template of 10 just fits
            // and one of 11 does not.
            built_ += library_.templateSize(*tmpl);
            if (built_ > kMaxEntities) {
                tooMany_ = true;
                error(node, "Entity", "at most " + std::to_string(kMaxEntities) + " entities in one file");
                return nullptr;
            }
            e = &instantiate(*tmpl, parent);
            overridable = true;
        } else {
            // Stands in for the instance so that paths through it still resolve and do not add to the errors.
            std::string name = tmplNode.IsScalar() ? tmplNode.Scalar() : "Entity";
            name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
            e = &makeEntity(name, parent);
            standIns_.insert(e);
        }
    } else {
        e = &makeEntity("Entity", parent);
    }
    // Must precede applyEntityKeys only in that children and components are added there; the mark
    // serves later messages about components that have no mark of their own.
    entityMarks_[e] = node.Mark();
    applyEntityKeys(*e, node, instance ? EntityKind::Instance : EntityKind::Written, depth);

    if (instance) {
        // Overrides run after the instance's own keys, so their paths can also reach children that
        // the same node added under "children", and see names it has changed.
        const YAML::Node overrides = node["overrides"];
        if (overrides.IsDefined() && !overrides.IsNull()) {
            if (!overrides.IsMap()) {
                error(overrides, "Entity.overrides",
                      "a map from child path to the child's changes, got " + quoted(overrides));
            } else if (overridable) {
                checkMap(overrides, "Entity.overrides", {}, false);
                for (const auto& kv : overrides) {
                    const YAML::Node& key = kv.first;
                    const YAML::Node& changes = kv.second;
                    if (!key.IsScalar()) continue;
                    const std::string& path = key.Scalar();
                    // An empty path is refused as well: changes to the instance's root are written
                    // beside "template", not under "overrides".
                    Entity* child = path.empty() ? nullptr : e->findPath(path);
                    if (!child) {
                        error(key, "Entity.overrides",
                              "no child at path '" + path + "' in '" + tmplNode.Scalar() + "'");
                        continue;
                    }
                    // Counts the steps from the child up to the instance, so children added by the
                    // override obey the nesting limit. With the instance at depth 2, "Arm/Hand"
                    // lies at depth 4, and a child added to it is built at 5.
                    int childDepth = depth;
                    for (const Entity* p = child; p && p != e; p = p->parentPtr()) ++childDepth;
                    if (!changes.IsMap()) {
                        error(changes, "Entity.overrides", "a map of the child's changes, got " + quoted(changes));
                        continue;
                    }
                    checkMap(changes, "Entity", kOverrideKeys);
                    // emplace keeps a mark that is already there, so a child written in this file
                    // still points to the place where it was first written.
                    entityMarks_.emplace(child, changes.Mark());
                    applyEntityKeys(*child, changes, EntityKind::Override, childDepth);
                }
            }
        }
    }
    return e;
}

// Applies the keys that are present and leaves the rest alone, which is what lets instances and
// overrides keep the template's values. A bad value is reported and skipped, and the remaining
// keys are still read. `depth` is that of `e`; its children are built one deeper.
void Loader::applyEntityKeys(Entity& e, const YAML::Node& node, EntityKind kind, int depth) {
    if (const YAML::Node n = node["name"]; n.IsDefined()) {
        if (n.IsScalar())
            e.setName(n.Scalar());
        else
            error(n, "Entity.name", "a name, got " + quoted(n));
    }
    if (const YAML::Node n = node["tag"]; n.IsDefined()) {
        if (n.IsScalar())
            e.setTag(n.Scalar());
        else
            error(n, "Entity.tag", "a tag name, got " + quoted(n));
    }
    if (const YAML::Node n = node["layer"]; n.IsDefined()) {
        std::int64_t v;
        if (parseInt(n, v) && v >= 0 && v <= 31)
            e.setLayer(static_cast<int>(v));
        else
            error(n, "Entity.layer", "a whole number from 0 to 31, got " + quoted(n));
    }
    std::vector<float> xyz;
    if (const YAML::Node n = node["position"]; n.IsDefined()) {
        if (parseNumbers(n, 3, 3, xyz))
            e.setLocalPosition({xyz[0], xyz[1], xyz[2]});
        else
            error(n, "Entity.position", "a vector [x, y, z], got " + quoted(n));
    }
    if (const YAML::Node n = node["rotation"]; n.IsDefined()) {
        if (parseNumbers(n, 3, 3, xyz))
            e.setLocalRotation(eulerDegrees(xyz[0], xyz[1], xyz[2]));
        else
            error(n, "Entity.rotation", "Euler angles in degrees [x, y, z], got " + quoted(n));
    }
    if (const YAML::Node n = node["scale"]; n.IsDefined()) {
        double s;
        bool read = parseNumbers(n, 3, 3, xyz);
        // A single number scales all axes alike: 2 becomes [2, 2, 2]. `s` is read only after
        // parseDouble has succeeded.
        if (!read && parseDouble(n, s) && std::fabs(s) <= 3.4e38) {
            xyz.assign(3, static_cast<float>(s));
            read = true;
        }
        if (!read) {
            error(n, "Entity.scale", "a vector [x, y, z] or one number, got " + quoted(n));
        } else if (xyz[0] == 0 || xyz[1] == 0 || xyz[2] == 0) {
            // A zero axis flattens the entity: nothing to see or touch, and no direction to look along.
            const std::string got =
                n.IsSequence() ? "[" + numberText(xyz[0]) + ", " + numberText(xyz[1]) + ", " + numberText(xyz[2]) + "]"
                               : quoted(n);
            error(n, "Entity.scale", "a scale without a zero axis, got " + got);
        } else {
            e.setLocalScale({xyz[0], xyz[1], xyz[2]});
        }
    }
    if (const YAML::Node n = node["components"]; n.IsDefined() && !n.IsNull()) applyComponents(e, n, kind);
    if (const YAML::Node n = node["children"]; n.IsDefined() && !n.IsNull()) {
        if (!n.IsSequence())
            error(n, "Entity.children", "a list of entities, got " + quoted(n));
        else
            for (const YAML::Node& child : n) buildEntity(child, &e, depth + 1);
    }
    // Last, so the children above were built under the entity's authored activity.
    if (const YAML::Node n = node["active"]; n.IsDefined()) {
        bool v;
        if (parseBool(n, v))
            e.setActive(v);
        else
            error(n, "Entity.active", "true or false, got " + quoted(n));
    }
}

// Each key names a registered component type, and its value holds the fields to set, or nothing
// for defaults. Problems are reported per component or field, and the loop goes on with the next.
void Loader::applyComponents(Entity& e, const YAML::Node& node, EntityKind kind) {
    if (!node.IsMap()) {
        error(node, "Entity.components", "a map from component name to its fields, got " + quoted(node));
        return;
    }
    checkMap(node, "Entity.components", {}, false);
    for (const auto& kv : node) {
        const YAML::Node& key = kv.first;
        if (!key.IsScalar()) continue;
        const std::string& name = key.Scalar();
        const TypeInfo* type = registry().find(name);
        if (!type) {
            std::string hint = closestName(name, registry().names());
            error(key, name, hint.empty() ? "unknown component" : "unknown component; did you mean '" + hint + "'?");
            continue;
        }
        const YAML::Node& fields = kv.second;
        if (!fields.IsNull() && !fields.IsMap()) {
            error(fields, name, "a map of field values, got " + quoted(fields));
            continue;
        }
        Component* c = nullptr;
        // Instances and overrides change the first component of the same type if the template
        // brought one, and add a new one otherwise. A written entity has nothing to inherit, so
        // each key adds a component.
        if (kind != EntityKind::Written)
            for (auto& existing : e.components())
                if (existing->type() == type->type) {
                    c = existing.get();
                    break;
                }
        if (!c) c = &e.addComponent(type->create());
        // Having a mark is also how runComponentChecks recognises the components this file wrote
        // or changed, so this must happen even when no fields follow.
        componentMarks_.emplace(c, key.Mark());
        if (fields.IsNull()) continue;
        std::vector<std::string> fieldNames;
        for (auto& f : type->fields) fieldNames.push_back(f.name);
        checkMap(fields, name, {}, false);
        for (const auto& fv : fields) {
            const YAML::Node& fieldKey = fv.first;
            if (!fieldKey.IsScalar()) continue;
            const FieldInfo* info = type->field(fieldKey.Scalar());
            if (!info) {
                std::string hint = closestName(fieldKey.Scalar(), fieldNames);
                error(fieldKey, name + "." + fieldKey.Scalar(),
                      hint.empty() ? (fieldNames.empty() ? "unknown field; " + name + " has no authored fields"
                                                         : "unknown field; " + name + " has " + joined(fieldNames))
                                   : "unknown field; did you mean '" + hint + "'?");
                continue;
            }
            applyField(*c, *type, *info, fv.second);
        }
    }
}

// 3. Field values.

void Loader::applyField(Component& c, const TypeInfo& type, const FieldInfo& field, const YAML::Node& value) {
    // Comparing the size of the list catches failures from any source, including the library,
    // which appends to it directly. The recorded pair keeps checkRequired and reportIssues from
    // complaining again about the same value.
    const std::size_t before = errors.size();
    applyFieldValue(c, type, field, value);
    if (errors.size() != before) failedFields_.emplace(&c, &field);
}

void Loader::applyFieldValue(Component& c, const TypeInfo& type, const FieldInfo& field, const YAML::Node& value) {
    const std::string subject = type.name + "." + field.name;
    // A path may name an entity that comes later in the file, so references are only collected
    // here and set by resolvePending.
    const bool deferred = field.kind == FieldKind::EntityRef || field.kind == FieldKind::ComponentRef;
    if (deferred) {
        // Keeps the addresses of the component and of its field description, so both must stay in
        // place until resolvePending has run.
        PendingRef p{&c, &field, subject, value.Mark(), {}};
        auto add = [&](const YAML::Node& v) {
            if (v.IsNull())
                p.paths.emplace_back(std::nullopt, v.Mark());
            else if (v.IsScalar())
                p.paths.emplace_back(v.Scalar(), v.Mark());
            else {
                error(v, subject, kindText(field) + ", got " + quoted(v));
                return false;
            }
            return true;
        };
        if (field.list) {
            if (value.IsNull()) {
                // Queued without paths, so resolvePending sets an empty list and drops the
                // elements a template gave it.
                pending_.push_back(std::move(p));
                return;
            }
            if (!value.IsSequence()) {
                error(value, subject, "a list of entity paths, got " + quoted(value));
                return;
            }
            for (const YAML::Node& v : value)
                if (!add(v)) return;
        } else if (!add(value)) {
            return;
        }
        pending_.push_back(std::move(p));
        return;
    }
    if (field.list) {
        std::vector<FieldValue> values;
        if (!value.IsNull()) {
            if (!value.IsSequence()) {
                error(value, subject, "a list, each " + kindText(field) + ", got " + quoted(value));
                return;
            }
            // Goes through all elements so that each bad one is reported, but sets the list only
            // when all of them were read.
            bool ok = true;
            for (const YAML::Node& v : value) {
                auto parsed = parseValue(field, v, subject);
                if (parsed)
                    values.push_back(std::move(*parsed));
                else
                    ok = false;
            }
            if (!ok) return;
        }
        // The setter can still refuse values that were read correctly; that is reported with the
        // same wording as a value of the wrong kind.
        if (!field.setList(c, values)) error(value, subject, kindText(field) + ", got " + quoted(value));
        return;
    }
    auto parsed = parseValue(field, value, subject);
    if (parsed && !field.set(c, *parsed)) error(value, subject, kindText(field) + ", got " + quoted(value));
}

// Turns one scalar or short list into a value of the field's kind. An empty result means the
// failure has been reported already, so callers must not add a second error.
std::optional<FieldValue> Loader::parseValue(const FieldInfo& f, const YAML::Node& v, const std::string& subject) {
    auto fail = [&]() -> std::optional<FieldValue> {
        error(v, subject, kindText(f) + ", got " + quoted(v));
        return std::nullopt;
    };
    switch (f.kind) {
        case FieldKind::Bool: {
            bool b;
            if (!parseBool(v, b)) return fail();
            return FieldValue{b};
        }
        case FieldKind::Int: {
            std::int64_t i;
            // The limits of int32 are tested on the 64-bit number before narrowing, so 3000000000
            // is refused and does not wrap round.
            if (!parseInt(v, i) || i < INT32_MIN || i > INT32_MAX || !inRange(f.options, static_cast<double>(i)))
                return fail();
            return FieldValue{static_cast<std::int32_t>(i)};
        }
        case FieldKind::Float: {
            double d;
            // The field's range is tested on the double, before rounding to float.
            if (!parseDouble(v, d) || std::fabs(d) > 3.4e38 || !inRange(f.options, d)) return fail();
            return FieldValue{static_cast<float>(d)};
        }
        case FieldKind::Vec3: {
            std::vector<float> n;
            if (!parseNumbers(v, 3, 3, n)) return fail();
            return FieldValue{Vec3(n[0], n[1], n[2])};
        }
        case FieldKind::Color: {
            std::vector<float> n;
            if (!parseNumbers(v, 3, 4, n)) return fail();
            // Without a fourth number the colour is opaque: [1, 0, 0] gives an alpha of 1.
            return FieldValue{Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f)};
        }
        case FieldKind::String:
            // A key with nothing after it means an empty string, not an error.
            if (v.IsNull()) return FieldValue{std::string()};
            if (!v.IsScalar()) return fail();
            return FieldValue{v.Scalar()};
        case FieldKind::Enum:
            if (v.IsScalar())
                for (auto& [name, code] : f.enumValues)
                    if (name == v.Scalar()) return FieldValue{static_cast<std::int32_t>(code)};
            return fail();
        case FieldKind::Asset:
            return parseAsset(f, v, subject);
        case FieldKind::EntityRef:
        case FieldKind::ComponentRef:
            break;  // resolved later
    }
    // The reference kinds come here too, but applyFieldValue queues them before calling this
    // function.
    return fail();
}

std::optional<FieldValue> Loader::parseAsset(const FieldInfo& f, const YAML::Node& v, const std::string& subject) {
    // A null value is a valid result holding no asset, unlike the empty optional that reports
    // failure. It clears an asset set by a template.
    if (v.IsNull()) return FieldValue{std::shared_ptr<Asset>()};
    if (!v.IsScalar()) {
        error(v, subject, kindText(f) + ", got " + quoted(v));
        return std::nullopt;
    }
    Site site{file_, sourceMark(v.Mark()), subject};
    std::shared_ptr<Asset> asset;
    if (f.targetName == Template::kAssetKind) {
        // The field only holds the template, so a template may name itself here, which an instance
        // may not.
        TemplateRef tmpl = library_.loadTemplate(v.Scalar(), site, errors, false);
        // A template still being built (one that names itself) has no root yet; it is checked where it is used.
        if (tmpl && tmpl->root && f.options.rootHas && !f.options.rootHas(*tmpl->root)) {
            error(v, subject,
                  "a template whose root carries a " + detail::readableTypeName(*f.options.rootType) + "; '" +
                      tmpl->path + "' has none on its root '" + tmpl->root->name() + "'");
            return std::nullopt;
        }
        asset = tmpl;
    } else {
        asset = library_.loadAsset(f.targetName, v.Scalar(), site, errors);
    }
    // No message here: the library has put the reason in `errors`, at the site passed to it.
    if (!asset) return std::nullopt;
    return FieldValue{asset};
}

// 4. References.

Entity* Loader::findEntity(const std::string& path) const {
    // In a scene, paths start from the scene; in a template, they start below its root, and "."
    // names the root itself. Returns null for an empty path or when the template has no root.
    if (path.empty()) return nullptr;
    if (mode_ == Mode::Scene) return scene_->findPath(path);
    if (!root_) return nullptr;
    return path == "." ? root_.get() : root_->findPath(path);
}

bool Loader::inStandIn(const std::string& path) const {
    // The longest prefix of the path that names an entity: a stand-in there means the rest was never built.
    for (std::string prefix = path;;) {
        if (const Entity* e = findEntity(prefix)) {
            for (; e; e = e->parentPtr())
                if (standIns_.count(e)) return true;
            return false;
        }
        const std::size_t slash = prefix.rfind('/');
        if (slash == std::string::npos || slash == 0) return false;
        // Each round drops the last part, so the loop ends at a name without a slash or at a
        // leading slash.
        prefix.resize(slash);
    }
}

// Sets the collected references once the entities exist. They are handled in the order they were
// read, so when a template instance's field is given twice, the later one wins.
void Loader::resolvePending() {
    for (PendingRef& p : pending_) {
        std::vector<FieldValue> values;
        bool ok = true;
        for (auto& [path, mark] : p.paths) {
            Entity* target = nullptr;
            if (path) {
                target = findEntity(*path);
                if (!target) {
                    // Into a template that failed: its own error says it all.
                    if (!inStandIn(*path)) error(mark, p.subject, "no entity at path '" + *path + "'");
                    ok = false;
                    continue;
                }
            }
            // List elements are first tried one at a time, as lists of one, so that an entity
            // without the required component is reported at its own place in the file. If the
            // second of three paths is wrong, the error points to that one.
            bool fits = p.field->list ? p.field->setList(*p.component, {FieldValue{target}})
                                      : p.field->set(*p.component, FieldValue{target});
            if (!fits) {
                if (!path || !inStandIn(*path))
                    error(mark, p.subject,
                          "entity '" + path.value_or("") + "' has no " + p.field->targetName + " component");
                ok = false;
            }
            values.emplace_back(target);
        }
        // Replaces the last single-element trial with the full list. For a null list this is the
        // only call, and it passes no values.
        if (ok && p.field->list) p.field->setList(*p.component, values);
        if (!ok) failedFields_.emplace(p.component, p.field);
    }
    pending_.clear();
}

// Finds the best place to blame for a component: its own key, else the nearest marked entity above
// it. A component that came unchanged with a template thus points to the instance in this file.
YAML::Mark Loader::markOf(const Component& c) const {
    if (auto it = componentMarks_.find(&c); it != componentMarks_.end()) return it->second;
    for (const Entity* e = &c.entity(); e; e = e->parentPtr())
        if (auto m = entityMarks_.find(e); m != entityMarks_.end()) return m->second;
    return YAML::Mark::null_mark();
}

void Loader::reportIssues(const std::vector<SceneIssue>& issues) {
    std::set<const Component*> failed;
    // Works by component, not by field: one failed field silences all issues about that component
    // and those based on it.
    for (const auto& [component, field] : failedFields_) failed.insert(component);
    for (const SceneIssue& issue : issues) {
        Component* c = issue.component.get();
        // A value already reported (NumberOfLines: 3.5) says nothing more through the rules that read it.
        if ((c && failed.count(c)) || (issue.basedOn && failed.count(issue.basedOn.get()))) continue;
        std::string subject = c ? c->typeName() : std::string("Scene");
        if (!issue.field.empty()) subject += "." + issue.field;
        YAML::Mark at = YAML::Mark::null_mark();
        // A scene-wide issue has no place of its own, except for the main camera, whose value was
        // marked when it was read.
        if (c)
            at = markOf(*c);
        else if (issue.field == "mainCamera")
            at = mainCameraMark_;
        error(at, subject, issue.message);
    }
}

void Loader::runSceneChecks() {
    std::vector<SceneIssue> issues;
    for (const auto& [name, check] : registry().sceneChecks()) check(*scene_, issues);
    reportIssues(issues);
}

// Looks only at components written or changed in this file. Those that an instance brought along
// unchanged were checked when their template was built.
void Loader::runComponentChecks() {
    const auto& checks = registry().componentChecks();
    if (checks.empty()) return;
    std::vector<Component*> written;
    if (mode_ == Mode::Scene) {
        for (Component* c : scene_->components())
            if (c && componentMarks_.count(c)) written.push_back(c);
    } else if (root_) {
        std::vector<Entity*> stack{root_.get()};
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            for (auto& c : e->components())
                if (componentMarks_.count(c.get())) written.push_back(c.get());
            // Children are pushed in reverse because the stack returns the last one first; with
            // children A and B, A and all below it are visited before B.
            for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(it->get());
        }
    }
    std::vector<SceneIssue> issues;
    // The checks run over all components before anything is reported.
    for (Component* c : written)
        for (const auto& [name, check] : checks) check(*c, issues);
    reportIssues(issues);
}

// Needs a scene, and covers the components of template instances too. Templates skip this check,
// so a template can leave a required reference open for the scene that uses it to fill in.
void Loader::checkRequired() {
    for (Component* c : scene_->components()) {
        if (!c) continue;
        const TypeInfo* type = registry().find(c->type());
        if (!type) continue;
        for (const FieldInfo& f : type->fields) {
            // failedFields_ is matched by the address of the field description, so this must find
            // the same registry entries that applyComponents used.
            if (!f.isReference() || f.options.optional || f.isSet(*c) || failedFields_.count({c, &f})) continue;
            error(markOf(*c), type->name + "." + f.name,
                  std::string(f.list ? "every element of this required list must be set" : "a required reference") +
                      " (" + kindText(f) + ") on '" + c->entity().name() + "', not set");
        }
    }
}

// Documents.

bool Loader::buildScene(const YAML::Node& doc, Scene& scene) {
    // Set first, because makeEntity, findEntity and the checks all work on it.
    scene_ = &scene;
    // Returns false without adding an error of its own.
    if (!doc.IsDefined()) return false;
    if (doc.IsNull()) {
        error(doc, "Scene", "a scene (a map with entities), got an empty file");
        return false;
    }
    if (!doc.IsMap()) {
        error(doc, "Scene", "a scene (a map with mainCamera, gravity and entities), got " + quoted(doc));
        return false;
    }
    checkMap(doc, "Scene", kSceneKeys);
    if (const YAML::Node g = doc["gravity"]; g.IsDefined()) {
        std::vector<float> xyz;
        if (parseNumbers(g, 3, 3, xyz))
            scene.gravity = {xyz[0], xyz[1], xyz[2]};
        else
            error(g, "Scene.gravity", "a vector [x, y, z] in metres per second squared, got " + quoted(g));
    }
    if (const YAML::Node list = doc["entities"]; list.IsDefined() && !list.IsNull()) {
        if (!list.IsSequence())
            error(list, "Scene.entities", "a list of entities, got " + quoted(list));
        else
            for (const YAML::Node& n : list) buildEntity(n, nullptr, 0);
    }
    // Has to follow the whole entity list, so that references can point forwards, and precede
    // checkRequired, which would otherwise find them unset.
    resolvePending();
    // The mark is kept even for a null value, so a later issue about the main camera can point to
    // it.
    if (const YAML::Node cam = doc["mainCamera"]; cam.IsDefined()) mainCameraMark_ = cam.Mark();
    if (const YAML::Node cam = doc["mainCamera"]; cam.IsDefined() && !cam.IsNull()) {
        Entity* e = cam.IsScalar() ? scene.findPath(cam.Scalar()) : nullptr;
        if (e)
            scene.setMainCamera(Ref<Entity>(*e));
        else if (cam.IsScalar())
            error(cam, "Scene.mainCamera", "no entity at path '" + cam.Scalar() + "'");
        else
            error(cam, "Scene.mainCamera", "an entity path, got " + quoted(cam));
    }
    checkRequired();
    // The rules read the scene as built, and a template that failed left holes in it: what they would find then
    // follows from the template's own error, reported already.
    if (standIns_.empty()) {
        runComponentChecks();
        runSceneChecks();
    }
    // False does not mean the scene is empty: whatever could be built before or after an error is
    // in it.
    return errors.empty();
}

std::unique_ptr<Entity> Loader::buildTemplate(const YAML::Node& doc) {
    if (!doc.IsDefined()) return nullptr;
    if (!doc.IsMap()) {
        error(doc, "Template", "one root entity (a map with name, components, children), got " + quoted(doc));
        return nullptr;
    }
    // The result is not needed, since the root ends up in root_ whether it was written or copied
    // from another template.
    buildEntity(doc, nullptr, 0);
    resolvePending();
    // Skipped when a nested template failed, since the checks would then judge an incomplete
    // hierarchy.
    if (standIns_.empty()) runComponentChecks();
    // A template is all or nothing: a single error gives null, and the partly built root stays
    // with the loader.
    if (!errors.empty()) return nullptr;
    return std::move(root_);
}

}  // namespace host::content
