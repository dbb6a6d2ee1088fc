/*
 * Checks mesh geometry, renderer bounds and the renderer registry against values worked out by
 * hand, without opening a window. Meshes come from the box, face and quad factories or from
 * SetData and AddFace. Later tests put renderers on objects in a TestWorld and read their world
 * bounds through the object's transform. The registry is static, so its test counts from the size
 * found at the start.
 */
#include <set>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

TEST(MeshTest, BoxFacesSpanTheirUvsAndWindTheSameWay) {
    const Bounds box{{1, 2, 3}, {2, 4, 6}};
    auto mesh = Mesh::Box(box);
    ASSERT_EQ(mesh->Positions().size(), 24u);
    ASSERT_EQ(mesh->Indices().size(), 36u);
    test::ExpectVec(mesh->LocalBounds().center, box.center, 1e-5f);
    test::ExpectVec(mesh->LocalBounds().size, box.size, 1e-5f);

    std::set<std::tuple<int, int, int>> normals;
    for (std::size_t face = 0; face < 6; ++face) {
        // Vertices come in groups of four per face, so face 2 owns vertices 8 to 11. Corners are
        // not shared between faces, because a corner carries the normal of its own face.
        const glm::vec3 n = mesh->Normals()[face * 4];
        normals.insert({int(n.x), int(n.y), int(n.z)});
        // The set can equal the expected one only if the four corners have four different uvs;
        // their order within the face is left open.
        std::set<std::pair<float, float>> uvs;
        for (std::size_t v = 0; v < 4; ++v) {
            const std::size_t i = face * 4 + v;
            EXPECT_EQ(mesh->Normals()[i], n);
            uvs.insert({mesh->Uvs()[i].x, mesh->Uvs()[i].y});
            // Every corner lies on the face's side of the box.
            EXPECT_NEAR(glm::dot(mesh->Positions()[i] - box.center, n),
                        glm::dot(glm::abs(n), box.size * 0.5f), 1e-5f);
        }
        EXPECT_EQ(uvs, (std::set<std::pair<float, float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    }
    EXPECT_EQ(normals.size(), 6u);
    // One winding for all triangles, so back-face culling keeps the outside of every face.
    for (std::size_t t = 0; t < mesh->Indices().size(); t += 3) {
        const glm::vec3 a = mesh->Positions()[mesh->Indices()[t]];
        const glm::vec3 b = mesh->Positions()[mesh->Indices()[t + 1]];
        const glm::vec3 c = mesh->Positions()[mesh->Indices()[t + 2]];
        const glm::vec3 n = mesh->Normals()[mesh->Indices()[t]];
        // The cross product points into the box, against the stored normal. The strict comparison
        // also fails a triangle without area, whose product is 0.
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3;
    }
}

TEST(MeshTest, SingleFaceAndQuad) {
    auto face = Mesh::Face(BoxFace::Top, Bounds{{0, 0, 0}, {2, 1, 4}});
    ASSERT_EQ(face->Positions().size(), 4u);
    // The top of a box of height 1 centred on the origin lies at y = 0.5, so the face's bounds
    // have height 0 and keep the 2 x 4 footprint.
    test::ExpectVec(face->LocalBounds().center, {0, 0.5f, 0}, 1e-5f);
    test::ExpectVec(face->LocalBounds().size, {2, 0, 4}, 1e-5f);
    test::ExpectVec(Mesh::FaceNormal(BoxFace::Top), {0, 1, 0}, 1e-5f);

    auto quad = Mesh::Quad();
    test::ExpectVec(quad->LocalBounds().size, {1, 1, 0}, 1e-5f);
    for (glm::vec3 n : quad->Normals()) {
        test::ExpectVec(n, {0, 0, -1}, 1e-5f);
    }
    // Facing -Z, u runs along +X (the viewer's right).
    for (std::size_t i = 0; i < 4; ++i) {
        // Corners run from -0.5 to 0.5, so adding a half gives uvs from 0 to 1.
        EXPECT_FLOAT_EQ(quad->Uvs()[i].x, quad->Positions()[i].x + 0.5f);
        EXPECT_FLOAT_EQ(quad->Uvs()[i].y, quad->Positions()[i].y + 0.5f);
    }
}

TEST(MeshTest, SetDataChecksItsInput) {
    Mesh m;
    const auto before = m.Revision();
    // Normals and uvs may be left empty; the mesh then supplies one normal per position.
    m.SetData({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {}, {}, {0, 1, 2});
    EXPECT_GT(m.Revision(), before);
    EXPECT_EQ(m.Normals().size(), 3u);
    test::ExpectVec(m.LocalBounds().size, {1, 2, 0}, 1e-5f);
    // Indices 1 and 2 have no position to point at. The next call gives two normals for one
    // position.
    EXPECT_THROW(m.SetData({{0, 0, 0}}, {}, {}, {0, 1, 2}), std::invalid_argument);
    EXPECT_THROW(m.SetData({{0, 0, 0}}, {{0, 0, 1}, {0, 0, 1}}, {}, {0}), std::invalid_argument);
    EXPECT_EQ(m.Positions().size(), 3u);  // unchanged after a refused update
}

TEST(MeshTest, FacesAddedOneByOneGiveTheBoundsOfAllTheirCorners) {
    Mesh m;
    // Starts from a triangle far from both boxes, whose corners must stay in the bounds as faces
    // are added.
    m.SetData({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {}, {}, {0, 1, 2});
    for (const Bounds& box : {Bounds{{0, 0, 0}, {1, 1, 1}}, Bounds{{-3, 2, 1}, {0.5f, 4, 2}}}) {
        for (BoxFace f : {BoxFace::Top, BoxFace::Front, BoxFace::Left}) {
            m.AddFace(f, box);
        }
    }
    Mesh again;
    again.SetData(m.Positions(), m.Normals(), m.Uvs(), m.Indices());
    // Compared exactly, not within a tolerance: bounds grown face by face must equal those SetData
    // computes from the same corners in one go.
    EXPECT_EQ(m.LocalBounds().center, again.LocalBounds().center);
    EXPECT_EQ(m.LocalBounds().size, again.LocalBounds().size);
    // The maximum comes from the first triangle. In the minimum, x = -3 - 0.25 comes from the
    // second box, and y and z = -0.5 from the first.
    test::ExpectVec(m.LocalBounds().Max(), {6, 6, 5}, 1e-5f);
    test::ExpectVec(m.LocalBounds().Min(), {-3.25f, -0.5f, -0.5f}, 1e-5f);
}

TEST(MeshTest, WorldBoundsFollowTheTransform) {
    test::TestWorld tw;
    GameObject& go = tw.world().CreateObject("Floor");
    go.AddComponent<MeshFilter>(Mesh::Box());
    auto& renderer = go.AddComponent<MeshRenderer>();
    // The transform changes after the renderer was added, and again between reads, so bounds kept
    // from an earlier read would fail here.
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetLocalScale({4, 1, 2});
    test::ExpectVec(renderer.WorldBounds().center, {1, 2, 3}, 1e-5f);
    test::ExpectVec(renderer.WorldBounds().size, {4, 1, 2}, 1e-5f);
    // A quarter turn about Y swaps the X and Z extents.
    go.transform().SetEulerAngles({0, 90, 0});
    test::ExpectVec(renderer.WorldBounds().size, {2, 1, 4}, 1e-5f);
    // 45 degrees: a 4 x 2 footprint covers 6/sqrt(2) both ways.
    go.transform().SetEulerAngles({0, 45, 0});
    // Half extents 2 and 1 turned by 45 degrees reach (2 + 1)/sqrt(2) along either axis, about
    // 4.24 in full.
    EXPECT_NEAR(renderer.WorldBounds().size.x, 6.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(renderer.WorldBounds().size.z, 6.0f / std::sqrt(2.0f), 1e-4f);

    GameObject& bare = tw.world().CreateObject("NoMesh");
    bare.transform().SetPosition({5, 0, 0});
    auto& empty = bare.AddComponent<MeshRenderer>();
    test::ExpectVec(empty.WorldBounds().center, {5, 0, 0}, 1e-5f);
    test::ExpectVec(empty.WorldBounds().size, {0, 0, 0}, 1e-5f);
}

TEST(SpriteRendererTest, PivotSizeAndFlips) {
    test::TestWorld tw;
    auto texture = Texture2D::Make(200, 100);
    auto sprite = Sprite::Create(texture, {0, 0, 100, 100}, {0.0f, 0.0f}, 50.0f);
    GameObject& go = tw.world().CreateObject("Cloud");
    go.transform().SetPosition({10, 0, 0});
    auto& r = go.AddComponent<SpriteRenderer>(sprite);
    // Pivot at the bottom-left corner: the 2 x 2 quad extends right and up from the object.
    test::ExpectVec(r.WorldBounds().center, {11, 1, 0}, 1e-5f);
    test::ExpectVec(r.WorldBounds().size, {2, 2, 0}, 1e-5f);

    // The sprite is the left 100 of 200 texels, so u ends at 0.5. A flip swaps the two ends of its
    // axis.
    EXPECT_EQ(r.DrawUv(), glm::vec4(0, 0, 0.5f, 1));
    r.SetFlipX(true);
    EXPECT_EQ(r.DrawUv(), glm::vec4(0.5f, 0, 0, 1));
    r.SetFlipY(true);
    EXPECT_EQ(r.DrawUv(), glm::vec4(0.5f, 1, 0, 0));

    GameObject& copy = Instantiate(go);
    auto* cloned = copy.GetComponent<SpriteRenderer>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_TRUE(cloned->FlipX());
    EXPECT_EQ(cloned->GetSprite(), sprite);
}

TEST(RegistryTest, RenderersJoinWhenAwakeAndLeaveWhenDestroyed) {
    test::TestWorld tw;
    const auto before = MeshRenderer::All().size();
    GameObject& a = tw.world().CreateObject("A");
    a.AddComponent<MeshRenderer>();
    GameObject& tmpl = tw.world().CreateObject("Template");
    tmpl.AddComponent<MeshRenderer>();
    tmpl.MakeTemplate();
    GameObject& b = Instantiate(tmpl);
    // A, the template and the copy count one each: the template's renderer joined before
    // MakeTemplate and stays listed.
    EXPECT_EQ(MeshRenderer::All().size(), before + 3);
    EXPECT_EQ(MeshRenderer::All().back(), b.GetComponent<MeshRenderer>());
    Destroy(a);
    tw.Step();
    EXPECT_EQ(MeshRenderer::All().size(), before + 2);
    // B must still be last: filling A's slot with the last entry would leave the template at the
    // end instead.
    EXPECT_EQ(MeshRenderer::All().back(), b.GetComponent<MeshRenderer>());
}

}  // namespace
}  // namespace hr
