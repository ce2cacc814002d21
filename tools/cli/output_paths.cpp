/*
 * Compares files by FileKey instead of by path text, so that an overlay does not land on a picture
 * being scanned. pictureKeys makes the keys in the order of the pictures, which lets
 * replacedPicture turn the index of a matching key back into a path. OverlayNames checks its
 * candidate names against the same keys and remembers what it handed out. A key tells how the file
 * system stood when it was taken.
 */
#include "tools/cli/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelbar::tools {
namespace {

// Links followed before a path counts as naming no file, as the kernel's own limit.
constexpr int kMostLinks = 40;

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A file that exists gets an empty name, so it cannot equal a path still to be created: a new
// out/a.png gets the key of out plus "a.png". When the folder is missing too, the whole path
// serves as the name.
FileKey fileKey(std::string path) {
  struct stat info {};
  // A symbolic link to a file that is not there yet names the file that
  // writing through it would create.
  for (int links = 0; links < kMostLinks; ++links) {
    if (stat(path.c_str(), &info) == 0) return {info.st_dev, info.st_ino, ""};
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink fails on what is not a link, and a result that fills the buffer may have been cut
    // short.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) break;
    const std::string next(target, static_cast<size_t>(length));
    // A relative target counts from the link's own folder: out/a pointing to b.png leads to
    // out/b.png.
    path = next[0] == '/' ? next : folderOf(path) + "/" + next;
  }
  if (stat(folderOf(path).c_str(), &info) != 0) return {0, 0, path};
  return {info.st_dev, info.st_ino, path.substr(path.find_last_of('/') + 1)};
}

std::string baseName(const std::string& path) {
  if (path == "-") return "stdin";
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  // A leading dot is no extension, so .scan stays whole, while a.b.png gives a.b.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::vector<FileKey> pictureKeys(const std::vector<std::string>& pictures) {
  std::vector<FileKey> keys;
  for (const std::string& picture : pictures) {
    struct stat info {};
    if (picture != "-") {
      keys.push_back(fileKey(picture));
    } else if (fstat(STDIN_FILENO, &info) == 0) {
      keys.push_back({info.st_dev, info.st_ino, ""});
    } else {
      // Even without a usable standard input a key is added, as replacedPicture relies on equal
      // indexes.
      keys.push_back({0, 0, "-"});
    }
  }
  return keys;
}

const std::string* replacedPicture(const std::string& path,
                                   const std::vector<std::string>& pictures,
                                   const std::vector<FileKey>& keys) {
  const auto it = std::find(keys.begin(), keys.end(), fileKey(path));
  return it == keys.end() ? nullptr : &pictures[static_cast<size_t>(it - keys.begin())];
}

OverlayNames::OverlayNames(std::string dir, std::vector<FileKey> pictures)
    : dir_(std::move(dir)), pictures_(std::move(pictures)) {}

std::string OverlayNames::next(const std::string& picture) {
  const std::string base = baseName(picture);
  // Pictures x/a.png and y/a.jpg give a.overlay.png and a-2.overlay.png.
  for (int n = 1;; ++n) {
    const std::string name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".overlay.png";
    const std::string path = dir_ + "/" + name;
    const bool isPicture =
        std::find(pictures_.begin(), pictures_.end(), fileKey(path)) != pictures_.end();
    if (!isPicture && used_.insert(name).second) return path;
  }
}

bool makeFolders(const std::string& dir, std::string& error) {
  // Searching from index 1 skips a leading slash: /a/b makes /a, then /a/b.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (mkdir(part.c_str(), 0777) != 0) {
      struct stat info {};
      // An existing folder is no error, but another kind of file in its place is ENOTDIR.
      const int cause = errno != EEXIST                  ? errno
                        : stat(part.c_str(), &info) != 0 ? errno
                        : !S_ISDIR(info.st_mode)         ? ENOTDIR
                                                         : 0;
      if (cause != 0) {
        error = part + ": " + std::strerror(cause);
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace kelbar::tools
