// Files built into the program (the digit picture, the font, the window icon's pixels), found by name and
// served through the URL protocol "incbin" ("incbin::hexdigits.png") as read-only memory streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zentrova {

struct TResource {
  const char* name;
  const uint8_t* data;
  size_t size;
};

// Every built-in file, in no particular order.
std::span<const TResource> EmbeddedResources();
// Exact name match; null when there is no such file.
const TResource* FindResource(const std::string& name);

// Makes "incbin::NAME" openable through OpenStream. Safe to call more than once.
void RegisterIncbinProtocol();

}  // namespace zentrova
