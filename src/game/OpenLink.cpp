/*
 * Two button handlers take their addresses from one settings asset, loaded on first use and shared
 * until ResetInstance drops it.
 */
#include "game/OpenLink.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/WebLink.h"

namespace {
std::shared_ptr<LinkSettings>& Loaded() {
  static std::shared_ptr<LinkSettings> s;
  return s;
}
}  // namespace

void LinkSettings::Reflect(engine::Reflector& r) {
  r.Field("socialProfileAddress", socialProfileAddress);
  r.Field("videoChannelAddress", videoChannelAddress);
}

const LinkSettings& LinkSettings::Get() {
  // A failed load is not remembered, so the next call tries again.
  if (!Loaded()) Loaded() = engine::Assets::Load<LinkSettings>("LinkSettings");
  if (Loaded()) return *Loaded();
  static const LinkSettings none;
  return none;
}

// The next Get loads afresh; do not keep using a reference obtained from Get before this call.
void LinkSettings::ResetInstance() { Loaded().reset(); }

void OpenLink::OpenFacebook() { engine::OpenWebLink(LinkSettings::Get().socialProfileAddress, "OpenLink"); }

void OpenLinkB::OpenYouTube() { engine::OpenWebLink(LinkSettings::Get().videoChannelAddress, "OpenLinkB"); }

NUVEK_REGISTER_ASSET(LinkSettings);
NUVEK_REGISTER_COMPONENT(OpenLink);
NUVEK_REGISTER_COMPONENT(OpenLinkB);
NUVEK_REGISTER_METHOD(OpenLink, OpenFacebook);
NUVEK_REGISTER_METHOD(OpenLinkB, OpenYouTube);
