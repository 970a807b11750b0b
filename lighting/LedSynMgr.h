#pragma once
#include <QJsonObject>
#include <QObject>

#include <vector>

class LedEndpoint;
class QWidget;

// The process-wide lighting synchroniser: one LED endpoint slot per device index.
class LedSynMgr : public QObject {
    Q_OBJECT
public:
    static LedSynMgr* Instance();

    // The device's LED endpoint; null for a model without one (and for any index outside the table).
    LedEndpoint* GetLedEndpoint(int deviceIndex) const;

    // A new live picture of the device's LED colours (the card variant), owned by parent; null when
    // the device has no endpoint or its endpoint draws no picture.
    QWidget* CreateCardImageView(int deviceIndex, QWidget* parent);

    // Hands a stored profile's lighting to the device's endpoint; false without an endpoint.
    bool ReadLedCfgFromProfile(const QJsonObject& profile, int deviceIndex);

private:
    LedSynMgr();
    std::vector<LedEndpoint*> m_endpoints;
};
