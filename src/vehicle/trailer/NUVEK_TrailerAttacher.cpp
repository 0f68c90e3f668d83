/*
 * Turns a trigger contact into a coupling: the entering collider's attacher supplies the trailer,
 * the parent chain of this one supplies the vehicle, and the trailer itself decides whether to
 * accept.
 */
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

void NUVEK_TrailerAttacher::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("_trailer", _trailer);
  r.Field("attachedTrailer", attachedTrailer);
  r.Field("trigger", trigger);
}

NUVEK_TruckTrailer* NUVEK_TrailerAttacher::Trailer() {
  if (!trailerLookedUp_) {
    // Marked before the search, so an empty result is remembered too and the parent chain is
    // searched at most once.
    trailerLookedUp_ = true;
    if (!_trailer) _trailer = GetComponentInParent<NUVEK_TruckTrailer>(true);
  }
  return _trailer.get();
}

void NUVEK_TrailerAttacher::OnTriggerEnter(engine::Collider* other) {
  auto* theirs = other ? other->GetComponent<NUVEK_TrailerAttacher>() : nullptr;
  NUVEK_TruckTrailer* trailer = theirs ? theirs->Trailer() : nullptr;
  if (!trailer) return;
  attachedTrailer = trailer;
  if (auto* vehicle = GetComponentInParent<NUVEK_CarController>(true)) trailer->AttachTrailer(vehicle);
}

NUVEK_REGISTER_COMPONENT(NUVEK_TrailerAttacher);
