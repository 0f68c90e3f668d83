#pragma once
// Plain data the renderer is driven by: the camera of a pass, lights, flares, the environment
// (ambient light, fog, sky), quality levels and the statistics of a pass.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

/// A rectangle: pixels for screen drawing, 0..1 fractions of the target for camera viewports.
struct ScreenRect {
  float x = 0.0f;       ///< left edge
  float y = 0.0f;       ///< bottom edge (y grows upward)
  float width = 1.0f;   ///< along x
  float height = 1.0f;  ///< along y

  bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

/// What a camera pass does to the target before drawing.
enum class CameraClear {
  Sky,         ///< colour and depth cleared, the sky drawn behind everything
  SolidColor,  ///< colour cleared to `backgroundColor`, depth cleared
  DepthOnly,   ///< only depth cleared: draws over the previous pass
  Nothing,     ///< nothing cleared
};

/// The view of one pass. The camera looks along its own +z, +y up, +x right.
struct RenderCamera {
  Vector3 position;                                   ///< m, world
  Quaternion rotation;                                ///< world rotation
  float fieldOfView = 60.0f;                          ///< degrees, vertical, perspective only
  bool orthographic = false;                          ///< parallel projection when set
  float orthographicSize = 5.0f;                      ///< m, half the view height, orthographic only
  float nearClip = 0.3f;                              ///< m, > 0
  float farClip = 1000.0f;                            ///< m, > nearClip
  ScreenRect viewport{0.0f, 0.0f, 1.0f, 1.0f};        ///< fractions of the target, origin bottom left
  CameraClear clear = CameraClear::Sky;               ///< what is cleared before the pass
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};   ///< clear colour for SolidColor
};

enum class LightType { Directional, Point, Spot };

/// Render-mode hint of a light: which lights win when a draw has more lights than it can take.
enum class LightRenderMode {
  Auto = 0,       ///< ranked by brightness at the object
  ForcePixel = 1, ///< always taken first ("important")
  ForceVertex = 2 ///< taken last
};

/// One light for the current pass.
struct RenderLight {
  LightType type = LightType::Point;             ///< kind of light
  Vector3 position;                              ///< m, world (point and spot)
  Vector3 direction{0.0f, 0.0f, 1.0f};           ///< world direction the light shines along (spot, directional)
  Color color = Color::white();                  ///< light colour
  float intensity = 1.0f;                        ///< multiplier of the colour, >= 0
  float range = 10.0f;                           ///< m, point and spot light reach zero here
  float spotAngle = 30.0f;                       ///< degrees, full cone angle of a spot light
  float innerSpotAngle = 0.0f;                   ///< degrees, full angle of the fully lit core; 0 = 75 % of spotAngle
  bool shadows = false;                          ///< the sun casts a shadow map when set (directional only)
  LightRenderMode renderMode = LightRenderMode::Auto;  ///< quality hint, see LightRenderMode
};

/// A glow sprite at a world point (lamps, exhaust flames). Not faded when occluded; geometry
/// standing clearly in front of the point (more than 0.3 m nearer the camera) hides it.
struct RenderFlare {
  Vector3 position;                   ///< m, world
  Color color = Color::white();       ///< tint of the glow
  float brightness = 1.0f;            ///< scales size and strength; 0 hides the flare
  float size = 0.12f;                 ///< radius as a fraction of the viewport height at brightness 1
  float fadeDistance = 0.0f;          ///< m, flares fade out towards this distance; 0 = never fade
};

enum class FogMode { None, Linear, Exponential, ExponentialSquared };

/// Scene-wide light and atmosphere. Persistent: set it when the scene changes.
struct RenderEnvironment {
  // Ambient light, a three-colour gradient (sky above, equator around, ground below).
  Color ambientSky{0.45f, 0.50f, 0.58f, 1.0f};      ///< ambient from straight above
  Color ambientEquator{0.36f, 0.38f, 0.40f, 1.0f};  ///< ambient from the horizon
  Color ambientGround{0.20f, 0.19f, 0.17f, 1.0f};   ///< ambient from below
  float ambientIntensity = 1.0f;                    ///< multiplier of the three colours

  // Fog.
  FogMode fogMode = FogMode::None;                   ///< fog formula
  Color fogColor{0.62f, 0.68f, 0.74f, 1.0f};         ///< colour far things fade to
  float fogDensity = 0.01f;                          ///< 1/m, exponential modes
  float fogStart = 50.0f;                            ///< m, linear mode: fog begins
  float fogEnd = 400.0f;                             ///< m, linear mode: fog is complete

  // Sky, drawn behind everything by cameras that clear with CameraClear::Sky.
  Color skyZenith{0.23f, 0.43f, 0.75f, 1.0f};        ///< colour straight up
  Color skyHorizon{0.70f, 0.80f, 0.90f, 1.0f};       ///< colour at the horizon
  Color skyGround{0.33f, 0.32f, 0.30f, 1.0f};        ///< colour below the horizon
  float skyExponent = 0.6f;                          ///< shape of the horizon-to-zenith blend, < 1 = thin horizon band
  float sunDiscSize = 1.5f;                          ///< degrees, angular radius of the sun disc; 0 = none
  float sunHalo = 0.35f;                             ///< strength of the glow around the sun
  float exposure = 1.0f;                             ///< scales light amounts before the tone curve (the camera's exposure)
  float cloudCover = 0.0f;                           ///< 0..1, share of the sky the clouds cover (lit by the sun)
  float starBrightness = 0.0f;                       ///< brightness of the stars, 0 = none (night skies)
  Vector3 moonDirection{-0.45f, 0.35f, 0.8f};        ///< world direction towards the moon
  float moonSize = 0.0f;                             ///< degrees, angular radius of the moon; 0 = none
  Color moonColor{0.85f, 0.87f, 0.9f, 1.0f};         ///< colour of the moon's disc
};

/// What one quality level turns on.
struct QualitySettings {
  std::string name;          ///< shown in the quality options
  int shadowMapSize = 0;     ///< texels per side of the sun's shadow map; 0 = no shadows
  float shadowDistance = 0;  ///< m from the camera that shadows reach
  int maxLightsPerDraw = 4;  ///< point and spot lights one draw may take (at most 8)
  float renderScale = 1.0f;  ///< 3-D scene resolution as a fraction of the target
  int shadowFilterTaps = 1;  ///< shadow samples per pixel (1 or 4)
};

/// Counts of one camera pass (BeginFrame to EndFrame).
struct FrameStats {
  int drawCalls = 0;        ///< draw commands of the camera pass: meshes, sky, particles, flares
  int triangles = 0;        ///< triangles of the camera pass
  int shadowDrawCalls = 0;  ///< draw commands of the shadow pass
  int visibleObjects = 0;   ///< submitted meshes inside the view
  int culledObjects = 0;    ///< submitted meshes left out by the view frustum
  int particles = 0;        ///< billboards drawn
  int lights = 0;           ///< lights submitted
};

}  // namespace engine
