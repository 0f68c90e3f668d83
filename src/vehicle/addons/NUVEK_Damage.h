#pragma once
// Collisions leave marks: the body meshes dent around the contact, wheels are knocked out of
// place and can tear off, detachable panels weaken and come off, lamps break. A collision computes
// the target vertices and wheel places; the next frame applies them (the vertex copies optionally
// on a background task that finishes on the main thread). A repair puts every vertex, wheel,
// panel and lamp back; the damage can be stored as JSON text in the preference store.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TaskPool.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Physics.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class MeshRenderer;
class Mesh;
}  // namespace engine
class NUVEK_Light;
class NUVEK_DetachablePart;
class NUVEK_WheelCollider;

class NUVEK_Damage : public NUVEK_Component {
 public:
  /// The vertices of one mesh, in the mesh's own coordinates.
  struct OriginalMeshVerts {
    std::vector<engine::Vector3> meshVerts;
    void Reflect(engine::Reflector& r);
  };
  /// One wheel's local place.
  struct OriginalWheelPos {
    engine::Vector3 wheelPosition{};
    engine::Quaternion wheelRotation{};
    void Reflect(engine::Reflector& r);
  };
  /// The stored damage: what the meshes and wheels were and are, and which lamps are broken.
  struct DamageData {
    std::vector<OriginalMeshVerts> originalMeshData;
    std::vector<OriginalMeshVerts> damagedMeshData;
    std::vector<OriginalWheelPos> originalWheelData;
    std::vector<OriginalWheelPos> damagedWheelData;
    std::vector<bool> lightData;  ///< per entry of `lights`: that lamp is broken
    void Reflect(engine::Reflector& r);
  };

  // --- authored -------------------------------------------------------------------------------
  std::shared_ptr<engine::CancellationSource> cancellationTokenSource =
      std::make_shared<engine::CancellationSource>();  ///< cancelled when the component is destroyed
  std::string saveName;  ///< key prefix of the stored damage (+ "_DamageData")
  std::vector<engine::Ref<engine::MeshRenderer>> meshFilters;  ///< the deformable meshes, found at start
  std::vector<engine::Ref<NUVEK_Light>> lights;                ///< found at start
  std::vector<engine::Ref<NUVEK_DetachablePart>> parts;        ///< found at start
  std::vector<engine::Ref<NUVEK_WheelCollider>> wheels;        ///< found at start
  bool automaticInstallation = true;   ///< gather meshes, lamps, parts and wheels at start
  unsigned damageFilter = 0xFFFFFFFFu;  ///< layers whose collisions cause damage
  float maximumDamage = 0.5f;          ///< m, largest move of a vertex (≤ 0: unlimited); half of it tears a wheel off
  bool processInactiveGameobjects = false;  ///< the start-up search includes inactive objects
  bool meshDeformation = true;
  float deformationRadius = 0.75f;     ///< m, reach of a dent
  float deformationMultiplier = 1.0f;  ///< dent strength
  float minimumCollisionImpulse = 0.5f;  ///< smaller scaled impacts do nothing
  float minimumVertDistanceForDamagedMesh = 0.002f;  ///< m, farther after a repair: still marked damaged

  // --- run-time state -------------------------------------------------------------------------
  std::vector<OriginalMeshVerts> originalMeshData;  ///< per mesh: undamaged vertices
  std::vector<OriginalMeshVerts> damagedMeshData;   ///< per mesh: target vertices
  std::vector<OriginalWheelPos> originalWheelData;  ///< per wheel: undamaged local place
  std::vector<OriginalWheelPos> damagedWheelData;   ///< per wheel: target local place
  DamageData damageData;                            ///< the record used for storing
  bool repairNow = false;     ///< a repair is asked for
  bool repaired = true;       ///< the vehicle is in its undamaged state
  bool deformingNow = false;  ///< new damage waits to be applied
  bool deformed = false;      ///< the last damage has been applied

  // --- authored -------------------------------------------------------------------------------
  bool recalculateNormals = false;  ///< normals recomputed after each change
  bool recalculateBounds = false;   ///< bounds recomputed after each change
  bool wheelDamage = true;
  float wheelDamageRadius = 0.75f;  ///< m
  float wheelDamageMultiplier = 1.0f;
  bool wheelDetachment = true;
  bool lightDamage = true;
  float lightDamageRadius = 0.75f;  ///< m
  float lightDamageMultiplier = 1.0f;
  bool partDamage = true;
  float partDamageRadius = 0.75f;   ///< m, for parts without colliders
  float partDamageMultiplier = 1.0f;

  // --- run-time state -------------------------------------------------------------------------
  engine::ContactPoint contactPoint;  ///< first contact of the last damaging collision

  /// Called by the car controller on every collision start.
  void OnCollision(const engine::Collision& collision);
  /// Damage from an impact of scaled strength `impact` (0..10) at world point `point`: the
  /// collision's work once its impulse is known (also for tools and benchmarks).
  void Damage(float impact, engine::Vector3 point);
  void Reload();

  /// Stores, restores or erases the damage under saveName + "_DamageData".
  void Save();
  void Load();
  void Delete();
  /// The key of the stored record.
  std::string SaveKey() const { return saveName + "_DamageData"; }

  /// True while background copies are being made (they finish on a later frame).
  bool BusyInBackground() const { return pendingTasks_ > 0; }

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // --- the steps, direct and background (public for tests and benchmarks) -----------------------
  void ApplyDamage();
  void ApplyDamageInBackground();
  void RepairDamage();
  void RepairDamageInBackground();

 private:
  void Install();
  void TakeOriginals();
  void DentMeshes(float impact, engine::Vector3 point, engine::Vector3 direction);
  void DamageWheels(float impact, engine::Vector3 point, engine::Vector3 direction);
  void DamageParts(float impact, engine::Vector3 point);
  void DamageLights(float impact, engine::Vector3 point);
  void DetachWheel(NUVEK_WheelCollider* wheel);
  /// The wheels' targets on their transforms.
  void ApplyWheels();
  /// Wheels, parts and lamps back; false when a wheel was left out of place.
  bool RepairWheelsPartsLamps();
  /// Writes one mesh's vertices (and normals and bounds when asked).
  void WriteMesh(size_t i, std::vector<engine::Vector3> verts, std::vector<engine::Vector3>* normals);
  /// Copies target arrays on a task per mesh and writes each mesh once its copy is back.
  void CopyInBackground(const std::vector<OriginalMeshVerts>& source);
  /// Checks a stored record against this vehicle: false with the reason when it does not fit.
  bool RecordFits(const DamageData& data, std::string& why) const;
  bool UseBackground() const;

  int pendingTasks_ = 0;  ///< background copies still out
  std::vector<std::shared_ptr<engine::CancellationSource>> meshCopies_;  ///< per mesh, the copy last sent out
  std::vector<std::shared_ptr<const std::vector<uint32_t>>> triangles_;  ///< per mesh, for normals off the main thread
};
