// Another vendor's program that a user keeps in the installation directory: validly signed, but not by an
// accepted publisher, so the uninstaller must leave it. Without "/class=" it ends at once; with it, it keeps
// a window of that class (the other options of product_common.h apply) until asked to close, so that a test
// sees whether the uninstaller asked it or killed it.
#include "tools/product/product_common.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    ProductSim::CCommandOptions options(commandLine);
    if (!options.Has(L"class")) return 0;
    ProductSim::WindowOptions defaults;
    defaults.title = L"foreign_tool.exe";
    return ProductSim::RunProductWindow(instance, ProductSim::ParseWindowOptions(options, defaults));
}
