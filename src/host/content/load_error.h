// A content load error and the helpers that word them: `FILE:LINE:COLUMN: Subject: what was expected`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::content {

/// A place in a content file, 0-based as the parser counts; -1 when unknown (it reads as 1:1).
struct SourceMark {
    int line = -1;
    int column = -1;
};

/// One problem found in a content file.
struct LoadError {
    std::string file;     ///< As shown to authors: relative to the content folder's parent, or as given.
    int line = 1;         ///< 1-based.
    int column = 1;       ///< 1-based.
    std::string subject;  ///< "Component.Field", "Component", "Entity.key" or "yaml".
    std::string message;  ///< What was expected (and what was found).

    /// The one-line form authors read.
    std::string text() const;
};

/// Every error of one load, in the order found.
using Errors = std::vector<LoadError>;

/// Builds an error at a place of a file (an unknown place reads as 1:1).
LoadError errorAt(const std::string& file, SourceMark mark, std::string subject, std::string message);

/// The lines of `errors` sorted by file, line and column, without repeats (a template's errors reach every
/// scene that uses it).
std::vector<std::string> errorLines(const Errors& errors);

/// The candidate closest to `name` by edit distance, or empty when none is close enough to be a likely typo.
std::string closestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace host::content
