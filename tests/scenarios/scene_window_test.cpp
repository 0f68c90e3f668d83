// Starting a scene to look at, through the whole application in-process: the scenarios' test
// scenes and the empty scene have no camera, so a window is refused with one line saying why,
// while the gameplay scenes draw; a headless run that draws nothing needs no camera.
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "support/Scratch.h"

namespace {

struct Started {
  int code = -1;
  std::string errors;  ///< what the run wrote to stderr
};

Started Start(const std::string& scene, bool headless, bool draw) {
  AppOptions options;
  options.scene = scene;
  options.headless = headless;
  options.offscreen = draw;
  options.frames = 2;
  options.dataDir = ScratchDir();
  testing::internal::CaptureStderr();
  Application app(options, "nuvek");
  Started s;
  s.code = app.Run();
  s.errors = testing::internal::GetCapturedStderr();
  return s;
}

// Lines of a text that mention `word`.
int LinesWith(const std::string& text, const std::string& word) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(word) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

}  // namespace

TEST(SceneWindow, ScenesWithoutACameraAreRefusedWithOneLine) {
  for (const char* scene : {"Flat Test", "Terrain Test", "Empty"}) {
    SCOPED_TRACE(scene);
    const Started s = Start(scene, true, true);
    EXPECT_EQ(s.code, 2);
    const std::string line = std::string("nuvek: the scene \"") + scene + "\" has no camera";
    EXPECT_NE(s.errors.find(line), std::string::npos) << s.errors;
    EXPECT_EQ(LinesWith(s.errors, "camera"), 1) << s.errors;
    EXPECT_NE(s.errors.find("\"Test Track\""), std::string::npos) << "it names the scenes to play: " << s.errors;
  }
}

TEST(SceneWindow, AShownWindowIsRefusedTooAndGameplayScenesDraw) {
  const Started refused = Start("Flat Test", false, false);
  EXPECT_EQ(refused.code, 2) << refused.errors;
  EXPECT_EQ(LinesWith(refused.errors, "has no camera"), 1) << refused.errors;

  for (const char* scene : {"Test Track", "Test Track Night"}) {
    SCOPED_TRACE(scene);
    const Started s = Start(scene, true, true);
    EXPECT_EQ(s.code, 0) << s.errors;
    EXPECT_EQ(s.errors.find("has no camera"), std::string::npos) << s.errors;
  }
}

TEST(SceneWindow, HeadlessRunsThatDrawNothingNeedNoCamera) {
  const Started s = Start("Flat Test", true, false);
  EXPECT_EQ(s.code, 0) << s.errors;
  EXPECT_EQ(s.errors.find("has no camera"), std::string::npos) << s.errors;
}
