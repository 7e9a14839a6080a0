#pragma once
#include <string>
#include <vector>

#include "tools/installer/install_options.h"

// Registers the product's four services (base/product.h) with the service manager, each running
// "<payload>\korvel_service.exe <name>" on demand; not started, so nothing of them runs until asked.
// A service already registered is pointed at that program again (installing again repairs).
// Returns the number of services registered; each failure is described in `failures`.
int InstallProductServices(const InstallOptions& options, std::vector<std::wstring>* failures);
