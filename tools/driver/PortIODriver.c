/* The kernel driver that the port component registers as the service "PortIO", in its
 * smallest working form: it loads, and it unloads when the service is stopped. It claims no
 * hardware and makes no port access; it exists so that the component's whole service life
 * (create, start, stop, delete) runs against a real service manager, Wine's, whose device host
 * (winedevice.exe) loads it like any native driver.
 *
 * Built freestanding, without the C runtime: a driver's entry point is called by the kernel's
 * loader with the driver object and the service's registry key. */
#include <ddk/wdm.h>

static void NTAPI PortIODriverUnload(PDRIVER_OBJECT driver) {
  /* Nothing was created, so nothing is released. */
  (void)driver;
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
  (void)registryPath;
  /* Without an unload routine the kernel refuses to stop the driver. */
  driver->DriverUnload = PortIODriverUnload;
  return STATUS_SUCCESS;
}
