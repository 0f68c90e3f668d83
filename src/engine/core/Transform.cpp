/*
 * Stores each object's local pose and works out its world pose only when it is read. Setters write
 * the local fields and call MarkDirty; a world read calls Refresh, which walks up the parents and
 * marks the cached matrix, rotation and inverse stale where something changed, and the stale one
 * asked for is then rebuilt. Setters of world values first convert into the parent's space. Edits
 * of the hierarchy change the parent's child list and notify the object's world, if it has one.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// The count is shared by every transform, so raising it makes each of them look up its parents
// again at its next read.
void Transform::MarkDirty() {
  localChanged_ = true;
  ++changeCount_;
}

void Transform::Refresh() const {
  // The count starts at 1 and refreshedAt_ at 0, so a new transform never leaves here on its first
  // read.
  if (refreshedAt_ == changeCount_) return;
  bool changed = localChanged_;
  if (parent_) {
    // The parent goes first: its poseVersion_ is current only after its own walk, which reaches up
    // to the root.
    parent_->Refresh();
    if (parent_->poseVersion_ != parentVersionSeen_) {
      parentVersionSeen_ = parent_->poseVersion_;
      changed = true;
    }
  }
  if (changed) {
    // A transform nobody has looked at yet keeps its first version.
    if (refreshedAt_ != 0) ++poseVersion_;
    localChanged_ = false;
    // Only flags are set here; several changes between two reads cost one rebuild.
    matrixStale_ = rotationStale_ = true;
    inverseValid_ = false;
  }
  refreshedAt_ = changeCount_;
}

// The recursion trusts the parents' stale flags, which holds because Refresh has already walked
// the same chain.
const Matrix4x4& Transform::RefreshedMatrix() const {
  if (matrixStale_) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->RefreshedMatrix() * local : local;
    matrixStale_ = false;
  }
  return world_;
}

const Quaternion& Transform::RefreshedRotation() const {
  if (rotationStale_) {
    // Only the product is normalized, against drift down a deep chain; a root returns its local
    // rotation as stored.
    worldRotation_ = parent_ ? (parent_->RefreshedRotation() * localRotation_).normalized() : localRotation_;
    rotationStale_ = false;
  }
  return worldRotation_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  Refresh();
  return RefreshedMatrix();
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
  // This call must come before the test below, since its Refresh is what clears inverseValid_
  // after a move.
  const Matrix4x4& world = localToWorldMatrix();
  if (!inverseValid_) {
    worldInverse_ = world.inverse();
    inverseValid_ = true;
  }
  return worldInverse_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPose(Vector3 p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = q.normalized();
  MarkDirty();
}

Vector3 Transform::position() const {
  Refresh();
  if (!parent_) return localPosition_;  // TRS puts the position itself in the last column
  if (!matrixStale_) return world_.GetPosition();
  // Only the place is asked for and our matrix is stale: the translation column of parent × TRS(own
  // pose) needs the parent's matrix alone, not our rotation. TRS's last column is (position, 1),
  // and each element adds its four products onto 0 in the order of the full product, so the
  // place is the same to the bit as the matrix's, which stays stale until something wants it.
  const Matrix4x4& world = parent_->RefreshedMatrix();
  const Vector3 p = localPosition_;
  auto row = [&world, p](int r) {
    float sum = 0.0f;
    sum += world.at(r, 0) * p.x;
    sum += world.at(r, 1) * p.y;
    sum += world.at(r, 2) * p.z;
    sum += world.at(r, 3) * 1.0f;
    return sum;
  };
  return {row(0), row(1), row(2)};
}

Quaternion Transform::rotation() const {
  Refresh();
  return RefreshedRotation();
}

// Multiplied axis by axis up to the root at every call, not cached: a local x scale of 3 under a
// parent's 2 gives 6.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return Vector3::Scale(parent_->lossyScale(), localScale_);
}

// The parent's inverse undoes its scale too: under an unrotated root at x = 10 with scale 2, world
// x = 14 is stored as 2.
void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent × local, so the local one is inverse(parent) × q, in that order.
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, const Quaternion& q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  MarkDirty();
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // The offset from the point is turned and added back: (1, 0, 0) turned 180 degrees about y at
  // the origin lands on (-1, 0, 0). Putting q on the left below turns the object about the world
  // axis, not its own.
  const Vector3 p = point + q * (position() - point);
  SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(Vector3 point, Vector3 worldUp) {
  SetRotation(Quaternion::LookRotation(point - position(), worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform cannot go below its own subtree.
  if (newParent && newParent->IsChildOf(this)) return;
  // The world pose must be read before parent_ changes; afterwards these calls would answer for
  // the new parent.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
      const Vector3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent of 2 becomes 3. An axis where the parent's scale is 0
      // takes the world value undivided.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local pose is unchanged, because the world pose now follows another
  // parent.
  MarkDirty();
  if (GameObject* go = gameObject(); go && go->world_ && !go->isTemplate_) go->world_->OnHierarchyChanged(go);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject() && c->gameObject()->name == childName) return c;
  return nullptr;
}

// Empty parts are skipped, so "A//B" and "A/" work like "A/B" and "A", and an empty path returns
// this transform itself.
Transform* Transform::FindPath(const std::string& path) const {
  const Transform* t = this;
  size_t start = 0;
  while (t && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) t = t->Find(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(t);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // Clamped after the removal, so the size is itself a valid place, the end: with three siblings,
  // index 10 becomes 2.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  if (GameObject* go = gameObject(); go && go->world_) go->world_->MarkOrderDirty();
}

std::string Transform::PathFromRoot() const {
  std::string path = gameObject() ? gameObject()->name : "";
  for (const Transform* t = parent_; t; t = t->parent_) path = (t->gameObject() ? t->gameObject()->name : "") + "/" + path;
  return path;
}

void Transform::Reflect(Reflector& r) {
  // The pose is part of the object's own data in files; copies take it from here.
  Vector3 p = localPosition_;
  Quaternion q = localRotation_;
  Vector3 s = localScale_;
  r.Field("localPosition", p);
  r.Field("localRotation", q);
  r.Field("localScale", s);
  // Writing a file leaves the pose alone, so saving does not send every transform back up its
  // chain.
  if (r.IsReading()) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    localScale_ = s;
    MarkDirty();
  }
}

}  // namespace engine
