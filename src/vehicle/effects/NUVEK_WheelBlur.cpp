/*
 * Turns the vehicle's speed into a blur amount each late frame and shows it as rotated,
 * see-through copies of the wheel meshes. UpdateBlur works out the amount and either hides all
 * copies or passes each wheel to Follow, which poses and fades them. Follow calls Rebuild first
 * when the wheel shows another renderer or mesh than the one copied. Hiding only deactivates the
 * copies, so they are used again the next time the blur shows.
 */
#include "vehicle/effects/NUVEK_WheelBlur.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {
constexpr const char* kGhostPrefix = "WheelBlur_";
// One turn per minute is 360 degrees in 60 seconds, hence 6.
constexpr float kRpmToDegreesPerSecond = 6.0f;

// With a start position of 0, rfind can match only at the very beginning, which makes this a
// prefix test. The copies are children of the renderer they imitate, so without it a copy could be
// taken for the wheel itself.
bool IsGhost(const engine::GameObject* go) { return go->name.rfind(kGhostPrefix, 0) == 0; }

// The renderer the wheel shows now: the first active one under its model that is not a copy.
engine::MeshRenderer* ShownRenderer(const engine::Transform* model) {
  for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(false))
    if (r->enabled() && r->mesh && !IsGhost(r->gameObject())) return r;
  return nullptr;
}
}  // namespace

void NUVEK_WheelBlur::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("blurSpeed", blurSpeed);
  r.Field("fullBlurSpeed", fullBlurSpeed);
  r.Field("ghostCount", ghostCount);
  r.Field("exposure", exposure);
  r.Field("maxSpread", maxSpread);
  r.Field("maxAlpha", maxAlpha);
}

void NUVEK_WheelBlur::Reload() {
  blur = 0.0f;
  Hide();
}

void NUVEK_WheelBlur::OnLateFrame() { UpdateBlur(); }
// The copies hang under the wheel models, not under this component, so they have to be hidden
// explicitly here.
void NUVEK_WheelBlur::OnDisable() {
  NUVEK_Component::OnDisable();
  blur = 0.0f;
  Hide();
}

void NUVEK_WheelBlur::UpdateBlur() {
  NUVEK_CarController* car = CarController();
  // The lower limit avoids a division by zero, or a reversed ramp, when `fullBlurSpeed` is not
  // above `blurSpeed`.
  const float span = std::max(fullBlurSpeed - blurSpeed, 0.01f);
  // With the defaults, 65 km/h gives (65 - 30) / 70 = 0.5. No vehicle gives 0, and the early
  // return that follows keeps `car` from being used as null further down.
  blur = car ? std::clamp((car->absoluteSpeed() - blurSpeed) / span, 0.0f, 1.0f) : 0.0f;
  if (blur <= 0.0f) {
    Hide();
    return;
  }
  // The wheels are listed the first time the blur shows (their models have their pivots by then).
  if (wheels_.empty())
    for (const auto& w : car->AllWheelColliders())
      if (w) wheels_.push_back({w, {}, {}, {}});
  for (WheelGhosts& w : wheels_) Follow(w, blur);
}

void NUVEK_WheelBlur::Follow(WheelGhosts& w, float amount) {
  NUVEK_WheelCollider* wheel = w.wheel.get();
  engine::WheelCollider* collider = wheel ? wheel->WheelCollider() : nullptr;
  engine::MeshRenderer* source = wheel && wheel->wheelModel ? ShownRenderer(wheel->wheelModel.get()) : nullptr;
  if (!collider || !source) {
    for (auto& g : w.ghosts)
      if (g) g->SetActive(false);
    return;
  }
  if (source != w.source.get() || source->mesh != w.mesh || w.ghosts.empty()) Rebuild(w, source);
  // Fanned back against the rolling, each copy fainter than the one before.
  const float rolled = collider->rpm() * kRpmToDegreesPerSecond * exposure;
  // The sign survives the clamp, so rolling backwards fans the copies the other way. With the
  // defaults, 300 rpm gives 300 * 6 / 40 = 45 degrees, cut to 40.
  const float spread = std::clamp(rolled, -maxSpread, maxSpread);
  const int n = static_cast<int>(w.ghosts.size());
  for (int k = 0; k < n; ++k) {
    engine::GameObject* g = w.ghosts[static_cast<size_t>(k)].get();
    if (!g) continue;
    g->SetActive(true);
    const float step = static_cast<float>(k + 1) / static_cast<float>(n);
    // The rotation is relative to the source renderer, the copy's parent, so the copies keep
    // spinning with the wheel. Three copies at a spread of 40 sit at about -13.3, -26.7 and -40
    // degrees.
    g->transform()->SetLocalRotation(engine::Quaternion::Euler(-spread * step, 0.0f, 0.0f));
    auto* r = g->GetComponent<engine::MeshRenderer>();
    if (!r) continue;
    // At full blur with the defaults, three copies get about 0.55, 0.46 and 0.37.
    const float alpha = maxAlpha * amount * (1.0f - 0.5f * static_cast<float>(k) / static_cast<float>(n));
    for (int slot = 0; slot < static_cast<int>(r->sharedMaterials.size()); ++slot)
      if (engine::Material* m = r->GetMaterialInstance(slot)) {
        engine::Color c = m->color();
        c.a = alpha;
        m->SetMainColor(c);
      }
  }
}

// Recording the new source and mesh is what stops Follow from rebuilding again on the next frame.
void NUVEK_WheelBlur::Rebuild(WheelGhosts& w, engine::MeshRenderer* source) {
  for (auto& g : w.ghosts)
    if (g) world()->Destroy(g.get());
  w.ghosts.clear();
  w.source = source;
  w.mesh = source->mesh;
  const std::string name = std::string(kGhostPrefix) + source->gameObject()->name;
  // At least one copy is made even for a count of 0 or less, since an empty list would make Follow
  // rebuild every frame.
  for (int k = 0; k < std::max(ghostCount, 1); ++k) {
    engine::GameObject* g = world()->CreateObject(name, source->transform());
    g->layer = source->gameObject()->layer;
    g->AddComponentWith<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
      r.mesh = source->mesh;
      r.castShadows = false;
      r.receiveShadows = false;
      for (const auto& m : source->sharedMaterials) {
        // Each copy owns its materials, so changing blend mode and opacity leaves the wheel's
        // shared ones alone. An empty slot gets a dark grey.
        auto copy = std::make_shared<engine::Material>(m ? *m : engine::Material::Lit(engine::Color(0.1f, 0.1f, 0.1f, 1)));
        copy->blend = engine::BlendMode::Transparent;
        // Without depth writes, overlapping copies blend together and do not cut each other out.
        copy->zWrite = false;
        r.sharedMaterials.push_back(std::move(copy));
      }
    });
    w.ghosts.emplace_back(g);
  }
}

void NUVEK_WheelBlur::Hide() {
  for (WheelGhosts& w : wheels_)
    for (auto& g : w.ghosts)
      if (g && g->activeSelf()) g->SetActive(false);
}

// Counts across all listed wheels. A copy that is active itself but sits under an inactive model
// does not count.
int NUVEK_WheelBlur::VisibleGhosts() const {
  int n = 0;
  for (const WheelGhosts& w : wheels_)
    for (const auto& g : w.ghosts)
      if (g && g->activeInHierarchy()) ++n;
  return n;
}

NUVEK_REGISTER_COMPONENT(NUVEK_WheelBlur);
