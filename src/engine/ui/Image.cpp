/*
 * Turns an image component into draws for the list. Draw picks the texture or a sheet sprite,
 * shrinks the rectangle if the aspect is kept, and fills one UiDraw with colour, rotation and
 * pivot. Simple and filled images send that draw whole; sliced ones copy it for up to nine pieces.
 * Rectangle, scale and pivot come from the RectTransform, so layout has to run first.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSprites.h"


namespace engine::ui {

// tint is left out because the selectable targeting the graphic sets it at run time.
void Graphic::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("color", color);
  r.Field("raycastTarget", raycastTarget);
}

void Image::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.Field("sprite", sprite);
  r.Field("texture", texture);
  r.Field("imageType", type);  // "type" names the component in data
  r.Field("fillMethod", fillMethod);
  r.Field("fillAmount", fillAmount);
  r.Field("fillOrigin", fillOrigin);
  r.Field("fillClockwise", fillClockwise);
  r.Field("preserveAspect", preserveAspect);
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

namespace {
// Bounds of a rectangle turned by `degrees` about `pivot`.
ScreenRect Turned(const ScreenRect& r, Vector2 pivot, float degrees) {
  if (degrees == 0.0f) return r;
  // The result is the smallest upright box around the four turned corners: a 100 by 20 rectangle
  // turned 90 degrees about its centre gets bounds of about 20 by 100.
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
  for (const Vector2& p : corners) {
    const Vector2 d = p - pivot;
    const float x = pivot.x + d.x * c - d.y * s, y = pivot.y + d.x * s + d.y * c;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Image::Draw(UiDrawList& list, const RectTransform& rt, float alpha) const {
  const Color c = DrawColor(alpha);
  if (c.a <= 0.0f) return;
  Sprite sp;
  const Texture* tex = texture.get();
  if (tex) {
    sp.width = static_cast<float>(tex->width());
    sp.height = static_cast<float>(tex->height());
  } else {
    UiSprites::Find(sprite, sp);
    tex = UiSprites::Sheet();
  }
  ScreenRect r = rt.rect;
  if (preserveAspect && sp.height > 0 && r.height > 0) {
    const float want = sp.width / sp.height, have = r.width / r.height;
    // For a square sprite in a 200 by 100 rectangle, want is 1 and have is 2, so the width becomes
    // 100 and x moves by 100 times pivot.x. Sharing the spare room this way leaves the pivot on
    // the same pixel, so PivotPosition() below still holds for the shrunk r.
    if (have > want) {
      const float w = r.height * want;
      r.x += (r.width - w) * rt.pivot.x, r.width = w;
    } else {
      const float h = r.width / want;
      r.y += (r.height - h) * rt.pivot.y, r.height = h;
    }
  }
  const float rot = rt.rotationZ();
  const Vector2 pivot = rt.PivotPosition();
  UiDraw d;
  d.texture = tex;
  d.color = c;
  d.image.rotation = rot;
  d.image.pivot = {r.width != 0 ? (pivot.x - r.x) / r.width : 0.5f, r.height != 0 ? (pivot.y - r.y) / r.height : 0.5f};
  d.bounds = Turned(r, pivot, rot);
  if (type == ImageType::Filled) {
    if (fillAmount <= 0.0f) return;
    d.image.fillMethod = fillMethod;
    d.image.fillAmount = fillAmount;
    d.image.fillOrigin = fillOrigin;
    d.image.fillClockwise = fillClockwise;
  }
  if (type != ImageType::Sliced || sp.border <= 0.0f) {
    d.rect = r;
    d.image.uv = sp.uv;
    list.Add(std::move(d));
    return;
  }
  // Nine pieces: corners keep the sprite's border (scaled with the canvas), edges and middle stretch.
  const float b = std::min({sp.border * rt.scaleFactor * 0.5f, r.width * 0.5f, r.height * 0.5f});
  // The border in texture coordinates: 16 of 64 across a uv width of 0.25 gives 0.0625.
  const float ub = sp.border / sp.width * sp.uv.width, vb = sp.border / sp.height * sp.uv.height;
  const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
  const float us[4] = {sp.uv.x, sp.uv.x + ub, sp.uv.x + sp.uv.width - ub, sp.uv.x + sp.uv.width};
  const float vs[4] = {sp.uv.y, sp.uv.y + vb, sp.uv.y + sp.uv.height - vb, sp.uv.y + sp.uv.height};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // b is at most half of either side, so corners never overlap. When b is exactly half the
      // width, xs[1] meets xs[2] and the empty middle column is skipped.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      UiDraw piece = d;
      piece.rect = {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      piece.image.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
      piece.image.rotation = 0.0f;  // sliced panels are not turned
      piece.bounds = piece.rect;
      list.Add(std::move(piece));
    }
  }
}

NUVEK_REGISTER_COMPONENT(Image);

}  // namespace engine::ui
