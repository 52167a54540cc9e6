// Loader: builds one scene or template file into entities from the registry's field declarations, resolves
// its paths once every entity exists and gathers every error in one pass. Used through content.h.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/content/library.h"
#include "host/content/load_error.h"
#include "host/content/yaml_source.h"
#include "host/core/scene.h"

namespace host::content {

class Loader {
public:
    enum class Mode { Scene, Template };
    /// `file` is the display name used in messages.
    Loader(Library& library, std::string file, Mode mode);

    /// Builds a scene document into `scene` (empty, not started) and checks it; false on any error.
    bool buildScene(const YAML::Node& doc, Scene& scene);
    /// Builds a template document into a detached hierarchy; null on any error.
    std::unique_ptr<Entity> buildTemplate(const YAML::Node& doc);

    /// Every error found, in file order.
    Errors errors;

private:
    enum class EntityKind { Written, Instance, Override };
    struct PendingRef {
        Component* component;
        const FieldInfo* field;
        std::string subject;
        YAML::Mark mark;
        std::vector<std::pair<std::optional<std::string>, YAML::Mark>> paths;  // nullopt: written as null
    };

    void error(const YAML::Node& at, std::string subject, std::string message);
    void error(const YAML::Mark& at, std::string subject, std::string message);
    /// Where a component was written (its key, else its nearest written entity).
    YAML::Mark markOf(const Component& c) const;
    /// Runs the registry's scene-wide checks (a board's shape) and reports what they find.
    void runSceneChecks();
    /// Runs the registry's component checks on every component this file wrote, in hierarchy order.
    void runComponentChecks();
    /// Reports the issues of the checks, less those that follow from a value already in error.
    void reportIssues(const std::vector<SceneIssue>& issues);
    /// True when `node` is a map without duplicate keys; reports unknown keys against `known`.
    bool checkMap(const YAML::Node& node, const std::string& subject, const std::vector<std::string>& known,
                  bool reportUnknown = true);

    Entity* buildEntity(const YAML::Node& node, Entity* parent, int depth);
    void applyEntityKeys(Entity& e, const YAML::Node& node, EntityKind kind, int depth);
    void applyComponents(Entity& e, const YAML::Node& node, EntityKind kind);
    void applyField(Component& c, const TypeInfo& type, const FieldInfo& field, const YAML::Node& value);
    void applyFieldValue(Component& c, const TypeInfo& type, const FieldInfo& field, const YAML::Node& value);
    std::optional<FieldValue> parseValue(const FieldInfo& field, const YAML::Node& value, const std::string& subject);
    std::optional<FieldValue> parseAsset(const FieldInfo& field, const YAML::Node& value, const std::string& subject);
    void resolvePending();
    Entity* findEntity(const std::string& path) const;
    void checkRequired();

    Entity& makeEntity(std::string name, Entity* parent);
    Entity& instantiate(const Template& tmpl, Entity* parent);

    Library& library_;
    std::string file_;
    Mode mode_;
    Scene* scene_ = nullptr;
    std::unique_ptr<Entity> root_;  // template mode
    std::size_t built_ = 0;         // entities built so far, instances included
    /// Whether the entity at `path` is, or would be, inside a stand-in.
    bool inStandIn(const std::string& path) const;
    bool tooMany_ = false;              // stop building entities: a limit was reached
    std::set<const Entity*> standIns_;  // empty entities in place of template instances that failed to load
    bool gaveUp_ = false;               // the error limit was reached and said
    std::vector<PendingRef> pending_;
    std::unordered_map<const Component*, YAML::Mark> componentMarks_;
    std::unordered_map<const Entity*, YAML::Mark> entityMarks_;
    std::set<std::pair<const Component*, const FieldInfo*>> failedFields_;  // reported once, not again as unset
    YAML::Mark mainCameraMark_ = YAML::Mark::null_mark();
};

}  // namespace host::content
