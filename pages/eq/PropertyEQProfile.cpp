// The graphic page's share of stored profiles.
#include "pages/eq/PropertyEQ.h"

#include "common/ProcessPaths.h"
#include "pages/eq/EqProfileSection.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>

void PropertyEQ::LoadProfile(const QJsonObject& profile, const QString& profileFile, bool isDefaultProfile,
                             bool duplicated)
{
    const EqProfileSelection selection = eqprofile::ReadSelection(profile, capture);
    SetUserFileProfile(profileFile, eqprofile::ReadNewProfile(profile), isDefaultProfile);
    selectType = selection.type;
    selectIndex = selection.index;
    selectSubIndex = selection.sub;
    if (!duplicated)
        LoadSelfDefineEQ();
    RestoreSelection();
    // The stored selection wins over the gains the driver's hub restored just before.
    OnUISelectedChanged(true);
}

void PropertyEQ::SaveProfile(QJsonObject& profile, const QString&)
{
    eqprofile::WriteOpen(profile, eqSwitch && eqSwitch->GetCheckBox()->isChecked(), capture);
    eqprofile::WriteSelection(profile, {activeType, activeIndex, selectSubIndex}, capture);
    eqprofile::MarkNewProfile(profile);
    SaveSelfDefineEQ();
}

void PropertyEQ::DeleteProfile(const QString& profileFile)
{
    EqUserFileScope scope = UserFileScope();
    scope.profileKey = profileFile;
    eqprofile::DeleteSelfDefineEqFile(scope, g_appDataDir + QStringLiteral("/SelfDefineEq/"));
}
