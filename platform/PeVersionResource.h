// Finds the version resource (RT_VERSION) of a PE program file (.exe, .dll) and answers its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/** Reads `length` bytes at `offset` of an image into `out`; false when they are not all there. */
using ImageReader = std::function<bool(uint64_t offset, size_t length, uint8_t* out)>;

/**
 * The raw VS_VERSIONINFO block of a PE32 or PE32+ image: the first name and the first language
 * under resource type 16. Every header field, offset and length is checked against the image,
 * so a truncated or hostile file answers nullopt. Nullopt as well when the image has no version
 * resource or is no PE image at all.
 */
std::optional<std::vector<uint8_t>> FindPeVersionResource(const ImageReader& read);
