#pragma once
// Makes its object follow the pose of one or more source transforms as if it were their child,
// without being moved in the hierarchy: each source carries the offset the object had from it when
// the constraint was switched on, and the object's world pose is the weighted blend of
// source pose × offset, late in every frame. Used to let visible parts ride along with an object
// that is not their parent (the vehicle body following its tilt anchor).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

/// One source of a constraint and its share of the blend.
struct ConstraintSource {
  Ref<Transform> sourceTransform;
  float weight = 1.0f;  ///< 0..1, share of this source in the blend
  void Reflect(Reflector& r);
};

class ParentConstraint : public Component {
 public:
  // --- authored -------------------------------------------------------------------------------
  std::vector<ConstraintSource> sources;
  float weight = 1.0f;               ///< 0..1, blend of the constrained pose over the object's own
  bool constraintActive = false;     ///< follows its sources (offsets taken when it was switched on)
  std::vector<Vector3> translationOffsets;  ///< per source, the object's position in the source's frame
  std::vector<Quaternion> rotationOffsets;  ///< per source, the object's rotation relative to the source's

  /// Appends a source; returns its index.
  int AddSource(const ConstraintSource& source);
  void RemoveSource(int index);
  int sourceCount() const { return static_cast<int>(sources.size()); }
  /// Switching on takes the offsets from the poses as they are now, so the object does not jump.
  void SetConstraintActive(bool active);
  /// Takes the offsets of every source from the current poses.
  void ActivateAtRest();
  /// Puts the object where its sources say (what the late frame does).
  void Follow();

  void Reflect(Reflector& r) override;
  void OnLateFrame() override;
};

}  // namespace engine
