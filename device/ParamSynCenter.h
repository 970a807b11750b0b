#pragma once
// The parameter synchronisation hub of one device: keeps each parameter's device side, its
// settings-page control and the stored profile in step. Every call comes on the user-interface
// thread; the hub has no lock.
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// Which side of a parameter an endpoint stands for. As a getter's argument, kEndpointSelf asks
// the endpoint for its own current value.
enum EndpointType : int {
    kEndpointSelf = -1,
    kEndpointDevice = 0,
    kEndpointUi = 1,
    kEndpointConfig = 2,
};

// One side of one parameter: a setter and a getter. Owned by its QObject parent, never by the hub.
class ParamEndpoint : public QObject {
    Q_OBJECT
public:
    using Setter = std::function<void(EndpointType source, const QVariant& value)>;
    using Getter = std::function<QVariant(EndpointType requester)>;

    ParamEndpoint(QObject* parent, EndpointType type, Setter setter, Getter getter);

    EndpointType Type() const { return m_type; }
    // Both guard against an empty function object (a builder's mistake) instead of throwing.
    void Set(EndpointType source, const QVariant& value) const;
    QVariant Get(EndpointType requester) const;

private:
    Setter m_setter;
    Getter m_getter;
    EndpointType m_type;
};

// One synchronised parameter: key, value type, cached value, one endpoint slot per side and the
// four flags that decide how a change travels.
class SynParam : public QObject {
    Q_OBJECT
public:
    SynParam(QObject* parent, QString key, int metaTypeId, ParamEndpoint* deviceEndpoint, bool deviceReadOnly,
             bool echoToUi, bool relayOnly, bool noConfigLoad);

    void SetValue(EndpointType source, QVariant value);
    void BindEndpoint(ParamEndpoint* endpoint);
    QVariant GetValue(EndpointType type) const;
    QVariant ReadConfigValue(const QJsonObject& config) const;
    void LoadConfig(const QJsonObject& config);
    void SaveConfig(QJsonObject& config) const;
    void ClearValue() { m_value = QVariant(); }

    const QString& Key() const { return m_key; }
    int MetaTypeId() const { return m_metaTypeId; }
    const QVariant& Value() const { return m_value; }
    ParamEndpoint* Endpoint(EndpointType type) const;

    // In the record's order; builders set them through the constructor.
    bool deviceReadOnly = false; // only the device decides: never written from UI or profile
    bool noConfigLoad = false;   // a loaded profile does not apply this parameter
    bool echoToUi = false;       // a UI change is read back from the device and pushed to the UI
    bool relayOnly = false;      // plain relay UI <-> device; a profile value is only cached

private:
    void OnEndpointDestroyed(QObject* endpoint);

    QString m_key;
    int m_metaTypeId;
    QVariant m_value;
    ParamEndpoint* m_endpoints[3] = {nullptr, nullptr, nullptr};
};

// The hub of one device: a fixed table of parameters by id and the profile object last loaded.
class ParamSynCenter : public QObject {
    Q_OBJECT
public:
    ParamSynCenter(QObject* parent, int count);

    void RegisterParam(int id, SynParam* param);
    void BindEndpoint(int id, ParamEndpoint* endpoint);
    // The user interface changed parameter id.
    void SetValue(int id, QVariant value);
    // The device side changed parameter id; the value is read from the device endpoint.
    void NotifyDeviceChanged(int id);
    QVariant GetValue(int id, EndpointType type) const;
    void ClearValues();
    void LoadConfig(const QJsonObject& config);
    void SaveConfig(QJsonObject& config) const;

    int Count() const { return m_count; }
    SynParam* Param(int id) const; // null for an empty slot or an id outside the table
    const QJsonObject& StoredConfig() const { return m_config; }

private:
    SynParam* Slot(int id, const char* operation) const;

    QList<SynParam*> m_params;
    int m_count;
    QJsonObject m_config;
};
