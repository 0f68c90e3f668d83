#pragma once
// Process-wide state every test starts from. The engine and the game keep some state for the whole
// process (the clock, the log capture, the asset cache and its folders, the input devices, the
// sound output, the settings assets, the event hubs...). ctest runs each test in a process of its
// own, but a test executable run by hand runs them all in one: every test would see what the one
// before it left behind. So each area lists how its state goes back to program start in
// tests/support/reset/<its folder under src>.cpp, and a GoogleTest listener runs those resets
// before every test (before the fixture is made) and after it (after the fixture is gone, so the
// last test leaves nothing open at exit). A fixture sets up only what its tests need on top.
//
//   // tests/support/reset/engine/audio.cpp
//   const bool registered = RegisterTestReset(ResetLayer::EngineServices, [] { AudioDevice::Shutdown(); });
//
// Each test executable gets the resets of exactly the areas it links (tests/support/Reset.cmake).
#include <functional>

/// Order of the resets: the game's state first, as it holds engine objects (a settings asset
/// before the asset cache, voices before the sound output); the engine core last.
enum class ResetLayer { Game, EngineServices, EngineCore };

/// Adds `reset` to the resets run around every test; for static initialisers, returns true.
bool RegisterTestReset(ResetLayer layer, std::function<void()> reset);

/// Runs every registered reset now, in layer order (tests that need a fresh start mid-test).
void ResetProcessState();
