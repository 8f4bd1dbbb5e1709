/*
 * Gives each test a fresh folder under the system's temporary folder, with files written and read
 * by name inside it; the destructor removes the folder and all it holds.
 */
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

TempFolder::TempFolder() {
  // create_directory is false for a name that exists already, so no two folders are shared.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937 random(seed());
  // Up to 100 random names are tried, each clash with an existing entry moving on to the next;
  // after that the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("talmona-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      // The trailing "/" lets the other methods append a file name directly.
      path_ = candidate.string() + "/";
      return;
    }
  }
  throw std::runtime_error("no fresh folder could be made under " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a file that could not be opened or fully written throws.
  if (!out) throw std::runtime_error("could not write " + name);
}

std::string TempFolder::ReadFile(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  if (!in) throw std::runtime_error("could not read " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ + name);
}

std::string TempFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  // Names are joined by single spaces, e.g. "b.txt" and "a.ini" give "a.ini b.txt"; an empty
  // folder gives "".
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}
