// The game executable: the game in a window, or headless runs for tests and scenarios.
#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/WebStartup.h"

int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, options, error)) {
    std::fprintf(stderr, "nuvek: %s\n\n%s", error.c_str(), UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", UsageText().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("nuvek %s\n", NUVEK_VERSION);
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // The page's loop runs after main has returned into the browser: the game outlives this frame.
  PrepareWebGame();
  auto* app = new Application(options, argv[0]);
  return app->Run();
#else
  Application app(options, argv[0]);
  return app.Run();
#endif
}
