#pragma once
// The game's own reference pictures (tests/reference/*.png): a view drawn offscreen is compared
// with the picture kept in the repository, with a tolerance for the small differences of drivers.
//
// To make them again after a change of the looks (one command, from the source folder):
//   scripts/update-references
// which builds the visual tests and runs the reference views with NUVEK_UPDATE_REFERENCES=1: each
// view then writes its picture instead of comparing it. NUVEK_REFERENCE_DIR writes (or compares)
// them in another folder, e.g. to keep pictures of an older build beside the new ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "support/Scratch.h"

namespace visual {

/// How far a view may stray from its reference.
struct PictureTolerance {
  float meanDifference = 0.03f;   ///< mean absolute difference per channel, 0..1
  float changedShare = 0.06f;     ///< share of pixels that differ by more than 0.25 in a channel
};

inline std::filesystem::path ReferenceDir() {
  if (const char* dir = std::getenv("NUVEK_REFERENCE_DIR"); dir && *dir) return dir;
  return std::filesystem::path(NUVEK_SOURCE_RESOURCES).parent_path() / "tests" / "reference";
}

inline bool UpdatingReferences() {
  const char* v = std::getenv("NUVEK_UPDATE_REFERENCES");
  return v && *v && std::string(v) != "0";
}

/// Compares `picture` with tests/reference/<name>.png, or writes it there while updating. On a
/// mismatch the picture drawn now is kept in the test's scratch folder beside a copy of the reference.
inline void MatchReference(const engine::Image& picture, const std::string& name, PictureTolerance tol = {}) {
  ASSERT_FALSE(picture.rgba.empty()) << name << ": nothing was drawn";
  const std::filesystem::path path = ReferenceDir() / (name + ".png");
  if (UpdatingReferences()) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(engine::SavePng(path.string(), picture)) << "cannot write " << path;
    ::testing::Test::RecordProperty("reference_written", path.string());
    return;
  }
  const engine::Image reference = engine::LoadImageFile(path.string());
  ASSERT_FALSE(reference.rgba.empty()) << path << " is missing: make it with scripts/update-references";
  ASSERT_EQ(reference.width, picture.width) << path << " has another size: make it again with scripts/update-references";
  ASSERT_EQ(reference.height, picture.height) << path;
  double sum = 0.0;
  size_t changed = 0;
  const size_t pixels = picture.rgba.size() / 4;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d = std::abs(int(picture.rgba[i + c]) - int(reference.rgba[i + c]));
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > 64) ++changed;
  }
  const float mean = static_cast<float>(sum / (3.0 * 255.0 * static_cast<double>(pixels)));
  const float share = static_cast<float>(changed) / static_cast<float>(pixels);
  ::testing::Test::RecordProperty(name + "_mean_difference", std::to_string(mean));
  const bool ok = mean <= tol.meanDifference && share <= tol.changedShare;
  if (!ok) {
    engine::SavePng(ScratchPath(name + "_now.png"), picture);
    engine::SavePng(ScratchPath(name + "_reference.png"), reference);
  }
  EXPECT_TRUE(ok) << name << " differs from " << path << ": mean difference " << mean << " (at most "
                  << tol.meanDifference << "), " << share * 100.0f << " % of the pixels changed (at most "
                  << tol.changedShare * 100.0f << " %). The picture drawn now is in " << ScratchDir()
                  << "; if the change is meant, run scripts/update-references.";
}

}  // namespace visual
