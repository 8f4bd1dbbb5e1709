/*
 * Lists the parallel ports published under root, with their decimal base addresses, and reports
 * which driver holds a port. Every file read tolerates absence: a missing file reads as empty, so
 * its port is skipped or shows no holder.
 */
#include "portlib/posix/ParportFinder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadSmallFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  // A file that cannot be opened streams nothing, so the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ParportFinder::ParportFinder(std::string root) : root_(std::move(root)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

std::vector<ParportFinder::Port> ParportFinder::Ports() const {
  std::vector<Port> ports;
  std::error_code error;
  const std::filesystem::path folder = root_ + "proc/sys/dev/parport";
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // The folder also holds "default", the kernel's timing settings.
    if (name.rfind("parport", 0) != 0) continue;
    uint16_t base = 0;
    if (ParseBase(ReadSmallFile(entry->path() / "base-addr"), base)) ports.push_back({name, base});
  }
  // Shorter names sort first, so "parport2" comes before "parport10", which plain string order
  // would put after it.
  std::sort(ports.begin(), ports.end(), [](const Port& a, const Port& b) {
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
  });
  return ports;
}

std::string ParportFinder::Holder(const std::string& name) const {
  std::string holder = ReadSmallFile(root_ + "proc/sys/dev/parport/" + name + "/devices/active");
  while (!holder.empty() && std::isspace(static_cast<unsigned char>(holder.back()))) {
    holder.pop_back();
  }
  return holder == "none" ? "" : holder;
}

bool ParportFinder::ParseBase(const std::string& text, uint16_t& base) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  unsigned long value = 0;
  size_t digits = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
    value = value * 10 + static_cast<unsigned long>(text[at] - '0');
    // The check runs digit by digit, so a long run of digits stops before unsigned long can
    // overflow; "65536" fails at its last digit.
    if (value > 0xFFFF) return false;
  }
  // The number must end at whitespace or at the end of the text: "888\t1912" parses as 888, while
  // "888x" fails.
  const bool endsWell = at == text.size() || std::isspace(static_cast<unsigned char>(text[at]));
  // Ports without I/O registers of their own (USB adapters) publish base 0.
  if (digits == 0 || !endsWell || value == 0) return false;
  base = static_cast<uint16_t>(value);
  return true;
}
