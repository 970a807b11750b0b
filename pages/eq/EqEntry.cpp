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

QList<float>& EqEntry::SelectedGains()
{
    if (currentSub >= 0 && currentSub < gainSets.size())
        return gainSets[currentSub];
    currentSub = 0;
    if (gainSets.isEmpty())
        gainSets.append(QList<float>(EqConfig::kBandCount, 0.0f));
    return gainSets[0];
}
