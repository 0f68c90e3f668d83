// The damage model's frame work: applying new damage to the meshes and wheels, and the repair,
// each either directly or with the vertex copies on background tasks that finish on the main thread.
#include <algorithm>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/addons/NUVEK_DetachablePart.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Vector3;

bool NUVEK_Damage::UseBackground() const {
  NUVEK_SceneManager* m = NUVEK_SceneManager::Existing();
  return m && m->mutlithreadingSupported;
}

void NUVEK_Damage::OnFrame() {
  const bool background = UseBackground();
  if (repairNow && !repaired) background ? RepairDamageInBackground() : RepairDamage();
  if (deformingNow && !deformed) background ? ApplyDamageInBackground() : ApplyDamage();
}

void NUVEK_Damage::WriteMesh(size_t i, std::vector<Vector3> verts, std::vector<Vector3>* normals) {
  engine::MeshRenderer* mr = i < meshFilters.size() ? meshFilters[i].get() : nullptr;
  engine::Mesh* mesh = mr && mr->mesh ? mr->GetOwnMesh() : nullptr;
  if (!mesh || verts.size() != static_cast<size_t>(mesh->vertexCount())) return;
  mesh->SetVertices(std::move(verts));  // also fits the bounds to the vertices
  if (recalculateNormals) {
    if (normals) mesh->SetNormals(std::move(*normals));
    else mesh->RecalculateNormals();
  }
  if (recalculateBounds) mesh->RecalculateBounds();
}

void NUVEK_Damage::ApplyWheels() {
  for (size_t k = 0; k < wheels.size() && k < damagedWheelData.size(); ++k)
    if (NUVEK_WheelCollider* w = wheels[k].get()) w->transform()->SetLocalPosition(damagedWheelData[k].wheelPosition);
}

void NUVEK_Damage::ApplyDamage() {
  deformingNow = false;
  deformed = true;
  for (size_t i = 0; i < meshFilters.size() && i < damagedMeshData.size(); ++i) {
    if (cancellationTokenSource->IsCancellationRequested()) return;
    WriteMesh(i, damagedMeshData[i].meshVerts, nullptr);
  }
  ApplyWheels();
}

void NUVEK_Damage::CopyInBackground(const std::vector<OriginalMeshVerts>& source) {
  struct Result {
    std::vector<Vector3> verts;
    std::vector<Vector3> normals;
  };
  for (size_t i = 0; i < meshFilters.size() && i < source.size(); ++i) {
    engine::MeshRenderer* mr = meshFilters[i].get();
    if (!mr || !mr->mesh) continue;
    // The task owns what it reads: the target array is handed over as one block (no per-vertex
    // work here), the triangles are shared and never change.
    auto result = std::make_shared<Result>();
    result->verts = source[i].meshVerts;
    const auto tris = triangles_[i];
    const bool normals = recalculateNormals && tris;
    // A fresh source per copy; a newer copy of the same mesh cancels the one still out, so an
    // older result never lands after a newer one.
    if (meshCopies_.size() < meshFilters.size()) meshCopies_.resize(meshFilters.size());
    if (meshCopies_[i]) meshCopies_[i]->Cancel();
    auto cancel = std::make_shared<engine::CancellationSource>();
    meshCopies_[i] = cancel;
    const auto owner = cancellationTokenSource;
    auto task = engine::TaskPool::Run(
        [result, tris, normals, owner](const engine::CancellationToken& token) {
          if (token.IsCancellationRequested() || owner->IsCancellationRequested()) return;
          if (normals) result->normals = engine::Mesh::SmoothNormals(result->verts, *tris);
        },
        cancel->token());
    const engine::RoutineId finish = StartRoutine(
        [](NUVEK_Damage* self, size_t index, std::shared_ptr<engine::TaskState> done, std::shared_ptr<Result> r,
           std::shared_ptr<engine::CancellationSource> own, std::shared_ptr<engine::CancellationSource> all,
           bool withNormals) -> engine::Routine {
          const engine::WaitUntil back{[done] { return done->IsDone(); }};  // named: see NUVEK_BackgroundTasks.cpp
          co_await back;
          --self->pendingTasks_;
          if (done->WasCancelled() || own->IsCancellationRequested() || all->IsCancellationRequested()) co_return;
          self->WriteMesh(index, std::move(r->verts), withNormals ? &r->normals : nullptr);
        }(this, i, task, result, cancel, owner, normals));
    if (finish) {
      ++pendingTasks_;
    } else {
      // Switched off meanwhile (no routines run): finish here.
      task->Wait();
      if (!task->WasCancelled()) WriteMesh(i, std::move(result->verts), normals ? &result->normals : nullptr);
    }
  }
}

void NUVEK_Damage::ApplyDamageInBackground() {
  deformingNow = false;
  deformed = true;
  if (cancellationTokenSource->IsCancellationRequested()) return;
  CopyInBackground(damagedMeshData);
  ApplyWheels();
}

bool NUVEK_Damage::RepairWheelsPartsLamps() {
  bool whole = true;
  for (size_t k = 0; k < wheels.size() && k < originalWheelData.size(); ++k) {
    NUVEK_WheelCollider* w = wheels[k].get();
    if (!w) continue;
    damagedWheelData[k].wheelPosition = originalWheelData[k].wheelPosition;
    w->transform()->SetLocalPosition(originalWheelData[k].wheelPosition);
    if ((w->transform()->localPosition() - originalWheelData[k].wheelPosition).magnitude() >=
        minimumVertDistanceForDamagedMesh)
      whole = false;
    w->transform()->SetLocalRotation(engine::Quaternion::identity());
    if (engine::WheelCollider* wc = w->WheelCollider(); wc && !wc->enabled()) wc->SetEnabled(true);
    w->Inflate();
  }
  for (const auto& p : parts)
    if (NUVEK_DetachablePart* part = p.get()) part->OnRepair();
  NUVEK_CarController* car = CarController();
  if (NUVEK_Lights* manager = car ? car->Lights() : nullptr)
    for (const auto& l : manager->lights)
      if (NUVEK_Light* lamp = l.get(); lamp && lamp->enabled()) {
        lamp->broken = false;
        lamp->strength = lamp->orgStrength;
      }
  return whole;
}

void NUVEK_Damage::RepairDamage() {
  repairNow = false;
  repaired = true;
  for (size_t i = 0; i < meshFilters.size() && i < originalMeshData.size(); ++i) {
    const std::vector<Vector3>& orig = originalMeshData[i].meshVerts;
    damagedMeshData[i].meshVerts = orig;
    WriteMesh(i, orig, nullptr);
    // Checked against what the mesh now holds: a mesh that refused the write stays damaged.
    engine::MeshRenderer* mr = meshFilters[i].get();
    if (!mr || !mr->mesh) continue;
    const std::vector<Vector3>& now = mr->mesh->vertices();
    for (size_t v = 0; v < orig.size() && v < now.size(); ++v)
      if ((now[v] - orig[v]).magnitude() >= minimumVertDistanceForDamagedMesh) {
        repaired = false;
        break;
      }
  }
  if (!RepairWheelsPartsLamps()) repaired = false;
}

void NUVEK_Damage::RepairDamageInBackground() {
  repairNow = false;
  repaired = true;
  // The undamaged arrays are the targets again; the copies into the meshes come back later.
  for (size_t i = 0; i < originalMeshData.size() && i < damagedMeshData.size(); ++i)
    damagedMeshData[i].meshVerts = originalMeshData[i].meshVerts;
  CopyInBackground(originalMeshData);
  if (!RepairWheelsPartsLamps()) repaired = false;
}
