#include "shell/ManualPane.h"

#include "common/ProgramModule.h"

namespace {
std::string g_module = kManualPaneModule;
std::string g_symbol = kCreateManualPaneSymbol;
} // namespace

std::unique_ptr<ManualPane> ManualPane::Create(QWidget* parent)
{
    const auto create = reinterpret_cast<CreateManualPaneFn>(ProgramModuleSymbol(g_module.c_str(), g_symbol.c_str()));
    if (!create)
        return nullptr;
    return std::unique_ptr<ManualPane>(create(parent));
}

void ManualPane::SetModule(const std::string& fileName, const std::string& symbol)
{
    g_module = fileName;
    g_symbol = symbol;
}
