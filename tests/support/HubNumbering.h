#pragma once
// Checks a driver's hub against the one numbering of audio slots: the slot count, every
// registered slot's key as declared (or the key its table deliberately uses instead), and no
// slot registered twice.
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace testenv {

// What disagrees, one line each; empty when the hub follows the numbering.
inline QStringList NumberingMismatches(const ParamSynCenter& hub, const QMap<int, QString>& otherKeys = {})
{
    QStringList out;
    if (hub.Count() != kAudioParamSlots)
        out << QString("%1 slots, the numbering has %2").arg(hub.Count()).arg(kAudioParamSlots);
    int registered = 0;
    for (int id = 0; id < hub.Count(); ++id) {
        const SynParam* p = hub.Param(id);
        if (!p)
            continue;
        ++registered;
        const QString declared = otherKeys.value(id, ParamKeyText(id));
        if (p->Key() != declared)
            out << QString("slot %1 holds \"%2\", declared \"%3\"").arg(id).arg(p->Key(), declared);
    }
    // A second registration of an id replaces the slot's parameter, which stays the hub's child.
    const qsizetype children = hub.findChildren<SynParam*>(Qt::FindDirectChildrenOnly).size();
    if (children != registered)
        out << QString("%1 parameters in %2 slots: an id registered twice").arg(children).arg(registered);
    return out;
}

} // namespace testenv
