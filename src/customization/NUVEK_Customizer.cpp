#include "customization/NUVEK_Customizer.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_KindTable.h"
#include "vehicle/framework/NUVEK_Singleton.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Customizer);

// The main component's customizer slot: looked up on the root's direct children on first use.
NUVEK_Customizer* NUVEK_MainComponent::Customizer() {
  if (!_customizer) _customizer = NUVEK_TryGetComponentInChildren::Get<NUVEK_Customizer>(transform());
  return _customizer.get();
}
void NUVEK_MainComponent::SetCustomizer(NUVEK_Customizer* v) { _customizer = v; }

static const bool nuvekCustomizerKind = NUVEK_AddKind(
    typeid(NUVEK_Customizer),
    {.file = [](NUVEK_Component* c, NUVEK_CarController* v) { v->SetCustomizer(static_cast<NUVEK_Customizer*>(c)); },
     .reset = [](engine::Component* c) { static_cast<NUVEK_Customizer*>(c)->Reload(); },
     .gather = [](NUVEK_MainComponent* main) { main->Customizer(); }});
