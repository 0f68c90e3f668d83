#pragma once
// The data of skid marks: one cross-section of a mark strip, and the triangle arrays built from a
// ring of them. Building is a pure function of a ring, so it runs alike on the main thread and on
// a worker (which gets its own copy of the ring).
#include <cstdint>
#include <vector>

#include "engine/core/TaskPool.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

/// One cross-section of a mark strip.
struct MarkSection {
  engine::Vector3 pos;      ///< m, world, centre point lifted off the ground
  engine::Vector3 normal;   ///< ground normal at the point
  engine::Vector4 tangent;  ///< unit vector across the strip in xyz, 1 in w
  engine::Vector3 posl;     ///< m, world, left edge
  engine::Vector3 posr;     ///< m, world, right edge
  float intensity = 0.0f;   ///< 0..1, darkness of the mark
  int lastIndex = 0;        ///< running index of the previous section of the strip, -1 starts a strip
};

/// The arrays of a mark mesh: four vertices and six indices per drawn segment.
struct MarkMeshData {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector4> tangents;
  std::vector<engine::Color> colors;
  std::vector<engine::Vector2> uvs;
  std::vector<uint32_t> triangles;

  bool operator==(const MarkMeshData&) const = default;
};

/// Builds the mesh arrays of a ring of `maxMarks` sections of which `numMarks` were ever written.
/// A section is drawn joined to its predecessor while that one has not been overwritten; segments
/// whose predecessor is empty or 10 m or more away keep their slot but stay degenerate.
/// `cancel`, when given, is asked now and then and stops the build early (the result is then
/// incomplete and must not be used).
MarkMeshData BuildMarkMesh(const std::vector<MarkSection>& ring, int numMarks, int maxMarks,
                           const engine::CancellationToken* cancel = nullptr);
