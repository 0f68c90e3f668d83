#include "vehicle/effects/NUVEK_Skidmarks.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using engine::Vector3;

void NUVEK_Skidmarks::Reflect(engine::Reflector& r) {
  r.Field("maxMarks", maxMarks);
  r.Field("groundOffset", groundOffset);
  r.Field("minDistance", minDistance);
}

void NUVEK_Skidmarks::OnCreate() {
  // Sections are world positions: the mesh sits at the world origin.
  transform()->SetPositionAndRotation(Vector3::zero(), engine::Quaternion::identity());
  maxMarks = std::max(maxMarks, 1);
  skidmarks.assign(static_cast<size_t>(maxMarks), MarkSection{});
  meshFilter = GetComponent<engine::MeshRenderer>();
  if (engine::MeshRenderer* r = meshFilter.get()) {
    mesh = r->GetOwnMesh();
    mesh->MarkDynamic();
  }
  updated = false;
  asyncDrawing = false;
}

void NUVEK_Skidmarks::OnEnable() {
  updated = false;
  asyncDrawing = false;
}

void NUVEK_Skidmarks::OnDisable() {
  // A build started before is dropped; the next change rebuilds.
  if (cancellationTokenSource && cancellationTokenSource->InFlight()) {
    cancellationTokenSource->Cancel();
    cancellationTokenSource->Finish();
  }
  updated = false;
  asyncDrawing = false;
}

void NUVEK_Skidmarks::OnDestroyed() {
  if (!cancellationTokenSource) cancellationTokenSource = std::make_unique<NUVEK_BackgroundJob>();
  cancellationTokenSource->Cancel();
  cancellationTokenSource.reset();  // waits for the worker to let go of the copy
}

int NUVEK_Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, float width, int lastIndex) {
  intensity = std::min(intensity, 1.0f);
  if (intensity < 0.0f) return -1;
  if (pos.IsZero() || normal.IsZero()) return -1;
  if (lastIndex > 0) {
    const MarkSection& prev = skidmarks[static_cast<size_t>(lastIndex % maxMarks)];
    if ((pos - prev.pos).sqrMagnitude() < minDistance) return lastIndex;
  }
  MarkSection& cur = skidmarks[static_cast<size_t>(numMarks % maxMarks)];
  cur.pos = pos + normal * groundOffset;
  cur.normal = normal;
  cur.intensity = intensity;
  cur.lastIndex = lastIndex;
  if (lastIndex != -1) {
    MarkSection& prev = skidmarks[static_cast<size_t>(lastIndex % maxMarks)];
    Vector3 across = Vector3::Cross(cur.pos - prev.pos, normal);
    const float len = across.magnitude();
    across = len > 1e-5f ? across / len : Vector3::zero();
    cur.tangent = engine::Vector4{across.x, across.y, across.z, 1.0f};
    cur.posl = cur.pos + across * width * 0.5f;
    cur.posr = cur.pos - across * width * 0.5f;
    // The first section of a strip takes the edges of its successor: the strip shows from its
    // second segment on.
    if (prev.lastIndex < 0) {
      prev.tangent = cur.tangent;
      prev.posl = cur.posl;
      prev.posr = cur.posr;
    }
  }
  const int index = numMarks++;
  updated = true;
  return index;
}

void NUVEK_Skidmarks::Clean() {
  numMarks = 0;
  updated = true;
}

void NUVEK_Skidmarks::OnLateFrame() {
  CollectBackgroundBuild();
  if (!updated) return;
  const NUVEK_SceneManager* scene = NUVEK_SceneManager::Existing();
  if (!scene || !scene->mutlithreadingSupported) {
    updated = false;
    DrawRaw();
  } else if (!asyncDrawing) {
    updated = false;
    Draw();
  }
  // Otherwise a build is in flight: `updated` stays set, so the changes made meanwhile are built
  // as soon as it is done.
}

void NUVEK_Skidmarks::DrawRaw() { Apply(BuildMeshData()); }

void NUVEK_Skidmarks::Draw() {
  if (!cancellationTokenSource) cancellationTokenSource = std::make_unique<NUVEK_BackgroundJob>();
  // The worker builds from copies taken now; the main thread goes on adding to the ring.
  auto ring = std::make_shared<std::vector<MarkSection>>(skidmarks);
  auto out = std::make_shared<MarkMeshData>();
  const int count = numMarks, size = maxMarks;
  if (!cancellationTokenSource->Start([ring, out, count, size](const engine::CancellationToken& cancel) {
        *out = BuildMarkMesh(*ring, count, size, &cancel);
      }))
    return;
  pending_ = std::move(out);
  asyncDrawing = true;
}

void NUVEK_Skidmarks::CollectBackgroundBuild() {
  if (!asyncDrawing || !cancellationTokenSource || !cancellationTokenSource->Ready()) return;
  const bool complete = cancellationTokenSource->Finish();
  if (complete && pending_) Apply(std::move(*pending_));
  pending_.reset();
  asyncDrawing = false;
}

void NUVEK_Skidmarks::Apply(MarkMeshData data) {
  if (!mesh) return;
  mesh->Clear();
  mesh->SetVertices(std::move(data.vertices));
  mesh->SetNormals(std::move(data.normals));
  mesh->SetTangents(std::move(data.tangents));
  mesh->SetTriangles(std::move(data.triangles));
  mesh->SetColors(std::move(data.colors));
  mesh->SetUVs(std::move(data.uvs));
  mesh->RecalculateBounds();
}

NUVEK_REGISTER_COMPONENT(NUVEK_Skidmarks);
