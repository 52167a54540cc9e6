// Load errors: formatting, de-duplication and "did you mean" hints; see load_error.h.
#include "host/content/load_error.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <unordered_set>

namespace host::content {

// Words load errors and picks spelling hints for them. errorAt builds an entry, text renders it as
// one line, and errorLines sorts copies and drops repeats by comparing that rendered line.
// closestName ranks candidates through editDistance and answers with an empty string when none is
// near.
std::string LoadError::text() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + subject + ": " + message;
}

// Both coordinates must be known: mark 4, 2 becomes 5:3, while a -1 in either leaves the default
// 1:1.
LoadError errorAt(const std::string& file, SourceMark mark, std::string subject, std::string message) {
    LoadError e;
    e.file = file;
    if (mark.line >= 0 && mark.column >= 0) {
        e.line = mark.line + 1;
        e.column = mark.column + 1;
    }
    e.subject = std::move(subject);
    e.message = std::move(message);
    return e;
}

std::vector<std::string> errorLines(const Errors& errors) {
    Errors sorted = errors;
    // Stable, so errors at the same place keep the order in which they were found.
    std::stable_sort(sorted.begin(), sorted.end(), [](const LoadError& a, const LoadError& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const LoadError& e : sorted) {
        std::string line = e.text();
        if (seen.insert(line).second) out.push_back(std::move(line));
    }
    return out;
}

namespace {
std::size_t editDistance(std::string_view a, std::string_view b) {
    // Case-insensitive Levenshtein distance, one row at a time.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // row still holds the previous line of the table; diagonal saves the cell that row[j] is
        // about to overwrite.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string closestName(std::string_view name, const std::vector<std::string>& candidates) {
    if (name.size() > 256) return {};  // nobody mistypes a name that long; keeps the cost bounded
    std::string best;
    // One above the largest accepted distance: a 12-letter name allows 4 edits, a 3-letter name 2.
    // The strict comparison below keeps the first candidate on a tie.
    std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const std::string& c : candidates) {
        std::size_t d = editDistance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

}  // namespace host::content
