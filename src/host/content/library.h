// Library: the content of one content folder, loaded on demand and cached: templates, assets of the registered
// kinds, materials.yaml, physics.yaml and the build list. Every problem becomes a LoadError.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/content/load_error.h"
#include "host/core/fields.h"
#include "host/core/world.h"

namespace host::content {

/// Entity nesting allowed in one hierarchy, counting the levels that template instances bring in.
inline constexpr int kMaxNesting = 32;
/// YAML nesting (maps and lists inside each other) the parser follows; deeper files are refused.
inline constexpr int kMaxYamlNesting = 499;
/// The largest YAML file read (a scene, a template, a material or sound file); past it, a load error.
inline constexpr std::size_t kMaxYamlFileBytes = 16u << 20;
/// Templates that include templates, counted along one chain.
inline constexpr int kMaxTemplateChain = 16;
/// Entities one file may build, template instances included (YAML aliases can repeat a subtree exponentially).
inline constexpr std::size_t kMaxEntities = 100000;
/// Errors one file reports before the loader stops reading it.
inline constexpr std::size_t kMaxErrors = 200;

/// Where a reference to other content was written, for the error that names it.
struct Site {
    std::string file;     ///< Display name of the file.
    SourceMark mark;      ///< The node that holds the reference.
    std::string subject;  ///< "Component.Field" or "Entity.template".
};

class Library {
public:
    /// Reads content from `contentDir` (nothing is read until asked).
    explicit Library(std::filesystem::path contentDir);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::filesystem::path& contentDir() const { return dir_; }

    /// A file as messages name it, a path a shell can open: relative to the current folder when it lies inside
    /// it ("content/scenes/level-1.yaml" from the repository), else as given.
    std::string displayName(const std::filesystem::path& file) const;
    /// `file` relative to the current folder when it lies inside it, else as given.
    static std::string shownPath(const std::filesystem::path& file);
    /// The file that content path `path` ("templates/cell") names: `<contentDir>/templates/cell.yaml`.
    std::filesystem::path fileFor(std::string_view path) const;
    /// Empty when `path` is a relative content path that stays inside the folder; otherwise what is wrong.
    static std::string checkPath(std::string_view path);

    /// The template at `path`, built once and cached; null when it does not load (its errors and a cycle or
    /// nesting error at `site` go to `errors`). `include` is true for an instance (which copies the template
    /// now, so a template that includes itself is refused) and false for a field that only holds it.
    TemplateRef loadTemplate(const std::string& path, const Site& site, Errors& errors, bool include);
    /// Levels of nesting below a loaded template's root (0 for a lone entity).
    int templateHeight(const Template& tmpl) const;
    /// Entities in a loaded template's hierarchy.
    std::size_t templateSize(const Template& tmpl) const;
    /// An asset of a registered kind ("material", "mesh", "animation"), made once per path and cached.
    std::shared_ptr<Asset> loadAsset(const std::string& kind, const std::string& path, const Site& site,
                                     Errors& errors);

    /// Reads physics.yaml into `out`; an absent file leaves the defaults. False on errors.
    bool loadPhysics(PhysicsConfig& out, Errors& errors);
    /// Reads build.yaml: the scenes as content paths ("scenes/level-1") in build order. False on errors.
    bool loadBuildList(std::vector<std::string>& scenes, Errors& errors);
    /// Every template file of the folder as a content path ("templates/cell"), sorted.
    std::vector<std::string> templatePaths() const;

    struct ParsedFile;  // a parsed scene file (defined in yaml_source.h: yaml-cpp stays out of this header)
    /// The scene file `file` read and parsed once and kept until another scene file is asked for, so that a
    /// restart parses nothing again (the next level finds the templates and assets cached). A file that does not
    /// parse is kept too, with its errors.
    const ParsedFile& sceneFile(const std::filesystem::path& file, const std::string& display);
    /// Reads and parses, ahead of a build, the scene file `file` (as sceneFile does) and every YAML file of the
    /// folder its values name, and those that these name (templates, animations, definition files such as
    /// materials.yaml). The build that follows parses none of them again and reports their errors where it uses
    /// them, as it would have. Touches this library only, so it may run on another thread while nothing else
    /// uses the library; what the next build did not use goes with `dropParsedAhead`.
    void parseAhead(const std::filesystem::path& file, const std::string& display);
    void dropParsedAhead();

private:
    struct TemplateEntry {
        TemplateRef tmpl;
        Errors errors;
        bool loading = false;
        bool failed = false;
        int height = 0;
    };
    struct AssetEntry {
        std::shared_ptr<Asset> asset;
        std::string error;  // what the factory said, reported at each site that names the asset
        Errors fileErrors;  // problems in the file that defines it
    };
    void buildTemplate(const std::string& path, TemplateEntry& entry);
    struct DefinitionFile;  // a parsed materials.yaml (yaml-cpp stays out of this header)
    const DefinitionFile& definitionFile(const std::string& name);
    /// Reads and parses `file`, or takes what parseAhead made of it; its errors are appended to `errors`.
    ParsedFile parse(const std::filesystem::path& file, const std::string& display, Errors& errors);

    std::filesystem::path dir_;
    std::unordered_map<std::string, std::unique_ptr<TemplateEntry>> templates_;
    std::unordered_map<const Template*, std::pair<int, std::size_t>> shapes_;  // height and entity count
    std::vector<std::string> loadingChain_;
    std::unordered_map<std::string, AssetEntry> assets_;
    std::unordered_map<std::string, std::unique_ptr<DefinitionFile>> definitionFiles_;  // "materials" -> its file
    std::unordered_map<std::string, std::unique_ptr<ParsedFile>> sceneFiles_;           // by file path
    std::unordered_map<std::string, std::unique_ptr<ParsedFile>> parsedAhead_;          // by file path, until used
};

}  // namespace host::content
