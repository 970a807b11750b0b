// The graphic page's share of stored profiles.
#include "pages/audio/PropertyEQ.h"

void PropertyEQ::LoadProfile(const QJsonObject& profile, QString profileFile, bool isDefaultProfile, bool duplicated)
{
    Property::LoadProfile(profile, profileFile, isDefaultProfile, duplicated);
}

void PropertyEQ::SaveProfile(QJsonObject& profile, QString profileFile) { Property::SaveProfile(profile, profileFile); }

void PropertyEQ::DeleteProfile(QString profileFile) { Property::DeleteProfile(profileFile); }
