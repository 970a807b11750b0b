#include "pages/mouse/Property.h"

Property::Property(QObject* parent, ParamSynCenter* c)
    : QObject(parent)
    , center(c)
{
}

Property::~Property() = default;

void Property::LoadProfile(const QJsonObject&, QString, bool, bool) {}
void Property::SaveProfile(QJsonObject&, QString) {}
void Property::DeleteProfile(QString) {}
