#pragma once
// What an equaliser page offers the shared user-equaliser commands, the user-equaliser file and
// the edit history: its user list, the list's buttons and layout, and its own handlers. Each of the
// three page kinds implements it; the commands themselves are written once (EqUserCommands.h).
#include "device/EqConfig.h"
#include "pages/eq/EqEntry.h"
#include "pages/eq/EqPresetFile.h"
#include "pages/eq/EqUserFile.h"

#include <QList>
#include <QString>

class QBoxLayout;
class QButtonGroup;
class QObject;

class EqUserListHost {
public:
    virtual ~EqUserListHost() = default;

    // The page object: translation context, parent of dialogs' texts, context of connections.
    virtual QObject* HostObject() = 0;
    virtual EqPageKind HostKind() const = 0;

    // `entries` 3 of the page, its button group and the layout of its buttons (then a stretch).
    virtual QList<EqEntry>& UserEntries() = 0;
    virtual QButtonGroup* UserButtonGroup() const = 0;
    virtual QBoxLayout* UserListLayout() const = 0;

    // A new user entry named `name` holding the page's current equaliser (what is shown and applied).
    virtual EqEntry NewUserEntry(const QString& name) const = 0;
    // The page's selection handler: re-read the checked type and entry; apply sends the selected
    // band set to the device.
    virtual void UserSelectionChanged(bool apply) = 0;
    // Rewrites the page's user-equaliser file; `kind` says who asked (how a failure is told).
    virtual void SaveSelfDefineEQ(EqSave kind = EqSave::Action) = 0;
};

// The parametric pages besides: the live band set and how a whole band set is shown and sent.
class EqParametricHost : public EqUserListHost {
public:
    virtual EqConfig& CurrentConfig() = 0;
    virtual int SelectType() const = 0;
    virtual int SelectIndex() const = 0;
    // After `CurrentConfig` changed whole: the plot, the selected band's controls and, where the
    // page has one, the overall gain control show it with their signals blocked.
    virtual void ShowAppliedConfig() = 0;
    // The page's write of all ten bands to the device.
    virtual void WriteAllBands() = 0;
};
