#include "pages/eq/EqEntry.h"

EqConfig& EqEntry::SelectedSubEq()
{
    if (currentSub >= 0 && currentSub < configs.size())
        return configs[currentSub];
    currentSub = 0;
    if (configs.isEmpty())
        configs.append(EqConfig(standardBands));
    return configs[0];
}
