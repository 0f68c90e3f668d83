// World poses of a hierarchy read after changes at any level: a change writes only its own
// transform, so each read has to find what moved above it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/World.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

struct Chain {
  World world;
  Transform* root = world.CreateObject("Root")->transform();
  Transform* mid = world.CreateObject("Mid", root)->transform();
  Transform* leaf = world.CreateObject("Leaf", mid)->transform();
  Chain() {
    mid->SetLocalPosition({0, 0, 1});
    leaf->SetLocalPosition({1, 0, 0});
  }
};

TEST(Transform, ReadsFollowChangesAboveInAnyOrderOfReads) {
  Chain c;
  ExpectNear(c.leaf->position(), {1, 0, 1});
  // The root turns a quarter about y: only the rotation is read first, then a point.
  c.root->SetRotation(Quaternion::Euler({0, 90, 0}));
  ExpectNear(c.leaf->forward(), c.root->rotation() * Vector3::forward());
  ExpectNear(c.leaf->position(), c.root->rotation() * Vector3{1, 0, 1});
  // Moving the middle leaves the root alone and carries the leaf.
  c.root->SetRotation(Quaternion::identity());
  c.mid->SetLocalPosition({0, 2, 0});
  ExpectNear(c.root->position(), {0, 0, 0});
  ExpectNear(c.leaf->position(), {1, 2, 0});
  ExpectNear(c.leaf->InverseTransformPoint({1, 2, 0}), {0, 0, 0});
  // Re-parenting keeps the world pose and then follows the new parent.
  c.leaf->SetParent(c.root);
  ExpectNear(c.leaf->position(), {1, 2, 0});
  c.root->SetPosition({5, 0, 0});
  ExpectNear(c.leaf->position(), {6, 2, 0});
  ExpectNear(c.mid->position(), {5, 2, 0});
}

TEST(Transform, PoseVersionMovesOnceForEachChangeSeenAndOnlyThen) {
  Chain c;
  const uint32_t leaf0 = c.leaf->poseVersion();
  const uint32_t mid0 = c.mid->poseVersion();
  EXPECT_EQ(c.leaf->poseVersion(), leaf0);
  // A change elsewhere in the world leaves both as they were.
  World& w = c.world;
  w.CreateObject("Other")->transform()->SetPosition({3, 0, 0});
  EXPECT_EQ(c.leaf->poseVersion(), leaf0);
  // The root's move reaches both, read in either order.
  c.root->SetPosition({0, 1, 0});
  const uint32_t leaf1 = c.leaf->poseVersion();
  EXPECT_NE(leaf1, leaf0);
  EXPECT_NE(c.mid->poseVersion(), mid0);
  EXPECT_EQ(c.leaf->poseVersion(), leaf1);
  // The leaf's own change does not reach its parent.
  const uint32_t mid1 = c.mid->poseVersion();
  c.leaf->SetLocalPosition({2, 0, 0});
  EXPECT_NE(c.leaf->poseVersion(), leaf1);
  EXPECT_EQ(c.mid->poseVersion(), mid1);
}

TEST(Transform, APlaceReadAloneIsTheMatrixPlaceToTheBit) {
  // A place read while the matrix is stale skips the object's own rotation; it must still be the
  // very number the matrix gives, through turned, mirrored and scaled parents.
  Chain c;
  c.root->SetLocalPose({3.1f, -0.2f, 7}, Quaternion::Euler({20, 130, -35}));
  c.root->SetLocalScale({-1, 2, 0.5f});
  c.mid->SetLocalPose({0.3f, 1e-6f, -40}, Quaternion::Euler({-3, 0.5f, 90}));
  const Vector3 leafPlaces[] = {{1, 0, 0}, {0, 0, 0}, {-0.0f, 0.7f, -123.456f}, {1e-8f, -1e8f, 3}};
  auto bits = [](Vector3 v) { return std::array{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)}; };
  for (const Vector3& place : leafPlaces) {
    c.leaf->SetLocalPose(place, Quaternion::Euler({10, 20, 30}));
    const Vector3 alone = c.leaf->position();
    EXPECT_EQ(bits(alone), bits(c.leaf->localToWorldMatrix().GetPosition()));
    EXPECT_EQ(bits(alone), bits(c.leaf->position())) << "read again from the fresh matrix";
    EXPECT_EQ(bits(c.root->position()), bits(c.root->localToWorldMatrix().GetPosition()));
  }
}

}  // namespace
