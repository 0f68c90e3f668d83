#pragma once
// The browser build's start-up: what a desktop build has on disk from its build, the page makes
// in memory before the game starts (the sound clips, synthesised by the clip tool's own code).
#ifdef __EMSCRIPTEN__
/// Synthesises the sound clips into the build's clip folder unless they are there already;
/// false (after an error on stderr) when they cannot be written. The game still starts then.
bool PrepareWebGame();
#endif
