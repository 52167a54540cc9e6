// yaml-cpp at the loader's edge: reading YAML text and files into nodes, and errors at a node's mark. Private to
// host/content, the one module that includes yaml-cpp.
#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <string>

#include "host/content/library.h"
#include "host/content/load_error.h"

namespace host::content {

inline SourceMark sourceMark(const YAML::Mark& m) { return m.is_null() ? SourceMark{} : SourceMark{m.line, m.column}; }

inline LoadError errorAt(const std::string& file, const YAML::Mark& mark, std::string subject, std::string message) {
    return errorAt(file, sourceMark(mark), std::move(subject), std::move(message));
}

/// Reads and parses one YAML file; an undefined node (and an error) when it cannot be read or parsed.
YAML::Node parseYamlFile(const std::filesystem::path& file, const std::string& display, Errors& errors);
/// Parses YAML text; an undefined node (and an error) when it is malformed or nested too deeply.
YAML::Node parseYamlText(const std::string& text, const std::string& display, Errors& errors);

/// A scene file as Library::sceneFile keeps it: the document (undefined when it did not parse) and the errors.
/// Builders read the document through const nodes only, so one parse serves every build.
struct Library::ParsedFile {
    YAML::Node node;
    Errors errors;
};

}  // namespace host::content
