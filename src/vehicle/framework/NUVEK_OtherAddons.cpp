/*
 * Generates a getter and a setter for the optional add-ons from one macro and registers the holder
 * type with the engine. A getter searches only while its slot is empty, so an add-on stored
 * through its setter is returned without a search.
 */
#include "vehicle/framework/NUVEK_OtherAddons.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/addons/NUVEK_AI.h"
#include "vehicle/drivetrain/NUVEK_Limiter.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/addons/NUVEK_Recorder.h"
#include "vehicle/framework/NUVEK_Singleton.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"
#include "vehicle/addons/NUVEK_Visual_Dashboard.h"
#include "vehicle/cameras/NUVEK_Exterior_Cameras.h"
#include "vehicle/effects/NUVEK_BodyTilt.h"
#include "vehicle/effects/NUVEK_Exhausts.h"
#include "vehicle/effects/NUVEK_WheelBlur.h"

// Each add-on is looked up on the holder's own direct children the first time it is asked for
// (the fuel tank's in customization/NUVEK_FuelTank.cpp).
#define NUVEK_ADDON(Prop, Type, field)                                                      \
  Type* NUVEK_OtherAddons::Prop() {                                                         \
    if (!field) field = NUVEK_TryGetComponentInChildren::Get<Type>(transform());            \
    return field.get();                                                                     \
  }                                                                                         \
  void NUVEK_OtherAddons::Set##Prop(Type* v) { field = v; }

// The first argument names both methods: this line makes Nos() and SetNos(). Each line needs a
// matching pair of declarations and a field in the header. A missing add-on is searched for again
// on each call, so callers must handle null, and setting null only makes the next call search
// again.
NUVEK_ADDON(Nos, NUVEK_Nos, _nos)
NUVEK_ADDON(Dashboard, NUVEK_Visual_Dashboard, _dashboard)
NUVEK_ADDON(ExteriorCameras, NUVEK_Exterior_Cameras, _exteriorCameras)
NUVEK_ADDON(Exhausts, NUVEK_Exhausts, _exhausts)
NUVEK_ADDON(AI, NUVEK_AI, _AI)
NUVEK_ADDON(Recorder, NUVEK_Recorder, _recorder)
NUVEK_ADDON(TrailAttacher, NUVEK_TrailerAttacher, _trailerAttacher)
NUVEK_ADDON(Limiter, NUVEK_Limiter, _limiter)
NUVEK_ADDON(WheelBlur, NUVEK_WheelBlur, _wheelBlur)
NUVEK_ADDON(BodyTilt, NUVEK_BodyTilt, _bodyTilt)

NUVEK_REGISTER_COMPONENT(NUVEK_OtherAddons);
