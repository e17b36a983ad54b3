// Deflate data in its zlib and gzip wrappers, as map editors compress layer data: whole buffers both
// ways, with the size of what inflating may give fixed by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zentrova {

enum class DeflateWrapper : uint8_t { Zlib, Gzip };

std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes, DeflateWrapper wrapper);

// The inflated bytes when the data is one whole stream of the wrapper, with nothing after it, that
// inflates to exactly `size` bytes; none for damaged data, data that ends early, or more or fewer bytes
// than that. Never makes more than `size` bytes, whatever the data claims.
std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> data, DeflateWrapper wrapper,
                                            size_t size);

}  // namespace zentrova
