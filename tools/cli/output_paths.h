#pragma once
// Where kelbar-scan writes its overlays, never over one of its pictures. A file
// is known by its device and inode, so that another spelling of its path, a
// symbolic link or a hard link to it is the same file; a path that names no
// file yet is known by its folder's device and inode and its last name.
#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

namespace kelbar::tools {

struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // for a path that names no file yet: its last name
  bool operator==(const FileKey& o) const {
    return device == o.device && inode == o.inode && name == o.name;
  }
};

// The key of each picture, "-" being standard input.
std::vector<FileKey> pictureKeys(const std::vector<std::string>& pictures);

// The picture that writing to path would replace, or nullptr.
const std::string* replacedPicture(const std::string& path,
                                   const std::vector<std::string>& pictures,
                                   const std::vector<FileKey>& keys);

// Overlay names in a folder, one per picture: NAME.overlay.png, NAME being the
// picture's file name without its extension ("stdin" for -), then
// NAME-2.overlay.png, NAME-3... for a name taken by an earlier picture of the run
// or one that is a picture of the run.
class OverlayNames {
 public:
  OverlayNames(std::string dir, std::vector<FileKey> pictures);
  std::string next(const std::string& picture);

 private:
  std::string dir_;
  std::vector<FileKey> pictures_;
  std::set<std::string> used_;
};

// Creates dir and any missing folder above it, as mkdir -p does; false with
// the folder and the reason in error.
bool makeFolders(const std::string& dir, std::string& error);

}  // namespace kelbar::tools
