#pragma once
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace testenv {

// A hub of chosen parameters whose device side holds plain values and records writes.
class FakeHub {
public:
    ParamSynCenter hub{nullptr, kAudioParamSlots};
    QHash<int, QVariant> device;
    QList<QPair<int, QVariant>> writes;
    // echo: a change the page reports comes back to its setter, as the chip drivers do it.
    void Add(int id, const QVariant& value, bool echo = false) { Add(id, value.metaType().id(), value, echo); }
    // A parameter whose device holds no value yet: binding pushes nothing.
    void AddEmpty(int id, int metaType) { Add(id, metaType, QVariant(), true); }
    void Add(int id, int metaType, const QVariant& value, bool echo)
    {
        device[id] = value;
        auto* ep = new ParamEndpoint(
            &hub, kEndpointDevice,
            [this, id](EndpointType, const QVariant& v) {
                writes.append({id, v});
                device[id] = v;
            },
            [this, id](EndpointType) { return device.value(id); });
        hub.RegisterParam(id, new SynParam(nullptr, QString("p%1").arg(id), metaType, ep, false, echo, false, false));
    }
    void Push(int id, const QVariant& value)
    {
        device[id] = value;
        hub.NotifyDeviceChanged(id);
    }
    QVariantList ValuesWritten(int id) const
    {
        QVariantList out;
        for (const auto& w : writes) {
            if (w.first == id)
                out.append(w.second);
        }
        return out;
    }
    int WritesOf(int id) const
    {
        int n = 0;
        for (const auto& w : writes)
            n += w.first == id;
        return n;
    }
};

} // namespace testenv
