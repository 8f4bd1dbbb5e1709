#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The parallel ports the kernel publishes, read from the files it keeps under a root folder:
// proc/sys/dev/parport/parportN/base-addr holds "888\t1912" (the I/O base, then the ECP
// extension's base, in decimal), and ppdev's node for that port is dev/parportN. The parport
// numbering follows probing order, so parport0 need not be 0x378. Each port's
// devices/active holds the name of the driver that has the port claimed at the moment ("lp",
// "ppdev0"), or "none".
class ParportFinder {
 public:
  struct Port {
    std::string name;  // "parport1"
    uint16_t base;
  };

  // root: "/" for the running system, or a folder laid out like it.
  explicit ParportFinder(std::string root);

  // The ports in name order; empty when the kernel publishes none.
  std::vector<Port> Ports() const;
  std::string DevicePath(const std::string& name) const { return root_ + "dev/" + name; }
  // The driver that has the port claimed; empty when none does, or when the kernel does not say.
  std::string Holder(const std::string& name) const;

  // The first number of a base-addr file, when it is a 16-bit I/O address.
  static bool ParseBase(const std::string& text, uint16_t& base);

 private:
  std::string root_;
};
