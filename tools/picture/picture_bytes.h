#pragma once
// A picture file's bytes: which format they are, and how many its header
// allows, so that a file or a stream is read no further than a picture of its
// declared size can reach.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelbar::tools {

enum class PictureFormat { kPng, kJpeg, kPnm, kUnsupported };

// The format the first bytes show; kUnsupported with the reason in error.
PictureFormat pictureFormat(const uint8_t* data, size_t size, std::string& error);

// Room for what a picture file holds besides its pixels (metadata, a
// thumbnail, the video of a motion photo) or after them: read in full before
// a header is found, and allowed beyond the pixels a header declares.
constexpr uint64_t kPictureMetadataBytes = uint64_t{16} << 20;

// Reads the file or stream fd (of fileSize bytes when it is a regular file,
// -1 otherwise) into bytes: no more than its header allows, as
// pictureByteLimit in picture_bytes.cpp tells, or than kPictureMetadataBytes
// where no header can be read. A larger input is refused unread with the
// reason in error, and so is an empty one or one of another format.
bool readPictureBytes(int fd, int64_t fileSize, int64_t maxPixels, std::vector<uint8_t>& bytes,
                      std::string& error);

}  // namespace kelbar::tools
