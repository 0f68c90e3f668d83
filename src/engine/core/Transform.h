#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Every object has exactly one, as its first component.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class Transform : public Component {
 public:
  // --- local pose ---------------------------------------------------------------------------
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPose(Vector3 p, const Quaternion& q);

  // --- world pose ---------------------------------------------------------------------------
  Vector3 position() const;
  Quaternion rotation() const;
  /// World scale, ignoring skew.
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetPosition(Vector3 p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, const Quaternion& q);
  const Matrix4x4& localToWorldMatrix() const;
  /// Kept until the pose changes: a parent's inverse serves every child placed in its frame.
  const Matrix4x4& worldToLocalMatrix() const;

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  // --- conversions --------------------------------------------------------------------------
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  /// Rotation only.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  /// Rotation and scale.
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  // --- moving -------------------------------------------------------------------------------
  /// Moves by `v` given in the object's own axes.
  void Translate(Vector3 v) { SetPosition(position() + rotation() * v); }
  /// Moves by `v` given in world axes.
  void TranslateWorld(Vector3 v) { SetPosition(position() + v); }
  /// Rotates about the object's own axes: rotation = rotation × Euler(e).
  void Rotate(Vector3 euler) { SetRotation(rotation() * Quaternion::Euler(euler)); }
  /// Rotates position about the world point and the rotation about the world axis.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  /// Turns +z toward the point, with +y as close to world up as possible.
  void LookAt(Vector3 point, Vector3 worldUp = Vector3::up());

  // --- hierarchy ----------------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// First direct child with that name, or null.
  Transform* Find(const std::string& childName) const;
  /// Descendant by a path of names separated by '/', or null.
  Transform* FindPath(const std::string& path) const;
  Transform* root() const;
  /// True when this is `ancestor` or lies below it.
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Path of names from the root, "Root/Child/Grandchild".
  std::string PathFromRoot() const;

  void Reflect(Reflector& r) override;

  /// Differs from the last value read whenever the world pose has changed since that read
  /// (physics uses it to see teleports).
  uint32_t poseVersion() const {
    Refresh();
    return poseVersion_;
  }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  // Brings poseVersion_ and the stale flags up to date with this transform's own changes and
  // its ancestors'. A change writes only its own transform: a moved vehicle does not walk the
  // hundred transforms below it (three times a frame with interpolation), each read looks up its
  // chain of parents instead, and not even that while nothing anywhere has moved since its last look.
  void Refresh() const;
  // The cached world matrix and rotation, recomputed where stale; the chain must be refreshed.
  const Matrix4x4& RefreshedMatrix() const;
  const Quaternion& RefreshedRotation() const;

  // Counts every local change of any transform: a transform refreshed at the current count has
  // nothing to look up.
  static inline uint64_t changeCount_ = 1;

  // What a read's walk up the hierarchy reads and writes, side by side in one cache line.
  Transform* parent_ = nullptr;
  mutable uint64_t refreshedAt_ = 0;       // changeCount_ at the last Refresh()
  mutable uint32_t poseVersion_ = 0;       // moves whenever the world pose may have changed
  mutable uint32_t parentVersionSeen_ = 0; // the parent's poseVersion_ as of the last Refresh()
  mutable bool localChanged_ = true;       // own pose or parent set since the last Refresh()
  mutable bool matrixStale_ = true;        // world_ is stale
  mutable bool rotationStale_ = true;      // worldRotation_ is stale (kept apart: many reads want only points)
  mutable bool inverseValid_ = false;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4x4 world_{};
  mutable Quaternion worldRotation_{};
  mutable Matrix4x4 worldInverse_{};    // inverse of world_ while inverseValid_
};

}  // namespace engine

#include "engine/core/GameObject.h"
