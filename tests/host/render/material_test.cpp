// Materials: a renderer's own copy versus the shared material, tiling per texture property, content entries.
#include <gtest/gtest.h>

#include "host/content/asset_files.h"
#include "host/content/content.h"
#include "host/core/world.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/register.h"

using namespace host;

namespace {

// Checks materials from two sides: how renderers share or copy them, and how a content entry's
// text becomes one. On a renderer, sharedMaterial() reads the material in use, while material()
// first gives the renderer a copy of its own, so which of the two a test calls decides who sees a
// colour change. The text tests go through yaml() and need no scene. The scene tests register the
// render components before anything else.
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Parses one material entry. A null result means the text was refused, and the reason goes to
// `error` when the caller passes one.
MaterialRef yaml(const char* text, std::string* error = nullptr) {
    std::string e;
    auto m = content::materialFromText(text, e);
    if (error) *error = e;
    return m;
}

/// Reads its renderer's material in its creation hook, as a cell does to remember its blank look.
class MaterialReader : public Component {
public:
    // Starts fully transparent black, which differs from kRed, so a hook that never ran or found
    // no material fails the test.
    Color seen{0, 0, 0, 0};
    void onCreate() override {
        // Reads through sharedMaterial(), since material() would give the renderer its own copy as
        // a side effect of looking.
        if (Renderer* r = entity().find<Renderer>(); r && r->sharedMaterial()) seen = r->sharedMaterial()->color();
    }
};

}  // namespace

TEST(Material, TheShorthandIsInPlaceBeforeAnyCreationHook) {
    render::registerComponents();
    // The registry must know this type before the scene file that uses it is loaded.
    registry().add<MaterialReader>("MaterialReader");
    TestWorld world;
    content::Library library(WALLCLASH_FIXTURES_DIR "/content/assets");
    std::vector<std::string> errors;
    Scene& scene = world.resetScene();
    ASSERT_TRUE(content::loadSceneFile(WALLCLASH_FIXTURES_DIR "/content/assets/scenes/reader-first.yaml", scene, errors,
                                       library))
        << errors.front();
    scene.start();
    for (const char* name : {"Reader First", "Reader Last"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(scene.findPath(name)->find<MaterialReader>()->seen, kRed);
        // Exactly one slot: the shorthand fills the renderer's material list once and leaves no
        // second entry behind.
        EXPECT_EQ(scene.findPath(name)->find<MeshRenderer>()->sharedMaterials().size(), 1u);
    }
}

TEST(Material, OwnCopyLeavesSharedAndOtherRenderersAlone) {
    render::registerComponents();
    TestWorld world;
    Scene& scene = world.resetScene();
    auto shared = std::make_shared<Material>();
    shared->setColor(kBlue);
    auto& a = scene.createEntity("A").addComponent<MeshRenderer>();
    auto& b = scene.createEntity("B").addComponent<MeshRenderer>();
    a.setMaterial(shared);
    b.setMaterial(shared);
    scene.start();
    world.step();

    a.material().setColor(kRed);
    // Addresses are compared, so a second call has to return the same object and not a copy of the
    // copy.
    EXPECT_EQ(&a.material(), &a.material()) << "the copy is made once";
    EXPECT_EQ(a.material().color(), kRed);
    EXPECT_EQ(shared->color(), kBlue);
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_NE(a.sharedMaterial(), shared) << "after material() the renderer uses its copy";
    EXPECT_NE(a.sharedMaterial()->id(), shared->id()) << "the copy batches apart from the shared one";

    // Changing the shared material reaches every renderer that still uses it.
    b.sharedMaterial()->setColor(kRed);
    EXPECT_EQ(shared->color(), kRed);

    // Assigning a material again shares it; the next material() copies afresh.
    a.setMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
    a.material().setColor(kBlue);
    // The shared material turned red through b above. It must stay red while a's fresh copy turns
    // blue.
    EXPECT_EQ(shared->color(), kRed);

    // A renderer without materials gets a white one instead of failing.
    auto& c = scene.createEntity("C").addComponent<MeshRenderer>();
    EXPECT_EQ(c.material().color(), (Color{1, 1, 1, 1}));
}

TEST(Material, SpawnedCopiesDoNotShareTheTemplatesOwnCopy) {
    render::registerComponents();
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& proto = scene.createEntity("Proto");
    auto& r = proto.addComponent<MeshRenderer>();
    r.setMaterial(std::make_shared<Material>());
    scene.start();
    r.material().setColor(kRed);
    // Spawned after r.material() has made the template's own copy. If the clone kept pointing at
    // that copy, turning it blue below would turn the template blue too.
    Ref<Entity> copy = scene.spawn(proto, {0, 0, 0}, Quat{1, 0, 0, 0});
    auto& cr = *copy->getComponent<MeshRenderer>();
    cr.material().setColor(kBlue);
    EXPECT_EQ(r.material().color(), kRed);
    EXPECT_EQ(cr.material().color(), kBlue);
}

TEST(Material, TilingIsPerPropertyAndPerCopy) {
    // The top-level texture and tiling belong to _MainTex, while entries under textures name their
    // property and carry their own scale.
    auto m = yaml(
        "{ color: [1, 0, 0], texture: checker, tiling: [4, 2], textures: { _Detail: { texture: grid, scale: [8, 8] } } "
        "}");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color(), kRed) << "alpha defaults to 1";
    EXPECT_EQ(m->texture("_MainTex"), "checker");
    EXPECT_EQ(m->textureScale("_MainTex"), (Vec2{4, 2}));
    EXPECT_EQ(m->textureScale("_Detail"), (Vec2{8, 8}));
    // A property that was never set reports scale 1, 1, which leaves texture coordinates
    // unchanged.
    EXPECT_EQ(m->textureScale("_Unknown"), (Vec2{1, 1}));

    // The copy takes over textures and scales as values: tiling it 10 x 1 must leave the source at
    // 4 x 2.
    Material copy(*m);
    copy.setTextureScale("_MainTex", {10, 1});
    EXPECT_EQ(copy.textureScale("_MainTex"), (Vec2{10, 1}));
    EXPECT_EQ(m->textureScale("_MainTex"), (Vec2{4, 2}));
    EXPECT_EQ(copy.texture("_MainTex"), "checker");

    // Only growth is required, not a step of exactly one.
    auto before = m->version();
    m->setTextureScale("_MainTex", {1, 1});
    EXPECT_GT(m->version(), before) << "a change must reach the GPU copy";
}

TEST(Material, TransparencyFollowsAlphaOrTheFlag) {
    EXPECT_FALSE(yaml("{ color: [1, 1, 1, 1] }")->transparent());
    EXPECT_TRUE(yaml("{ color: [1, 1, 1, 0.5] }")->transparent());
    EXPECT_TRUE(yaml("{ transparent: true }")->transparent());
    EXPECT_TRUE(yaml("") != nullptr) << "an empty entry is plain white";
    // This path enters pics and steps back out, so it ends inside the content folder and is
    // accepted. The text is kept as written, with the .. still in it.
    EXPECT_EQ(yaml("{ texture: pics/../wall.png }")->texture("_MainTex"), "pics/../wall.png");
}

TEST(Material, MalformedEntriesNameWhatWasExpected) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"{ color: [1, 0] }", "color: expected"},
        {"{ color: red }", "color: expected"},
        {"{ tiling: [1, 2, 3] }", "tiling: expected"},
        {"{ transparent: maybe }", "transparent: expected true or false"},
        {"{ colour: [1, 1, 1] }", "unknown material key 'colour'"},
        {"{ textures: { _MainTex: { scale: [1] } } }", "1:34: textures._MainTex.scale: expected [x, y]"},
        {"[1, 2]", "a material entry"},
        // Texture files are content paths: none may reach outside the content folder.
        {"{ texture: ../pic.png }",
         "1:12: texture: expected a path inside the content folder, got '../pic.png', which leaves it"},
        {"{ texture: pics/../../pic.png }", "got 'pics/../../pic.png', which leaves it"},
        {"{ textures: { _MainTex: { texture: ../../pic.png } } }",
         "1:36: textures._MainTex.texture: expected a path inside the content folder, got '../../pic.png', which "
         "leaves it"},
        {"{ texture: /home/pic.png }",
         "texture: expected a relative path inside the content folder, got the absolute path '/home/pic.png'"},
    };
    // The expected text may sit anywhere in the error, so a case can leave out the position. Where
    // one is given, it is line:column counted from 1 and points at the offending value: in "{
    // texture: ../pic.png }" the path starts at column 12, hence 1:12.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(yaml(c.text, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
    }
}
