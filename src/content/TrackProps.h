#pragma once
// Places the test track's roadside props at creation: trees of several kinds and bushes on the
// grass, marker posts, chevron signs and fences by the road, barriers on the outside of the turns,
// cones at the start and two ramps on the infield dirt trail. The scenery comes in two sets, the
// full one from `detailQuality` up (more bushes, fences, rounder crowns) and a lighter one below
// it, switched whenever the quality level changes; the colliders are the same for both.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TrackProps : public engine::Component {
 public:
  int treeCount = 140;
  int bushCount = 160;     ///< of the full set only
  int detailQuality = 2;   ///< lowest quality level ("High") that shows the full set
  int seed = 7;            ///< the same props every run

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::GameObject> highDetail_, lowDetail_;
  int shownHigh_ = -1;  ///< which set is active: -1 not decided yet
};
