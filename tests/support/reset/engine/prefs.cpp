// No store file open: preferences live in a fresh in-memory store.
#include "engine/prefs/PlayerPrefs.h"
#include "support/reset/TestReset.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::EngineServices, [] { engine::PlayerPrefs::Close(); });
}  // namespace
