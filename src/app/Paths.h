#pragma once
// Where the game finds its resources and generated content.
#include <string>
#include <vector>

/// Resource folders in search order: $NUVEK_RESOURCES, resources/ next to the executable or one
/// level up, the source tree's resources/, then the generated content (sound clips) of the build.
std::vector<std::string> ResourceRoots(const char* argv0);
