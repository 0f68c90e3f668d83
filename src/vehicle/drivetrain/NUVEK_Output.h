#pragma once
// The torque record that each drive-train stage (engine, clutch, gearbox, differential) hands to
// the next one, and the data-wired event that carries it. A stage keeps one record and reuses it
// for every push; its listeners copy the value they need and must not keep the pointer.
#include "engine/core/CallbackList.h"
#include "engine/core/Reflect.h"

/// Torque handed from one drive-train stage to the next.
struct NUVEK_Output {
  float NM = 0.0f;  ///< N·m handed to the next stage

  void Reflect(engine::Reflector& r) { r.Field("NM", NM); }
};

/// Listeners of a stage's torque, named in the vehicle data (for example the clutch's
/// ReceiveOutput on the engine's event). Called in the order they were added.
/// GetPersistentEventCount() is the number of listeners in the data (the gearbox splits by it).
using NUVEK_Event_Output = engine::CallbackList<NUVEK_Output*>;
