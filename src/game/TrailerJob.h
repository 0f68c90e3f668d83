#pragma once
// A delivery: a trailer to bring within `completionDistance` of its destination. Each frame, while
// the trailer's object has a parent (job trailers wait under a group object, so the job runs from
// the start), the label shows "Distance: " + whole metres; in reach of the destination the job pays
// its reward into the money account, clears the label and removes the trailer. Done is final.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

class TrailerJob : public engine::Component {
 public:
  // --- authored per job ------------------------------------------------------------------------
  engine::Ref<engine::GameObject> trailer;     ///< the trailer to deliver
  engine::Ref<engine::Transform> destination;  ///< the delivery point (required)
  int reward = 200;                            ///< paid on delivery
  float completionDistance = 10.0f;            ///< m, delivery radius around the destination
  engine::Ref<engine::ui::Text> distanceText;  ///< optional distance read-out
  // --- run-time state --------------------------------------------------------------------------
  bool trailerAttached = false;  ///< the trailer has been picked up
  bool jobCompleted = false;     ///< delivered; the job stays done

  /// The label's text for a distance of `metres`: whole metres, halves to the even number.
  static std::string DistanceLabel(double metres);

  void CompleteJob();

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
};
