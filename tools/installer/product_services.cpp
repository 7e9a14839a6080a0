#include "tools/installer/product_services.h"

#include <windows.h>

#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"

namespace {

constexpr wchar_t kServiceProgram[] = L"korvel_service.exe";

bool RegisterService(SC_HANDLE manager, const wchar_t* name, const std::wstring& command) {
    ScopedServiceHandle service(CreateServiceW(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                               SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr,
                                               nullptr, nullptr, nullptr, nullptr));
    if (service.IsValid()) return true;
    if (GetLastError() != ERROR_SERVICE_EXISTS) return false;
    service.Reset(OpenServiceW(manager, name, SERVICE_CHANGE_CONFIG));
    return service.IsValid() &&
           ChangeServiceConfigW(service.Get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int InstallProductServices(const InstallOptions& options, std::vector<std::wstring>* failures) {
    ScopedServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    if (!manager.IsValid()) {
        failures->push_back(L"cannot open the service manager, error " + std::to_wstring(GetLastError()));
        return 0;
    }
    const std::wstring program = Paths::Join(options.payloadDir, kServiceProgram);
    if (!Paths::FileExists(program)) {
        failures->push_back(L"missing source file " + program);
        return 0;
    }
    std::vector<const wchar_t*> names(std::begin(Product::kServicesBeforeFiles),
                                      std::end(Product::kServicesBeforeFiles));
    names.push_back(Product::kServiceAfterFiles);
    int registered = 0;
    for (const wchar_t* name : names) {
        if (RegisterService(manager.Get(), name, L"\"" + program + L"\" " + name))
            ++registered;
        else
            failures->push_back(std::wstring(L"cannot register the service ") + name + L", error " +
                                std::to_wstring(GetLastError()));
    }
    return registered;
}
