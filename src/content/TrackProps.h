#pragma once
// Places the test track's roadside props at creation: trees on the grass, barriers on the outside
// of the turns, cones at the start and two ramps on the infield dirt trail.
#include "engine/core/Component.h"

class TrackProps : public engine::Component {
 public:
  int treeCount = 140;
  int seed = 7;  ///< the same props every run

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
};
