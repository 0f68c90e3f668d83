/*
 * Moves an object along with a weighted set of source transforms. ActivateAtRest stores the
 * object's pose in the frame of its sources, and Follow turns those offsets back into a world pose
 * in the late frame. The sources and the two offset lists are matched by index, so adding and
 * removing must keep them in step.
 */
#include "engine/core/ParentConstraint.h"

#include "engine/core/ReflectTypes.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void ConstraintSource::Reflect(Reflector& r) {
  r.Field("sourceTransform", sourceTransform);
  r.Field("weight", weight);
}

void ParentConstraint::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("sources", sources);
  r.Field("weight", weight);
  r.Field("constraintActive", constraintActive);
  r.Field("translationOffsets", translationOffsets);
  r.Field("rotationOffsets", rotationOffsets);
}

int ParentConstraint::AddSource(const ConstraintSource& source) {
  sources.push_back(source);
  translationOffsets.push_back(Vector3::zero());
  rotationOffsets.push_back(Quaternion::identity());
  // Retakes the offsets of the existing sources too, not just the new one's, so the blend starts
  // again from the current pose.
  if (constraintActive) ActivateAtRest();
  return static_cast<int>(sources.size()) - 1;
}

void ParentConstraint::RemoveSource(int index) {
  if (index < 0 || index >= sourceCount()) return;
  sources.erase(sources.begin() + index);
  // Reflect fills the offset lists separately, so either may be shorter than sources and needs its
  // own bound.
  if (index < static_cast<int>(translationOffsets.size())) translationOffsets.erase(translationOffsets.begin() + index);
  if (index < static_cast<int>(rotationOffsets.size())) rotationOffsets.erase(rotationOffsets.begin() + index);
}

void ParentConstraint::SetConstraintActive(bool active) {
  // Only the switch from off to on captures; a repeated true keeps the offsets.
  if (active && !constraintActive) ActivateAtRest();
  constraintActive = active;
}

void ParentConstraint::ActivateAtRest() {
  translationOffsets.resize(sources.size(), Vector3::zero());
  rotationOffsets.resize(sources.size(), Quaternion::identity());
  const Transform* own = transform();
  for (size_t i = 0; i < sources.size(); ++i) {
    const Transform* s = sources[i].sourceTransform.get();
    if (!s) continue;
    translationOffsets[i] = s->InverseTransformPoint(own->position());
    // Follow computes source rotation * turn, which gives back the object's present rotation while
    // the source stays still.
    rotationOffsets[i] = Quaternion::Inverse(s->rotation()) * own->rotation();
  }
}

void ParentConstraint::Follow() {
  if (!constraintActive || weight <= 0.0f) return;
  // Positions blend linearly; rotations by successive slerps weighted by the share so far, which
  // for one source is that source's rotation exactly.
  Vector3 position = Vector3::zero();
  Quaternion rotation = Quaternion::identity();
  float total = 0.0f;
  for (size_t i = 0; i < sources.size(); ++i) {
    const Transform* s = sources[i].sourceTransform.get();
    const float w = sources[i].weight;
    if (!s || w <= 0.0f) continue;
    const Vector3 offset = i < translationOffsets.size() ? translationOffsets[i] : Vector3::zero();
    const Quaternion turn = i < rotationOffsets.size() ? rotationOffsets[i] : Quaternion::identity();
    const Vector3 p = s->TransformPoint(offset);
    const Quaternion q = s->rotation() * turn;
    total += w;
    position = position + p * w;
    // The first source used sets the rotation outright, as total then equals w. Weights 1, 1, 2 go
    // on with slerp steps of 1/2 and 2/4.
    rotation = total == w ? q : Quaternion::Slerp(rotation, q, w / total);
  }
  // With no usable source the object keeps its pose, and the division below never sees zero.
  if (total <= 0.0f) return;
  position = position / total;
  Transform* own = transform();
  // Blends from the pose the object has now, so at weight 0.5 a call covers half the remaining
  // distance.
  if (weight < 1.0f) {
    position = Vector3::Lerp(own->position(), position, weight);
    rotation = Quaternion::Slerp(own->rotation(), rotation, weight);
  }
  own->SetPositionAndRotation(position, rotation);
}

void ParentConstraint::OnLateFrame() { Follow(); }

NUVEK_REGISTER_COMPONENT(ParentConstraint);

}  // namespace engine
