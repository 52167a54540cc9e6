// Load errors: each malformed input gives its exact message, every error of a file comes out in one pass, and a
// scene with errors never starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/content/content.h"
#include "support/content_probe.h"

using namespace content_test;
using host::content::Errors;
using host::content::Library;

namespace {

/// Messages name files as a shell opens them from the current folder: run from the fixtures, they read
/// "broken/build.yaml", as an author in that folder would type it.
class FromFixtureFolder : public ::testing::Environment {
public:
    // The current folder belongs to the whole process, so this holds for all tests of the binary.
    // Tests below that pass plain relative paths such as "broken" or
    // "project/scenes/instances.yaml" depend on it.
    void SetUp() override { std::filesystem::current_path(fixtures("")); }
};
// The variable exists for its initializer, which registers the environment before main() runs the
// tests. GoogleTest takes ownership of the object and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const kFromFixtureFolder =
    ::testing::AddGlobalTestEnvironment(new FromFixtureFolder);

// Loads the text as a scene in a fresh world and gives back the error lines. "inline.yaml" is just
// the label that the messages carry; templates and assets named in the text are looked up in
// `contentDir`. The loader's own result is dropped, so a caller judges by the lines alone.
std::vector<std::string> sceneErrors(const std::string& text, const std::string& contentDir = fixtures("project")) {
    registerTestContent();
    host::TestWorld world;
    Library library(contentDir);
    Errors errors;
    host::content::loadSceneText(text, "inline.yaml", world.resetScene(), errors, library);
    return host::content::errorLines(errors);
}

// One malformed text and the one line it must give. An input with several mistakes does not fit
// here, since the test compares against a list of exactly one message.
struct Case {
    // Printed when the case fails; the generated test name carries just an index.
    const char* what;
    const char* yaml;
    const char* expected;
};

// Columns count from 1. In the one-line Probe cases, `Probe` starts at column 30, the key after
// `Target: A,` at column 50 and, for a five-letter key, its value at column 57. An unknown or
// duplicate field is thus reported at 50, a bad `Speed` at 57, and a reference left unset at 30,
// the component's key. Target is a required reference, so a case about another field has to set
// it, or a second message would appear and break the comparison.
const Case kCases[] = {
    {"malformed yaml", "entities: [\n  { name: A }\n", "inline.yaml:3:1: yaml: end of sequence flow not found"},
    // A key without its colon: reported on its own line, not at the next line's colon.
    {"missing colon", "entities:\n  - name A\n    components: {}\n",
     "inline.yaml:2:5: yaml: a ':' after the key (key: value), got 'name A'"},
    {"missing colon before a map", "entities:\n  - name: A\n    components   # the probe\n      Probe: {}\n",
     "inline.yaml:3:5: yaml: a ':' after the key (key: value), got 'components'"},
    {"not a scene", "- 1\n- 2\n",
     "inline.yaml:1:1: Scene: a scene (a map with mainCamera, gravity and entities), got a list"},
    {"unknown scene key", "entitys: []\n", "inline.yaml:1:1: Scene.entitys: unknown key; did you mean 'entities'?"},
    {"unknown component", "entities:\n  - components: { Prob: {} }\n",
     "inline.yaml:2:19: Prob: unknown component; did you mean 'Probe'?"},
    {"unknown field", "entities:\n  - components: { Marker: { Sped: 1 } }\n",
     "inline.yaml:2:29: Marker.Sped: unknown field; Marker has no authored fields"},
    {"unknown field, close", "entities:\n  - { name: A, components: { Probe: { Target: A, Sped: 1 } } }\n",
     "inline.yaml:2:50: Probe.Sped: unknown field; did you mean 'Speed'?"},
    {"wrong type", "entities:\n  - { name: A, components: { Probe: { Target: A, Speed: fast } } }\n",
     "inline.yaml:2:57: Probe.Speed: a number of at least 0, got 'fast'"},
    {"below minimum", "entities:\n  - { name: A, components: { Probe: { Target: A, Speed: -2 } } }\n",
     "inline.yaml:2:57: Probe.Speed: a number of at least 0, got '-2'"},
    {"above maximum", "entities:\n  - { name: A, components: { Probe: { Target: A, Count: 11 } } }\n",
     "inline.yaml:2:57: Probe.Count: a whole number from 0 to 10, got '11'"},
    {"fraction for an integer", "entities:\n  - { name: A, components: { Probe: { Target: A, Count: 1.5 } } }\n",
     "inline.yaml:2:57: Probe.Count: a whole number from 0 to 10, got '1.5'"},
    {"short vector", "entities:\n  - { name: A, components: { Probe: { Target: A, Offset: [1, 2] } } }\n",
     "inline.yaml:2:58: Probe.Offset: a vector [x, y, z], got a list"},
    {"unknown enumeration value", "entities:\n  - { name: A, components: { Probe: { Target: A, Temper: Sad } } }\n",
     "inline.yaml:2:58: Probe.Temper: one of Calm, Angry, got 'Sad'"},
    {"unknown value in a list of enumeration values",
     "entities:\n  - { name: A, components: { Probe: { Target: A, Moods: [Angry, Glad] } } }\n",
     "inline.yaml:2:65: Probe.Moods: one of Calm, Angry, got 'Glad'"},
    {"list element of the wrong type",
     "entities:\n  - { name: A, components: { Probe: { Target: A, Numbers: [1, x] } } }\n",
     "inline.yaml:2:63: Probe.Numbers: a whole number, got 'x'"},
    {"unresolved path", "entities:\n  - { name: A, components: { Probe: { Target: Wall/Cells } } }\n",
     "inline.yaml:2:47: Probe.Target: no entity at path 'Wall/Cells'"},
    {"component reference to an entity without it",
     "entities:\n  - { name: A, components: { Probe: { Target: A, Peer: B } } }\n  - name: B\n",
     "inline.yaml:2:56: Probe.Peer: entity 'B' has no Probe component"},
    {"unresolved path in a list", "entities:\n  - { name: A, components: { Probe: { Target: A, Path: [A, Nope] } } }\n",
     "inline.yaml:2:60: Probe.Path: no entity at path 'Nope'"},
    {"required reference left unset", "entities:\n  - { name: A, components: { Probe: { Label: x } } }\n",
     "inline.yaml:2:30: Probe.Target: a required reference (an entity path) on 'A', not set"},
    {"required reference written as null", "entities:\n  - { name: A, components: { Probe: { Target: ~ } } }\n",
     "inline.yaml:2:30: Probe.Target: a required reference (an entity path) on 'A', not set"},
    {"duplicate entity key", "entities:\n  - name: A\n    name: B\n",
     "inline.yaml:3:5: Entity.name: duplicate key (already given above)"},
    {"duplicate component", "entities:\n  - components:\n      Marker: {}\n      Marker: {}\n",
     "inline.yaml:4:7: Entity.components.Marker: duplicate key (already given above)"},
    {"duplicate field", "entities:\n  - { name: A, components: { Probe: { Target: A, Target: A } } }\n",
     "inline.yaml:2:50: Probe.Target: duplicate key (already given above)"},
    {"layer out of range", "entities:\n  - { name: A, layer: 32 }\n",
     "inline.yaml:2:23: Entity.layer: a whole number from 0 to 31, got '32'"},
    {"missing template", "entities:\n  - template: templates/nowhere\n",
     "inline.yaml:2:15: Entity.template: no template file 'project/templates/nowhere.yaml'"},
    {"template path leaving the folder", "entities:\n  - template: templates/../../broken/templates/self\n",
     "inline.yaml:2:15: Entity.template: a path inside the content folder, got "
     "'templates/../../broken/templates/self', which leaves it"},
    {"absolute template path", "entities:\n  - template: /etc/passwd\n",
     "inline.yaml:2:15: Entity.template: a relative path inside the content folder, got the absolute path "
     "'/etc/passwd'"},
    {"asset path leaving the folder",
     "entities:\n  - { name: A, components: { Probe: { Target: A, Color: ../swatches/red } } }\n",
     "inline.yaml:2:57: Probe.Color: a path inside the content folder, got '../swatches/red', which leaves it"},
    {"asset of the wrong kind",
     "entities:\n  - { name: A, components: { Probe: { Target: A, Color: templates/wall } } }\n",
     "inline.yaml:2:57: Probe.Color: a swatch path starting with 'swatches/', got 'templates/wall'"},
    {"asset missing from its table",
     "entities:\n  - { name: A, components: { Probe: { Target: A, Color: swatches/green } } }\n",
     "inline.yaml:2:57: Probe.Color: no entry 'green' in 'project/swatches.yaml'"},
    {"override of a child that is not there",
     "entities:\n  - { template: templates/badge-cell, overrides: { Badge/Nope: { active: false } } }\n",
     "inline.yaml:2:52: Entity.overrides: no child at path 'Badge/Nope' in 'templates/badge-cell'"},
    {"override key that is not an entity key", "entities:\n  - { name: A, overrides: {} }\n",
     "inline.yaml:2:16: Entity.overrides: unknown key; expected one of name, tag, layer, active, position, "
     "rotation, scale, components, children"},
    {"unknown main camera", "mainCamera: Eye\nentities: []\n",
     "inline.yaml:1:13: Scene.mainCamera: no entity at path 'Eye'"},
};

// Carries the case as the test parameter and keeps no state of its own; sceneErrors makes a new
// world and library for each case.
class MalformedInput : public ::testing::TestWithParam<Case> {};

TEST_P(MalformedInput, GivesItsExactMessage) {
    const Case& c = GetParam();
    // Comparing the whole list also catches follow-on errors: one mistake must not set off a
    // second message.
    EXPECT_EQ(sceneErrors(c.yaml), std::vector<std::string>{c.expected}) << c.what;
}

// No name generator is given, so the tests are numbered by position in kCases; a case inserted in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Loader, MalformedInput, ::testing::ValuesIn(kCases));

TEST(LoadErrors, EveryErrorOfAFileComesOutInOnePass) {
    // Four mistakes of different kinds across two entities: a path, a value, a component name and
    // a layer. None of them may keep the loader from reaching the next.
    auto lines = sceneErrors(
        "entities:\n"
        "  - name: A\n"
        "    components:\n"
        "      Probe: { Target: Nowhere, Speed: -1 }\n"
        "      Probee: {}\n"
        "  - { name: B, layer: -1 }\n");
    // The lines come in order of position. The unresolved path is first although a path may name
    // an entity written further down, as `Peer: B` does in the table above, so it can't be settled
    // until the later entities are known.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "inline.yaml:4:24: Probe.Target: no entity at path 'Nowhere'",
                         "inline.yaml:4:40: Probe.Speed: a number of at least 0, got '-1'",
                         "inline.yaml:5:7: Probee: unknown component; did you mean 'Probe'?",
                         "inline.yaml:6:23: Entity.layer: a whole number from 0 to 31, got '-1'",
                     }));
}

TEST(LoadErrors, NestingBeyondTheLimitIsRefusedWithoutRecursingFurther) {
    // Far deeper than the limit: the loader stops at the limit with one message instead of overflowing the stack.
    std::string text = "entities:\n  - ";
    // Each round opens two levels, a map and a list, so 5000 rounds make about 10000 levels
    // against a limit of 499.
    for (int i = 0; i < 5000; ++i) text += "{ name: n, children: [ ";
    text += "{ name: leaf }";
    // Closing all that was opened keeps the text well formed, so depth is its one mistake.
    for (int i = 0; i < 5000; ++i) text += " ] }";
    auto lines = sceneErrors(text + "\n");
    // An ASSERT because lines[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(lines.size(), 1u);
    // Valid YAML, but deeper than the parser follows: said so, with the limit, where the limit was crossed.
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("inline\\.yaml:[0-9]+:[0-9]+: yaml: nested deeper than the limit of "
                                                  "499 levels"))
        << lines[0];

    // The second limit, the loader's own: 40 rounds open about 80 levels, well below the parser's
    // 499, so the text parses and the limit of 32 nested entities answers instead.
    std::string deep = "entities:\n  - ";
    for (int i = 0; i < 40; ++i) deep += "{ name: n, children: [ ";
    deep += "{ name: leaf }";
    for (int i = 0; i < 40; ++i) deep += " ] }";
    lines = sceneErrors(deep + "\n");
    ASSERT_EQ(lines.size(), 1u);
    // The first entity's brace is at column 5 and each round adds 23 characters, so the brace of
    // the entity 32 levels down is at 5 + 23 * 32 = 741. The entities nested still deeper add no
    // messages of their own.
    EXPECT_EQ(lines[0],
              "inline.yaml:2:" + std::to_string(5 + 23 * 32) + ": Entity.children: nesting deeper than 32 levels");
}

TEST(LoadErrors, TemplatesThatIncludeThemselvesAreRefused) {
    // Covers a loop through two templates and a template that names itself. Both live in the
    // broken folder, so it replaces the default content folder here.
    auto lines =
        sceneErrors("entities:\n  - template: templates/loop-a\n  - template: templates/self\n", fixtures("broken"));
    // Each error is placed at the line that closes the loop, inside the template file, not at the
    // scene line that started it. The chain in brackets starts and ends with the same template,
    // which shows the author which link to cut.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "broken/templates/loop-b.yaml:3:15: Entity.template: template 'templates/loop-a' includes "
                         "itself (templates/loop-a -> templates/loop-b -> templates/loop-a)",
                         "broken/templates/self.yaml:3:44: Entity.template: template 'templates/self' includes "
                         "itself (templates/self -> templates/self)",
                     }));
}

TEST(LoadErrors, CheckReportsEveryProblemOfTheContentFolder) {
    registerTestContent();
    std::ostringstream out;
    EXPECT_EQ(host::content::checkAll(fixtures("broken"), out), 1);
    // The whole output is compared, so the order counts: build file, physics, scenes, then
    // templates. The loop in loop-b is listed once, although the scene uses-loop reaches it as
    // well as the pass over the templates. The missing scene gone.yaml is an error but isn't
    // counted among the scenes checked, hence "1 scene".
    EXPECT_EQ(out.str(),
              "broken/build.yaml:3:5: build.scenes: no scene file 'broken/scenes/gone.yaml'\n"
              "broken/physics.yaml:1:12: physics.fixedStep: seconds per physics step, more than 0 and at most 1, "
              "got '-1'\n"
              "broken/physics.yaml:2:10: physics.ignore: a pair of layers [a, b] from 0 to 31 (b may be 'all')\n"
              "broken/scenes/uses-loop.yaml:5:7: Prob: unknown component; did you mean 'Probe'?\n"
              "broken/templates/broken-yaml.yaml:2:37: yaml: illegal flow end\n"
              "broken/templates/loop-b.yaml:3:15: Entity.template: template 'templates/loop-a' includes itself "
              "(templates/loop-a -> templates/loop-b -> templates/loop-a)\n"
              "broken/templates/self.yaml:3:44: Entity.template: template 'templates/self' includes itself "
              "(templates/self -> templates/self)\n"
              "checked 1 scene and 4 templates in broken: 7 errors\n");

    // A folder with no errors gives 0 and just the summary line; printing the output on failure
    // shows which problem turned up.
    std::ostringstream clean;
    EXPECT_EQ(host::content::checkAll(fixtures("project"), clean), 0) << clean.str();
    EXPECT_EQ(clean.str(), "checked 3 scenes and 2 templates in project: no errors\n");
}

// The third argument narrows the check to one scene file, while the second-to-last problems of the
// folder stay out unless that scene depends on them.
TEST(LoadErrors, CheckOfOneSceneFileReportsThatFileAndTheTemplatesItUses) {
    registerTestContent();
    std::ostringstream out;
    // The build's own problems (a missing scene) and unused broken templates are not this file's.
    EXPECT_EQ(host::content::checkAll("broken", out, "broken/scenes/uses-loop.yaml"), 1);
    // Four of the folder's seven errors remain: two from the physics file, which applies to the
    // whole world, one from the scene itself and one from the template loop it reaches. The
    // missing scene, broken-yaml and self drop out.
    EXPECT_EQ(out.str(),
              "broken/physics.yaml:1:12: physics.fixedStep: seconds per physics step, more than 0 and at most 1, "
              "got '-1'\n"
              "broken/physics.yaml:2:10: physics.ignore: a pair of layers [a, b] from 0 to 31 (b may be 'all')\n"
              "broken/scenes/uses-loop.yaml:5:7: Prob: unknown component; did you mean 'Probe'?\n"
              "broken/templates/loop-b.yaml:3:15: Entity.template: template 'templates/loop-a' includes itself "
              "(templates/loop-a -> templates/loop-b -> templates/loop-a)\n"
              "checked broken/scenes/uses-loop.yaml: 4 errors\n");

    // The summary names the file instead of counting scenes and templates.
    std::ostringstream clean;
    EXPECT_EQ(host::content::checkAll("project", clean, "project/scenes/instances.yaml"), 0) << clean.str();
    EXPECT_EQ(clean.str(), "checked project/scenes/instances.yaml: no errors\n");
}

// A scene path that is a folder, a FIFO or an endless device is refused with one line, without reading it.
TEST(LoadErrors, ASceneFileIsARegularFileOfBoundedSize) {
    registerTestContent();
    const std::string fifo = ::testing::TempDir() + "scene-fifo.yaml";
    // mkfifo fails when the path already exists, so a FIFO left by an interrupted run has to go
    // first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Nothing ever writes to the FIFO, so a plain blocking open for reading would wait forever,
    // and /dev/zero has no end to read up to. A regression here can therefore show as a hang
    // rather than a failed expectation.
    for (const std::string& path : {std::string("/dev/zero"), fifo, fixtures("project/scenes")}) {
        SCOPED_TRACE(path);
        std::ostringstream out;
        EXPECT_EQ(host::content::checkAll(fixtures("project"), out, path), 1);
        // The rest of the line says what the path is instead, which differs among the three, so
        // just the common part is matched.
        EXPECT_THAT(out.str(), ::testing::HasSubstr("file: a readable YAML file; it is "));
        // The count of one shows that the refusal is the sole message and that the project's own
        // files add none.
        EXPECT_THAT(out.str(), ::testing::HasSubstr(": 1 error\n"));
    }
    std::remove(fifo.c_str());
}

TEST(LoadErrors, ASceneWithErrorsNeverStartsAndTheLoadReportsIt) {
    registerTestContent();
    // The journal is shared by the tests of the process; entries from an earlier one would make
    // the emptiness check below fail.
    journal.clear();
    host::TestWorld world;
    // The source gets the scene file and, separately, the content folder in which its templates
    // and physics file are found.
    world.setSceneSource(host::content::makeFileSource(fixtures("broken/scenes/uses-loop.yaml"), fixtures("broken")));
    EXPECT_FALSE(world.loadScene(0));
    EXPECT_TRUE(world.loadFailed());
    EXPECT_TRUE(journal.empty());  // no creation hook ran
    // Every error of the load, the world-wide physics file's too, in one pass.
    EXPECT_THAT(world.errors(), ::testing::IsSupersetOf({
                                    "broken/physics.yaml:1:12: physics.fixedStep: seconds per physics step, more "
                                    "than 0 and at most 1, got '-1'",
                                    "broken/scenes/uses-loop.yaml:5:7: Prob: unknown component; did you mean 'Probe'?",
                                }));
    world.step(3);  // the frame loop goes on over the empty scene
    // What the failed load had built must not stay behind in the running world.
    EXPECT_EQ(world.scene().entityCount(), 0u);
}

}  // namespace

namespace {

// Inputs that once crashed, hung or exhausted memory (or are built to), loaded as scenes and as templates:
// each gives errors, never a crash, and the alias bomb is cut off at the entity limit.
TEST(LoadErrors, HostileInputsGiveErrorsNotCrashes) {
    registerTestContent();
    // One library serves all the inputs, so a bad file must also leave it usable for the next one;
    // the world and the error list are new for each.
    Library library(fixtures("project"));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures("fuzz"))) {
        // Binary mode hands the bytes to the loader unchanged, whatever the file holds.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Names the input in any failure below, since the messages themselves all say fuzz.yaml.
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        host::TestWorld world;
        Errors errors;
        EXPECT_FALSE(host::content::loadSceneText(text.str(), "fuzz.yaml", world.resetScene(), errors, library));
        EXPECT_FALSE(errors.empty());
        if (entry.path().filename() == "alias-bomb.yaml") {
            // An alias reuses a node already written, so a short text can stand for a huge number
            // of entities; the limit counts the expanded entities, not the bytes of the file.
            // Other errors may stand beside this one.
            EXPECT_THAT(host::content::errorLines(errors),
                        ::testing::Contains(::testing::HasSubstr("Entity: at most 100000 entities in one file")));
        }
        // An alias repeating a mistake: the loader stops at its error limit instead of reporting every copy.
        if (entry.path().filename() == "alias-bomb-of-errors.yaml") {
            // The extra one is the closing message that says reading stopped, so the list holds
            // kMaxErrors errors and then that line.
            EXPECT_EQ(errors.size(), host::content::kMaxErrors + 1);
            EXPECT_THAT(errors.back().text(), ::testing::HasSubstr("errors; stopped reading here"));
        }
        // Drops what the scene load built and empties the list before the same text is loaded
        // again as a template; otherwise the first pass's errors would be mixed with the second's.
        world.resetScene();
        errors.clear();
        // A template with errors gives a null result rather than a partly built one.
        EXPECT_EQ(host::content::loadTemplateText(text.str(), "fuzz.yaml", errors, library), nullptr);
    }
    // Guards the loop itself: with an empty fuzz folder it would run no checks and the test would
    // pass.
    EXPECT_GE(files, 4u);
}

}  // namespace
