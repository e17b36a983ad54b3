/*
 * Listing and name lookup both read one constant table that pairs each name with its bytes and
 * size. A stream request reaches that lookup through the factory, but only once
 * RegisterIncbinProtocol has handed the factory over.
 */
#include "resources/resources.hpp"

#include <array>
#include <memory>
#include <vector>

#include "streams/memory_stream.hpp"
#include "streams/stream_open.hpp"

// Defined by the sources the build generates from the files in this folder and from the font.
namespace zentrova::resources {
extern const unsigned char hexdigits_png[];
extern const std::size_t hexdigits_png_size;
extern const unsigned char dejavu_sans_mono_ttf[];
extern const std::size_t dejavu_sans_mono_ttf_size;
extern const unsigned char zentrova_icon_48_rgba[];
extern const std::size_t zentrova_icon_48_rgba_size;
}  // namespace zentrova::resources

namespace zentrova {

namespace {

// The 3 must match the rows: a spare entry would hold a null name, which FindResource would then
// compare.
const std::array<TResource, 3>& Table() {
  static const std::array<TResource, 3> table{{
      {"hexdigits.png", resources::hexdigits_png, resources::hexdigits_png_size},
      {"DejaVuSansMono.ttf", resources::dejavu_sans_mono_ttf, resources::dejavu_sans_mono_ttf_size},
      {"zentrova-icon-48.rgba", resources::zentrova_icon_48_rgba, resources::zentrova_icon_48_rgba_size},
  }};
  return table;
}

class TIncbinStreamFactory : public TStreamFactory {
 public:
  StreamPtr CreateStream(const std::string&, const std::string& protocol, const std::string& path, bool,
                         bool writeable) override {
    // Other protocols and any request to write get null, before the table is searched.
    if (protocol != "incbin" || writeable) return nullptr;
    const TResource* resource = FindResource(path);
    if (!resource) return nullptr;
    // A private copy, so closing or seeking one stream never disturbs another reader of the file.
    auto bytes = std::make_shared<std::vector<uint8_t>>(resource->data, resource->data + resource->size);
    auto stream = std::make_shared<TMemoryStream>(std::move(bytes));
    stream->readonly = true;
    return stream;
  }
};

}  // namespace

std::span<const TResource> EmbeddedResources() {
  // The span views the static table, so it stays valid for the whole run.
  return Table();
}

const TResource* FindResource(const std::string& name) {
  for (const TResource& resource : Table()) {
    // Case counts: "HexDigits.png" finds nothing.
    if (name == resource.name) return &resource;
  }
  return nullptr;
}

void RegisterIncbinProtocol() {
  // The static's initialiser runs once, even when threads race here, so repeated calls add no
  // second factory.
  static const bool registered = [] {
    RegisterStreamFactory(std::make_shared<TIncbinStreamFactory>());
    return true;
  }();
  (void)registered;
}

}  // namespace zentrova
