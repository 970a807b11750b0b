#pragma once
// A hub of chosen parameters whose device side holds plain values and records writes; with echo,
// a change the page reports comes back to the page's setter as the chip drivers do it.
#include "device/ParamSynCenter.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace effecttest {

class EchoHub {
public:
    ParamSynCenter hub{nullptr, 176};
    QHash<int, QVariant> device;
    QList<QPair<int, QVariant>> writes;

    void Add(int id, const QVariant& value, bool echo = true) { Add(id, value.metaType().id(), value, echo); }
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
        hub.RegisterParam(id, new SynParam(nullptr, QString("p%1").arg(id), metaType, ep, false, echo,
                                           false, false));
    }
    void Push(int id, const QVariant& value)
    {
        device[id] = value;
        hub.NotifyDeviceChanged(id);
    }
    QVariantList WritesOf(int id) const
    {
        QVariantList out;
        for (const auto& w : writes) {
            if (w.first == id)
                out.append(w.second);
        }
        return out;
    }
};

// Builds a page as the settings view does and owns the widgets it made.
template <class PageT>
struct Built {
    QObject owner;
    PageT* page;
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QWidget> extra;
    template <class... Args>
    explicit Built(Args... args) : page(new PageT(&owner, args...)), widget(page->InitUI()), extra(page->InitExtraUI())
    {
        page->BindUI2DataCenter();
        page->RetranslateUI();
    }
};

} // namespace effecttest
