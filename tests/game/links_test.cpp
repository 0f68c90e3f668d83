// The link buttons hand only absolute web addresses to the platform's opener; the test's own
// opener records what it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/WebLink.h"
#include "game/OpenLink.h"
#include "support/ShippedResources.h"

namespace {

class LinksTest : public ::testing::Test {
 protected:
  std::vector<std::string> opened;

  void SetUp() override {
    UseShippedResources();
    // The settings are kept as one shared instance; dropping it here and in TearDown keeps one
    // test's addresses out of the next.
    LinkSettings::ResetInstance();
    // The opener captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed, or a later call would write to a dead vector.
    engine::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    engine::SetUrlOpener(nullptr);
    LinkSettings::ResetInstance();
  }
};

TEST_F(LinksTest, TheButtonsOpenTheirSetAddresses) {
  engine::World world;
  world.CreateObject("Link")->AddComponent<OpenLink>()->OpenFacebook();
  world.CreateObject("LinkB")->AddComponent<OpenLinkB>()->OpenYouTube();
  ASSERT_EQ(opened.size(), 2u);
  // Comparing with the settings rather than fixed text lets the addresses change without touching
  // the test; the two checks below still require them to be web addresses.
  EXPECT_EQ(opened[0], LinkSettings::Get().socialProfileAddress);
  EXPECT_EQ(opened[1], LinkSettings::Get().videoChannelAddress);
  EXPECT_TRUE(engine::IsWebAddress(opened[0]));
  EXPECT_TRUE(engine::IsWebAddress(opened[1]));
}

TEST_F(LinksTest, OnlyAbsoluteWebAddressesReachTheOpener) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The accepted rows show that the scheme's case does not matter and that a query and fragment
  // may follow. The refused ones cover a missing or different scheme, an empty host, and spaces,
  // line breaks or semicolons inside an otherwise good address.
  const Case cases[] = {
      {"https://www.example.com/nuvek", true},
      {"HTTP://example.com", true},
      {"http://example.com/a?b=c#d", true},
      {"", false},
      {"www.example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
      {"https://example.com/;rm -rf ~", false},
      {"mailto:someone@example.com", false},
      {"/usr/bin/xdg-open", false},
  };
  for (const Case& c : cases) {
    // Both records are emptied for each row, so an address or refusal from the row before cannot
    // make this one pass.
    opened.clear();
    engine::Log::ClearCaptured();
    const bool ok = engine::OpenWebLink(c.url, "OpenLink");
    EXPECT_EQ(ok, c.opens) << c.url;
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u) << c.url;
      EXPECT_EQ(opened[0], c.url);  // handed on unchanged
    } else {
      EXPECT_TRUE(opened.empty()) << c.url;
      bool refused = false;
      // The refusal must carry the caller's name passed to OpenWebLink, so the log tells which
      // button held the bad address.
      for (const engine::LogEntry& e : engine::Log::Captured())
        refused = refused || e.text.find("OpenLink: refused to open") != std::string::npos;
      EXPECT_TRUE(refused) << c.url;
    }
  }
}

TEST_F(LinksTest, ABadSettingIsRefusedNotOpened) {
  auto bad = std::make_shared<LinkSettings>();
  bad->socialProfileAddress = "file:///home/player/.ssh/id_rsa";
  bad->videoChannelAddress = "";
  // The replacement is registered before either button is pressed, while no settings instance is
  // cached, so the buttons pick up these values: one address with a file scheme and one left
  // empty.
  engine::Assets::Add(typeid(LinkSettings), "LinkSettings", bad);
  engine::World world;
  world.CreateObject("Link")->AddComponent<OpenLink>()->OpenFacebook();
  world.CreateObject("LinkB")->AddComponent<OpenLinkB>()->OpenYouTube();
  EXPECT_TRUE(opened.empty());
}

}  // namespace
