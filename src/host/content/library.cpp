// Library: cached content of one content folder; see library.h.
#include "host/content/library.h"

#include <yaml-cpp/depthguard.h>

#include <algorithm>
#include <new>
#include <sstream>
#include <unordered_set>

#include "host/content/asset_kinds.h"
#include "host/content/loader.h"
#include "host/content/yaml_source.h"
#include "host/core/file_read.h"

namespace host::content {

namespace fs = std::filesystem;

namespace {

/// Map keys of a small settings file: duplicates and unknown keys are errors.
void checkKeys(const YAML::Node& node, const std::string& file, const std::string& subject,
               const std::vector<std::string>& known, Errors& errors, bool reportUnknown = true) {
    // Iterating a yaml-cpp map yields repeated keys as separate pairs, whereas a lookup by name
    // gives a single value. Walking the pairs is what makes duplicates visible.
    std::unordered_set<std::string> seen;
    for (const auto& kv : node) {
        const YAML::Node& key = kv.first;
        if (!key.IsScalar()) {
            errors.push_back(errorAt(file, key.Mark(), subject, "keys are names"));
            continue;
        }
        // The first occurrence is accepted and each later one reported. The else means an unknown
        // key given twice gets one "unknown" and one "duplicate" message.
        if (!seen.insert(key.Scalar()).second)
            errors.push_back(
                errorAt(file, key.Mark(), subject + "." + key.Scalar(), "duplicate key (already given above)"));
        else if (reportUnknown && std::find(known.begin(), known.end(), key.Scalar()) == known.end()) {
            std::string hint = closestName(key.Scalar(), known);
            errors.push_back(errorAt(file, key.Mark(), subject + "." + key.Scalar(),
                                     hint.empty() ? "unknown key" : "unknown key; did you mean '" + hint + "'?"));
        }
    }
}

// Accepts plain digits from 0 to 31, the bits of a 32-bit layer mask. On false, out may still have
// been written (45 is stored, then refused), so use it only after true.
bool layerNumber(const YAML::Node& n, int& out) {
    if (!n.IsScalar()) return false;
    const std::string& s = n.Scalar();
    // At most two digits keeps std::stoi from overflowing, and the digit test refuses signs and
    // spaces that stoi would accept, such as "+5".
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoi(s);
    return out <= 31;
}

// Turns "templates/cell.yaml" into "templates/cell" and leaves other paths alone. A bare ".yaml"
// is kept, since nothing would remain of it.
std::string withoutExtension(std::string_view path) {
    std::string p(path);
    if (p.size() > 5 && p.ends_with(".yaml")) p.resize(p.size() - 5);
    return p;
}

/// A key written without its colon (`name A`) makes the parser complain at the next line's colon ("illegal map
/// value"); this finds the line before it that holds no colon, so the message points where the mistake is.
struct MissingColon {
    // Counted from 0, like yaml-cpp marks. A line of -1 means no such line was found, and the
    // caller falls back to the parser's own message.
    int line = -1, column = -1;
    std::string message;
    // Lets the result be passed to errorAt in place of a parser mark.
    operator SourceMark() const { return {line, column}; }
};

MissingColon missingColon(const std::string& text, const YAML::Exception& e) {
    // "illegal map value" comes at the next key's colon; "end of map not found" at the bare key itself.
    int from = -1;
    if (e.msg == YAML::ErrorMsg::MAP_VALUE) from = e.mark.line - 1;
    if (e.msg == YAML::ErrorMsg::END_OF_MAP) from = e.mark.line;
    if (from < 0) return {};
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // The mark may lie past the last line, so the start is clamped to the text. The search then
    // goes upward to the nearest line with content.
    for (int i = std::min<int>(from, static_cast<int>(lines.size()) - 1); i >= 0; --i) {
        std::string l = lines[static_cast<std::size_t>(i)];
        // The comment is cut first, because a colon inside it would make the line look complete.
        if (auto hash = l.find('#'); hash != std::string::npos) l.resize(hash);
        std::size_t first = l.find_first_not_of(" \t-");
        if (first == std::string::npos) continue;  // blank, a comment or a bare list dash
        std::string key = l.substr(first);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '\r')) key.pop_back();
        // Only the nearest line with content is judged. If it has a colon, or brackets or quotes
        // that make a guess unreliable, no result is given instead of searching further up.
        if (key.find(':') != std::string::npos || key.find_first_of("{}[]\"'") != std::string::npos) return {};
        if (key.size() > 40) key = key.substr(0, 40) + "...";
        return {i, static_cast<int>(first), "a ':' after the key (key: value), got '" + key + "'"};
    }
    return {};
}

}  // namespace

// A trailing slash survives normalising as an empty last component. Dropping it makes "content/"
// and "content" the same folder for every path built from dir_.
Library::Library(fs::path contentDir) : dir_(contentDir.lexically_normal()) {
    if (dir_.filename().empty()) dir_ = dir_.parent_path();
}

Library::~Library() = default;

// Files inside the content folder are shown below dir_ however they were reached. Both sides are
// made absolute first, since a relative and an absolute path cannot be compared.
std::string Library::displayName(const fs::path& file) const {
    std::error_code ec;
    fs::path absFile = fs::absolute(file, ec).lexically_normal();
    fs::path absDir = fs::absolute(dir_, ec).lexically_normal();
    fs::path rel = absFile.lexically_relative(absDir);
    if (ec || rel.empty() || *rel.begin() == "..") return shownPath(file);
    // The file is the content folder itself, and joining would leave a stray "." at the end.
    if (rel == ".") return shownPath(dir_);
    return shownPath(dir_ / rel);
}

std::string Library::shownPath(const fs::path& file) {
    // A path a shell opens from here: relative to the current folder when inside it, else as it is.
    if (file.is_relative()) return file.lexically_normal().generic_string();
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    // Without a current folder there is nothing to be relative to, so the path is shown as given.
    if (ec) return file.generic_string();
    // From /work/game, the file /work/game/content/build.yaml is shown as content/build.yaml. A
    // file outside gives a result starting with ".." and keeps its absolute form.
    fs::path rel = file.lexically_normal().lexically_relative(here);
    if (rel.empty() || *rel.begin() == "..") return file.lexically_normal().generic_string();
    return rel.generic_string();
}

// The extension is removed and added again, so a path works with or without ".yaml". No check is
// made here that the result stays inside the folder; callers pass the path through checkPath
// first.
fs::path Library::fileFor(std::string_view path) const { return dir_ / (withoutExtension(path) + ".yaml"); }

// Returns an empty string for a usable path, else the text of an error message. It judges the text
// alone and does not touch the disk, so the file may still be missing.
std::string Library::checkPath(std::string_view path) {
    const std::string shown = "'" + std::string(path.substr(0, 80)) + "'";
    if (path.empty()) return "a path inside the content folder, got an empty path";
    // A colon as the second character marks a Windows drive, as in "C:/x", which is absolute
    // without starting with a slash.
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return "a relative path inside the content folder, got the absolute path " + shown;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return "a path with '/' separators, got " + shown;
    // Levels below the content folder after each segment. "a/../b" goes 1, 0, 1 and passes, while
    // "a/../../b" goes 1, 0, -1 and is refused at once, even if later segments would lead back in.
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            if (--depth < 0) return "a path inside the content folder, got " + shown + ", which leaves it";
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = end + 1;
    }
    // Paths such as "." or "a/.." stay inside but name the content folder itself, not a file.
    if (depth == 0) return "a path to a file inside the content folder, got " + shown;
    return {};
}

// An undefined node means failure, with a message added to errors. Empty text is no failure: it
// gives a null node, so callers must tell IsDefined from IsNull.
YAML::Node parseYamlText(const std::string& text, const std::string& display, Errors& errors) {
    try {
        return YAML::Load(text);
    } catch (const std::bad_alloc&) {
        throw;  // no load error: the program stops with its one out-of-memory message
    } catch (const YAML::DeepRecursion& e) {
        // The parser's guard against stack overflow reports itself as "bad file"; the file is valid YAML.
        errors.push_back(errorAt(display, e.mark, "yaml",
                                 "nested deeper than the limit of " + std::to_string(kMaxYamlNesting) + " levels"));
    } catch (const YAML::Exception& e) {
        // The guess about a missing colon is tried first because it points at the faulty line,
        // while the parser's mark may be on the line after it.
        if (auto colon = missingColon(text, e); colon.line >= 0) {
            errors.push_back(errorAt(display, colon, "yaml", colon.message));
            return YAML::Node(YAML::NodeType::Undefined);
        }
        errors.push_back(errorAt(display, e.mark, "yaml", e.msg));
    } catch (const std::exception& e) {
        errors.push_back(errorAt(display, YAML::Mark::null_mark(), "yaml", e.what()));
    }
    return YAML::Node(YAML::NodeType::Undefined);
}

// The size limit is applied while reading, before the parser sees the text. Every failure gives an
// undefined node and one message without a line, since there is no text to point into.
YAML::Node parseYamlFile(const fs::path& file, const std::string& display, Errors& errors) {
    std::string text, problem;
    switch (readFileCapped(file.string(), kMaxYamlFileBytes, text, problem)) {
        case FileRead::Read:
            return parseYamlText(text, display, errors);
        case FileRead::TooLarge:
            errors.push_back(errorAt(display, YAML::Mark::null_mark(), "file",
                                     "a YAML file of at most " + byteSize(kMaxYamlFileBytes) + "; it is " + problem));
            break;
        case FileRead::NotRegular:
            errors.push_back(
                errorAt(display, YAML::Mark::null_mark(), "file", "a readable YAML file; it is " + problem));
            break;
        case FileRead::Missing:
        case FileRead::Failed:
            errors.push_back(
                errorAt(display, YAML::Mark::null_mark(), "file", "a readable YAML file; it cannot be opened"));
            break;
    }
    return YAML::Node(YAML::NodeType::Undefined);
}

// Templates.

TemplateRef Library::loadTemplate(const std::string& rawPath, const Site& site, Errors& errors, bool include) {
    // Puts the message at the place that asked for the template, not in the template file.
    auto fail = [&](std::string message) {
        errors.push_back(errorAt(site.file, site.mark, site.subject, std::move(message)));
        return TemplateRef();
    };
    if (std::string why = checkPath(rawPath); !why.empty()) return fail(why);
    // One spelling per template: "templates/./cell.yaml" and "templates/cell" share a cache entry.
    // Otherwise the check for a template including itself could miss a different spelling.
    const std::string path = fs::path(withoutExtension(rawPath)).lexically_normal().generic_string();
    if (auto it = templates_.find(path); it != templates_.end()) {
        TemplateEntry& entry = *it->second;
        // The entry is in the map from the start of its build, so finding it still loading means
        // the request came from within that build.
        if (entry.loading) {
            if (!include) return entry.tmpl;  // a field may hold a template that is still being built
            std::string chain;
            // Starts at the first occurrence, so only the loop is shown: with a, b, c loading and
            // b requested again, the message reads "b -> c -> b".
            auto first = std::find(loadingChain_.begin(), loadingChain_.end(), path);
            for (auto c = first; c != loadingChain_.end(); ++c) chain += *c + " -> ";
            return fail("template '" + path + "' includes itself (" + chain + path + ")");
        }
        // A finished template is not read again, but its errors are added for each use, so every
        // caller sees that its own load failed.
        errors.insert(errors.end(), entry.errors.begin(), entry.errors.end());
        return entry.failed ? TemplateRef() : entry.tmpl;
    }
    const fs::path file = fileFor(path);
    std::error_code ec;
    // Checked before an entry is made, so a missing file is not cached and each use is reported at
    // its own place.
    if (!fs::is_regular_file(file, ec)) return fail("no template file '" + displayName(file) + "'");
    if (static_cast<int>(loadingChain_.size()) >= kMaxTemplateChain)
        return fail("templates nested deeper than " + std::to_string(kMaxTemplateChain) + " levels");

    auto& slot = templates_[path];
    // The entry lives on the heap because building it may load other templates, and adding those
    // to the map must not move it.
    slot = std::make_unique<TemplateEntry>();
    TemplateEntry& entry = *slot;
    // Created before the build so that a field can already refer to this template. Its root stays
    // null until buildTemplate succeeds.
    entry.tmpl = std::make_shared<Template>();
    entry.tmpl->path = path;
    entry.loading = true;
    // The push and pop must enclose exactly the build: both the loop message and the nesting limit
    // read this chain.
    loadingChain_.push_back(path);
    buildTemplate(path, entry);
    loadingChain_.pop_back();
    entry.loading = false;
    errors.insert(errors.end(), entry.errors.begin(), entry.errors.end());
    return entry.failed ? TemplateRef() : entry.tmpl;
}

// Fills in root, height and shape only when there was no error at all. Otherwise the entry is
// marked failed, and a hierarchy built despite errors is discarded.
void Library::buildTemplate(const std::string& path, TemplateEntry& entry) {
    const fs::path file = fileFor(path);
    const std::string display = displayName(file);
    YAML::Node doc = parse(file, display, entry.errors).node;
    Loader loader(*this, display, Loader::Mode::Template);
    std::unique_ptr<Entity> root = loader.buildTemplate(doc);
    entry.errors.insert(entry.errors.end(), loader.errors.begin(), loader.errors.end());
    if (!root || !entry.errors.empty()) {
        entry.failed = true;
        return;
    }
    // Height of the hierarchy, walked without recursion.
    int height = 0;
    std::size_t size = 0;
    // Pairs an entity with its depth, the root being 0. A root with one child that has one child
    // itself ends with height 2 and size 3.
    std::vector<std::pair<const Entity*, int>> stack{{root.get(), 0}};
    while (!stack.empty()) {
        auto [e, d] = stack.back();
        stack.pop_back();
        height = std::max(height, d);
        ++size;
        for (auto& c : e->children()) stack.emplace_back(c.get(), d + 1);
    }
    entry.height = height;
    // Keyed by the template's address, which holds because the shared Template is created once and
    // kept in its cache entry.
    shapes_[entry.tmpl.get()] = {height, size};
    entry.tmpl->root = std::move(root);
}

// A template without a recorded shape, such as one still being built, counts as height 0.
int Library::templateHeight(const Template& tmpl) const {
    auto it = shapes_.find(&tmpl);
    return it == shapes_.end() ? 0 : it->second.first;
}

// The fallback is 1 here, since a template has at least its root entity.
std::size_t Library::templateSize(const Template& tmpl) const {
    auto it = shapes_.find(&tmpl);
    return it == shapes_.end() ? 1 : it->second.second;
}

// Returns paths such as "templates/cell", ready for loadTemplate. They are sorted because
// directory order differs between file systems. Without a templates folder the list is empty.
std::vector<std::string> Library::templatePaths() const {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path root = dir_ / "templates";
    if (!fs::is_directory(root, ec)) return out;
    // The error code is tested before each step, so a folder that cannot be read ends the walk
    // with the paths found so far instead of throwing.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".yaml") continue;
        out.push_back(withoutExtension(it->path().lexically_relative(dir_).generic_string()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Assets of the registered kinds.

struct Library::DefinitionFile {
    YAML::Node node;
    // Kept with the document, because loadAsset reports them for every asset looked up in this
    // file.
    Errors errors;
};

// The returned reference lasts only until another scene is asked for, as that clears the cache.
// Errors stay in the entry, and the caller has to pass them on.
const Library::ParsedFile& Library::sceneFile(const fs::path& file, const std::string& display) {
    const std::string key = file.lexically_normal().string();
    // Only the latest scene stays: a restart finds it, and a run through many levels holds one document.
    if (!sceneFiles_.contains(key)) sceneFiles_.clear();
    auto& slot = sceneFiles_[key];
    if (!slot) {
        slot = std::make_unique<ParsedFile>();
        slot->node = parseYamlFile(file, display, slot->errors);
    }
    return *slot;
}

// Takes a document that parseAhead left, or reads the file now. A document is handed out once and
// then removed, so a second call for the same file reads it from disk.
Library::ParsedFile Library::parse(const fs::path& file, const std::string& display, Errors& errors) {
    ParsedFile out;
    if (auto it = parsedAhead_.find(file.lexically_normal().string()); it != parsedAhead_.end()) {
        out = std::move(*it->second);
        parsedAhead_.erase(it);
    } else {
        out.node = parseYamlFile(file, display, out.errors);
    }
    errors.insert(errors.end(), out.errors.begin(), out.errors.end());
    return out;
}

// Reads the files a scene names, and those named in turn by the files found, so that parse and
// definitionFile find them ready. Nothing is reported from here: errors stay stored with each
// document until it is used.
void Library::parseAhead(const fs::path& file, const std::string& display) {
    std::vector<YAML::Node> todo{sceneFile(file, display).node};
    std::unordered_set<std::string> seen;
    // Nodes visited: YAML aliases can repeat a subtree exponentially, and reading ahead only saves time.
    std::size_t budget = kMaxEntities;
    while (!todo.empty() && budget-- > 0) {
        const YAML::Node node = std::move(todo.back());
        todo.pop_back();
        if (node.IsMap()) {
            for (const auto& kv : node) todo.push_back(kv.second);
        } else if (node.IsSequence()) {
            for (const YAML::Node& item : node) todo.push_back(item);
        } else if (node.IsScalar()) {
            // A value naming content: "templates/cell" (a file of its own) or "materials/red" (an entry).
            const std::string& value = node.Scalar();
            const std::size_t slash = value.find('/');
            // Text without a slash cannot name content here. Other text containing one may be no
            // path at all, so failing checkPath only skips it.
            if (slash == std::string::npos || !checkPath(value).empty()) continue;
            const fs::path named = fileFor(value).lexically_normal();
            if (!seen.insert(named.string()).second) continue;
            std::error_code ec;
            if (fs::is_regular_file(named, ec)) {
                auto parsed = std::make_unique<ParsedFile>();
                parsed->node = parseYamlFile(named, displayName(named), parsed->errors);
                // The new document joins the walk, so templates inside templates are found too.
                // The seen set stops two files that name each other from being read forever.
                todo.push_back(parsed->node);
                parsedAhead_[named.string()] = std::move(parsed);
            } else if (const std::string table = value.substr(0, slash);
                       seen.insert(table + ".yaml").second && fs::is_regular_file(dir_ / (table + ".yaml"), ec)) {
                // "materials/red" has no file of its own, so the whole table materials.yaml is
                // read once into the definition cache.
                definitionFile(table);
            }
        }
    }
}

// Frees documents that were read ahead but not collected by parse. Scene documents and definition
// tables are held elsewhere and stay.
void Library::dropParsedAhead() { parsedAhead_.clear(); }

// The result is cached whatever the outcome. A missing file gives an undefined node without an
// error, since the caller may have other ways to define the asset.
const Library::DefinitionFile& Library::definitionFile(const std::string& name) {
    auto it = definitionFiles_.find(name);
    if (it != definitionFiles_.end()) return *it->second;
    auto& slot = definitionFiles_[name];
    slot = std::make_unique<DefinitionFile>();
    DefinitionFile& df = *slot;
    const fs::path file = dir_ / (name + ".yaml");
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        // Uses reset because assigning to a yaml-cpp node writes into the node it refers to,
        // whereas reset only makes the handle point to another one.
        df.node.reset(parseYamlFile(file, displayName(file), df.errors));
        if (df.node.IsDefined() && !df.node.IsNull() && !df.node.IsMap()) {
            df.errors.push_back(errorAt(displayName(file), df.node.Mark(), name, "a map from name to definition"));
            df.node.reset(YAML::Node(YAML::NodeType::Undefined));
        } else if (df.node.IsMap()) {
            // The keys are asset names chosen freely, so unknown ones are not reported; only
            // duplicates and keys that are not names are.
            checkKeys(df.node, displayName(file), name, {}, df.errors, false);
        }
    } else {
        df.node.reset(YAML::Node(YAML::NodeType::Undefined));
    }
    return df;
}

// Looks for a file of the asset's own, then for an entry in the table named by the first path
// segment. With neither file present, the factory gets an undefined definition and decides itself.
// Success and failure are both cached, and a failure is reported again at each place of use.
std::shared_ptr<Asset> Library::loadAsset(const std::string& kind, const std::string& path, const Site& site,
                                          Errors& errors) {
    auto fail = [&](std::string message) {
        errors.push_back(errorAt(site.file, site.mark, site.subject, std::move(message)));
        return std::shared_ptr<Asset>();
    };
    if (std::string why = checkPath(path); !why.empty()) return fail(why);
    const AssetKind* ak = findAssetKind(kind);
    if (!ak) return fail("a " + kind + ", but no module that makes " + kind + " assets is registered");
    if (!path.starts_with(ak->pathPrefix))
        return fail("a " + kind + " path starting with '" + ak->pathPrefix + "', got '" + path + "'");

    // The kind is part of the key, so one path requested as two kinds gives two separate entries.
    const std::string key = kind + ":" + path;
    auto it = assets_.find(key);
    if (it == assets_.end()) {
        AssetEntry entry;
        YAML::Node definition(YAML::NodeType::Undefined);
        Errors fileErrors;
        const fs::path file = fileFor(path);
        std::string definedIn = displayName(file);  // where it is, or would be
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            definition.reset(parse(file, definedIn, fileErrors).node);
        } else if (std::size_t slash = path.find('/'); slash != std::string::npos) {
            // Only the first slash splits the path: "materials/metal/red" looks up the key
            // "metal/red" in materials.yaml.
            const DefinitionFile& df = definitionFile(path.substr(0, slash));
            if (df.node.IsDefined()) definedIn = displayName(dir_ / (path.substr(0, slash) + ".yaml"));
            fileErrors = df.errors;
            // The const reference selects the const lookup, which cannot add the missing name to
            // the cached table.
            const YAML::Node& table = df.node;
            if (table.IsMap()) {
                const YAML::Node found = table[path.substr(slash + 1)];
                if (found.IsDefined())
                    definition.reset(found);
                else
                    entry.error = "no entry '" + path.substr(slash + 1) + "' in '" +
                                  displayName(dir_ / (path.substr(0, slash) + ".yaml")) + "'";
            }
        }
        entry.fileErrors = std::move(fileErrors);
        // The factory runs only on a definition that was read without errors, so it never reports
        // follow-up problems of a broken file.
        if (entry.fileErrors.empty() && entry.error.empty()) {
            try {
                entry.asset = ak->factory(path, definition, definedIn, entry.error);
            } catch (const std::exception& e) {
                // A factory that throws counts as a failed asset with the exception's text, so one
                // bad asset does not end the whole load.
                entry.asset = nullptr;
                entry.error = e.what();
            }
            if (entry.asset && entry.asset->path.empty()) entry.asset->path = path;
            // Ensures a null asset always carries a message, since a silent null would look like
            // success to a caller that checks only errors.
            if (!entry.asset && entry.error.empty()) entry.error = "a valid " + kind + " at '" + path + "'";
        }
        it = assets_.emplace(key, std::move(entry)).first;
    }
    const AssetEntry& entry = it->second;
    errors.insert(errors.end(), entry.fileErrors.begin(), entry.fileErrors.end());
    // When the file itself had errors, entry.error is empty and null is returned without a further
    // message; those errors were added just above.
    if (!entry.asset && !entry.error.empty()) return fail(entry.error);
    return entry.asset;
}

// Settings files.

bool Library::loadPhysics(PhysicsConfig& out, Errors& errors) {
    const fs::path file = dir_ / "physics.yaml";
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    const std::string display = displayName(file);
    // The list may already hold errors from elsewhere, so success is judged by whether it grew,
    // not by whether it is empty.
    const std::size_t before = errors.size();
    YAML::Node doc = parseYamlFile(file, display, errors);
    if (!doc.IsDefined()) return false;
    if (doc.IsNull()) return true;
    if (!doc.IsMap()) {
        errors.push_back(errorAt(display, doc.Mark(), "physics", "a map with fixedStep and ignore"));
        return false;
    }
    checkKeys(doc, display, "physics", {"fixedStep", "ignore"}, errors);
    PhysicsConfig config;
    if (const YAML::Node n = doc["fixedStep"]; n.IsDefined()) {
        double step = 0;
        bool ok = false;
        if (n.IsScalar()) {
            try {
                step = std::stod(n.Scalar());
                // Not-a-number fails both comparisons, so it is refused along with 0, negative
                // steps and anything above 1.
                ok = step > 0 && step <= 1;
            } catch (const std::exception&) {
            }
        }
        if (ok)
            config.fixedStep = static_cast<float>(step);
        else
            errors.push_back(errorAt(display, n.Mark(), "physics.fixedStep",
                                     "seconds per physics step, more than 0 and at most 1, got '" +
                                         (n.IsScalar() ? n.Scalar() : std::string("a list or map")) + "'"));
    }
    if (const YAML::Node n = doc["ignore"]; n.IsDefined() && !n.IsNull()) {
        if (!n.IsSequence()) {
            errors.push_back(errorAt(display, n.Mark(), "physics.ignore", "a list of layer pairs [a, b]"));
        } else {
            for (const YAML::Node& pair : n) {
                int a = 0, b = 0;
                const bool all =
                    pair.IsSequence() && pair.size() == 2 && pair[1].IsScalar() && pair[1].Scalar() == "all";
                // The tests run left to right, so pair[0] and pair[1] are read only from a list of
                // two. Past this check, a and any b used are within 0 to 31, which the array index
                // and the shifts below need.
                if (!pair.IsSequence() || pair.size() != 2 || !layerNumber(pair[0], a) ||
                    (!all && !layerNumber(pair[1], b))) {
                    errors.push_back(errorAt(display, pair.Mark(), "physics.ignore",
                                             "a pair of layers [a, b] from 0 to 31 (b may be 'all')"));
                    continue;
                }
                if (all) {
                    // Layer a ignores everything: its own row is emptied and its bit is cleared in
                    // every row. For [3, all], row 3 becomes 0 and every row loses bit 3, the
                    // value 8.
                    config.layerMask[a] = 0;
                    for (auto& row : config.layerMask) row &= ~(1u << a);
                } else {
                    // Both directions are cleared to keep the table symmetric: [2, 5] clears bit 5
                    // in row 2 and bit 2 in row 5.
                    config.layerMask[a] &= ~(1u << b);
                    config.layerMask[b] &= ~(1u << a);
                }
            }
        }
    }
    if (errors.size() != before) return false;
    out = config;
    return true;
}

// Keeps the scenes in file order. Every entry is checked even after a bad one, so all errors show
// at once; when false is returned, scenes may still hold the good entries.
bool Library::loadBuildList(std::vector<std::string>& scenes, Errors& errors) {
    const fs::path file = dir_ / "build.yaml";
    const std::string display = displayName(file);
    const std::size_t before = errors.size();
    scenes.clear();
    std::error_code ec;
    // Unlike physics.yaml, this file is required, as there is no default list of scenes.
    if (!fs::is_regular_file(file, ec)) {
        errors.push_back(
            errorAt(display, YAML::Mark::null_mark(), "build", "a build list listing the scenes; no such file"));
        return false;
    }
    YAML::Node doc = parseYamlFile(file, display, errors);
    if (!doc.IsDefined()) return false;
    // An empty file parses as null, which is no map, so it is refused here too.
    if (!doc.IsMap()) {
        errors.push_back(errorAt(display, doc.Mark(), "build", "a map with the list 'scenes'"));
        return false;
    }
    checkKeys(doc, display, "build", {"scenes"}, errors);
    const YAML::Node list = doc["scenes"];
    if (!list.IsSequence() || list.size() == 0) {
        // If the key is missing there is no position to point at, so the message uses the start of
        // the document.
        errors.push_back(errorAt(display, list.IsDefined() ? list.Mark() : doc.Mark(), "build.scenes",
                                 "a list of at least one scene path"));
        return false;
    }
    for (const YAML::Node& n : list) {
        if (!n.IsScalar()) {
            errors.push_back(errorAt(display, n.Mark(), "build.scenes", "a scene path"));
            continue;
        }
        if (std::string why = checkPath(n.Scalar()); !why.empty()) {
            errors.push_back(errorAt(display, n.Mark(), "build.scenes", why));
            continue;
        }
        if (!fs::is_regular_file(fileFor(n.Scalar()), ec)) {
            errors.push_back(
                errorAt(display, n.Mark(), "build.scenes", "no scene file '" + displayName(fileFor(n.Scalar())) + "'"));
            continue;
        }
        // Stored without ".yaml", so entries written either way come out in the same form.
        scenes.push_back(withoutExtension(n.Scalar()));
    }
    return errors.size() == before;
}

}  // namespace host::content
