#pragma once
// Opens a web page in the system's browser through the platform's own URL opener (never a shell).
// Only absolute http:// and https:// addresses are handed on; anything else is refused with a log
// line that names the caller and the address. Tests put their own opener in and read what it got.
#include <functional>
#include <string>

namespace engine {

/// Hands an address to the platform; true when it was accepted.
using UrlOpener = std::function<bool(const std::string& url)>;

/// True for "http://host..." or "https://host..." (scheme in any case, a host, no spaces or
/// control characters).
bool IsWebAddress(const std::string& url);
/// Opens `url` when it is a web address; `who` names the caller in the log. False when refused or
/// when the platform could not open it.
bool OpenWebLink(const std::string& url, const std::string& who);
/// Replaces the platform opener (an empty one puts the platform's back).
void SetUrlOpener(UrlOpener opener);

}  // namespace engine
