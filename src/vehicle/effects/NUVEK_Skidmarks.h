#pragma once
// The tyre marks on one kind of ground: a fixed ring of cross-sections that sliding wheels add
// to, turned into one triangle mesh late in each frame in which it changed. The ring is recycled:
// once full, the newest section overwrites the oldest. Each section's darkness is the strength of
// the slide that laid it. The mesh is rebuilt on the main thread, or, where worker threads are
// available, on a worker from a copy of the ring, the finished arrays being put into the mesh back
// on the main thread.
#include <memory>
#include <vector>

#include "vehicle/effects/NUVEK_BackgroundJob.h"
#include "vehicle/effects/NUVEK_SkidmarkMesh.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

class NUVEK_Skidmarks : public NUVEK_GenericComponent {
 public:
  // --- run-time state -----------------------------------------------------------------------
  std::unique_ptr<NUVEK_BackgroundJob> cancellationTokenSource = std::make_unique<NUVEK_BackgroundJob>();  ///< the background build, cancelled on destroy
  bool asyncDrawing = false;                  ///< a background build is in flight
  engine::Ref<engine::MeshRenderer> meshFilter;  ///< the renderer holding the mesh
  engine::Mesh* mesh = nullptr;               ///< the renderer's own mesh, rebuilt

  // --- authored -------------------------------------------------------------------------------
  int maxMarks = 1024;          ///< sections in the ring
  float groundOffset = 0.02f;   ///< m, lift of each section along its normal
  float minDistance = 0.1f;     ///< m², least squared spacing of consecutive sections

  // --- run-time state -------------------------------------------------------------------------
  int numMarks = 0;                     ///< sections added since the last clean; next slot numMarks % maxMarks
  std::vector<MarkSection> skidmarks;   ///< the ring
  bool updated = false;                 ///< sections changed since the last rebuild

  /// Adds a section joined to the one with running index `lastIndex` (-1 starts a strip). Returns
  /// the new section's running index; `lastIndex` when it is too close to that one; -1 when
  /// refused (negative intensity, zero position or normal).
  int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, float width, int lastIndex);
  /// Forgets every section; the next rebuild makes an empty mesh.
  void Clean();
  /// Starts a rebuild on a worker from a copy of the ring.
  void Draw();
  /// Rebuilds on the calling thread.
  void DrawRaw();
  /// The arrays of the ring as it stands (what both rebuilds put into the mesh).
  MarkMeshData BuildMeshData() const { return BuildMarkMesh(skidmarks, numMarks, maxMarks); }

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;
  void OnDestroyed() override;

 private:
  void Apply(MarkMeshData data);
  /// Takes a finished background build, if any.
  void CollectBackgroundBuild();
  std::shared_ptr<MarkMeshData> pending_;  // written by the worker, read once it is done
};
