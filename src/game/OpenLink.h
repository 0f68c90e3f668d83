#pragma once
// The link buttons: each opens one page of the game's maker in the system's web browser. The
// addresses are settings (resources/LinkSettings.json); only absolute http and https addresses
// are opened, anything else is refused with a log line.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

class LinkSettings : public engine::Asset {
 public:
  std::string socialProfileAddress;  ///< the maker's social-profile page
  std::string videoChannelAddress;   ///< the maker's video-channel page

  /// The shipped settings; empty addresses (so every link is refused) when the file is lost.
  static const LinkSettings& Get();
  static void ResetInstance();
  void Reflect(engine::Reflector& r) override;
};

class OpenLink : public engine::Component {
 public:
  /// Opens the social-profile page (bound to a button).
  void OpenFacebook();
};

class OpenLinkB : public engine::Component {
 public:
  /// Opens the video-channel page (bound to a button).
  void OpenYouTube();
};
