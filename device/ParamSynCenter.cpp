#include "device/ParamSynCenter.h"

#include "common/Log.h"

#include <QJsonValue>
#include <QMetaType>

namespace {

bool IsSide(int type) { return type >= kEndpointDevice && type <= kEndpointConfig; }

} // namespace

// ---- ParamEndpoint

ParamEndpoint::ParamEndpoint(QObject* parent, EndpointType type, Setter setter, Getter getter)
    : QObject(parent)
    , m_setter(std::move(setter))
    , m_getter(std::move(getter))
    , m_type(type)
{
    if (!m_setter || !m_getter)
        LOG(ERROR) << "ParamEndpoint of type " << static_cast<int>(type) << " built without "
                   << (m_setter ? "getter" : "setter");
}

void ParamEndpoint::Set(EndpointType source, const QVariant& value) const
{
    if (m_setter)
        m_setter(source, value);
}

QVariant ParamEndpoint::Get(EndpointType requester) const { return m_getter ? m_getter(requester) : QVariant(); }

// ---- SynParam

SynParam::SynParam(QObject* parent, QString key, int metaTypeId, ParamEndpoint* deviceEndpoint, bool deviceReadOnly,
                   bool echoToUi, bool relayOnly, bool noConfigLoad)
    : QObject(parent)
    , deviceReadOnly(deviceReadOnly)
    , noConfigLoad(noConfigLoad)
    , echoToUi(echoToUi)
    , relayOnly(relayOnly)
    , m_key(std::move(key))
    , m_metaTypeId(metaTypeId)
{
    BindEndpoint(deviceEndpoint);
}

ParamEndpoint* SynParam::Endpoint(EndpointType type) const
{
    return IsSide(type) ? m_endpoints[static_cast<int>(type)] : nullptr;
}

void SynParam::SetValue(EndpointType source, QVariant value)
{
    ParamEndpoint* const own = Endpoint(source);
    if (value.isNull() && own)
        value = own->Get(kEndpointSelf);
    if (value.isNull() || value.metaType().id() != m_metaTypeId)
        return;
    m_value = value;

    ParamEndpoint* const device = m_endpoints[kEndpointDevice];
    ParamEndpoint* const ui = m_endpoints[kEndpointUi];

    if (relayOnly) {
        if (source == kEndpointUi && device)
            device->Set(kEndpointUi, m_value);
        else if (source == kEndpointDevice && ui)
            ui->Set(kEndpointDevice, m_value);
        return;
    }

    if (source == kEndpointDevice) {
        if (ui)
            ui->Set(kEndpointDevice, m_value);
        return;
    }
    if (source != kEndpointUi && source != kEndpointConfig)
        return;

    if (device) {
        const QVariant current = device->Get(source);
        if (current != m_value) {
            if (!deviceReadOnly)
                device->Set(source, m_value);
            if (deviceReadOnly || echoToUi) {
                const QVariant readBack = device->Get(source);
                if (readBack != m_value)
                    m_value = readBack;
            }
        }
    }
    // The endpoint may have been detached by a setter above; look it up again.
    ParamEndpoint* const uiNow = m_endpoints[kEndpointUi];
    if ((echoToUi || source == kEndpointConfig) && uiNow)
        uiNow->Set(source, m_value);
}

void SynParam::BindEndpoint(ParamEndpoint* endpoint)
{
    if (!endpoint)
        return;
    const int type = static_cast<int>(endpoint->Type());
    if (!IsSide(type)) {
        LOG(ERROR) << "SynParam " << m_key << ": endpoint of type " << type << " ignored";
        return;
    }
    m_endpoints[type] = endpoint;
    connect(endpoint, &QObject::destroyed, this, &SynParam::OnEndpointDestroyed, Qt::UniqueConnection);

    if (type != kEndpointUi)
        return;
    if (m_value.isNull() && m_endpoints[kEndpointDevice])
        m_value = m_endpoints[kEndpointDevice]->Get(kEndpointUi);
    if (!m_value.isNull())
        endpoint->Set(kEndpointDevice, m_value);
}

void SynParam::OnEndpointDestroyed(QObject* endpoint)
{
    for (ParamEndpoint*& slot : m_endpoints) {
        if (slot && static_cast<QObject*>(slot) == endpoint) {
            slot = nullptr;
            return;
        }
    }
}

QVariant SynParam::GetValue(EndpointType type) const
{
    ParamEndpoint* const ep = Endpoint(type);
    return ep ? ep->Get(type) : QVariant();
}

QVariant SynParam::ReadConfigValue(const QJsonObject& config) const
{
    const auto it = config.constFind(m_key);
    if (it == config.constEnd())
        return {};
    const QJsonValue v = it.value();
    switch (m_metaTypeId) {
    case QMetaType::Bool: return v.isBool() ? QVariant(v.toBool()) : QVariant();
    case QMetaType::Int: return v.isDouble() ? QVariant(v.toInt()) : QVariant();
    case QMetaType::UInt: return v.isDouble() ? QVariant(static_cast<uint>(v.toInteger())) : QVariant();
    case QMetaType::QString: return v.isString() ? QVariant(v.toString()) : QVariant();
    case QMetaType::Float: return v.isDouble() ? QVariant(static_cast<float>(v.toDouble())) : QVariant();
    default: // 64-bit integers, byte arrays and anything else never come from a profile
        return {};
    }
}

void SynParam::LoadConfig(const QJsonObject& config)
{
    const QVariant v = ReadConfigValue(config);
    if (!v.isNull() && !noConfigLoad)
        SetValue(kEndpointConfig, v);
}

void SynParam::SaveConfig(QJsonObject& config) const
{
    if (m_value.isNull())
        return;
    switch (m_metaTypeId) {
    case QMetaType::Bool: config.insert(m_key, m_value.toBool()); break;
    case QMetaType::Int: config.insert(m_key, m_value.toInt()); break;
    case QMetaType::UInt: config.insert(m_key, static_cast<double>(m_value.toUInt())); break;
    case QMetaType::QString: config.insert(m_key, m_value.toString()); break;
    case QMetaType::Float: config.insert(m_key, static_cast<double>(m_value.toFloat())); break;
    default: break;
    }
}

// ---- ParamSynCenter

ParamSynCenter::ParamSynCenter(QObject* parent, int count) : QObject(parent), m_count(count < 0 ? 0 : count)
{
    m_params.fill(nullptr, m_count);
}

SynParam* ParamSynCenter::Slot(int id, const char* operation) const
{
    if (id < 0 || id >= m_count) {
        LOG(WARNING) << "ParamSynCenter::" << operation << ": parameter id " << id << " outside 0.." << (m_count - 1)
                     << ", ignored";
        return nullptr;
    }
    return m_params[id];
}

SynParam* ParamSynCenter::Param(int id) const { return id >= 0 && id < m_count ? m_params[id] : nullptr; }

void ParamSynCenter::RegisterParam(int id, SynParam* param)
{
    if (id < 0 || id >= m_count) {
        LOG(WARNING) << "ParamSynCenter::RegisterParam: parameter id " << id << " outside 0.." << (m_count - 1)
                     << ", ignored";
        return;
    }
    if (!param)
        return;
    param->setParent(this);
    m_params[id] = param;
}

void ParamSynCenter::BindEndpoint(int id, ParamEndpoint* endpoint)
{
    if (SynParam* p = Slot(id, "BindEndpoint"))
        p->BindEndpoint(endpoint);
}

void ParamSynCenter::SetValue(int id, QVariant value)
{
    if (SynParam* p = Slot(id, "SetValue"))
        p->SetValue(kEndpointUi, std::move(value));
}

void ParamSynCenter::NotifyDeviceChanged(int id)
{
    if (SynParam* p = Slot(id, "NotifyDeviceChanged"))
        p->SetValue(kEndpointDevice, QVariant());
}

QVariant ParamSynCenter::GetValue(int id, EndpointType type) const
{
    SynParam* p = Slot(id, "GetValue");
    if (!p)
        return {};
    QVariant v = p->GetValue(type);
    if (v.isNull() && type == kEndpointConfig)
        v = p->ReadConfigValue(m_config);
    return v;
}

void ParamSynCenter::ClearValues()
{
    for (SynParam* p : m_params) {
        if (p)
            p->ClearValue();
    }
}

void ParamSynCenter::LoadConfig(const QJsonObject& config)
{
    m_config = config;
    for (int id = 0; id < m_count; ++id) {
        if (SynParam* p = m_params[id])
            p->LoadConfig(m_config);
    }
}

void ParamSynCenter::SaveConfig(QJsonObject& config) const
{
    for (SynParam* p : m_params) {
        if (p)
            p->SaveConfig(config);
    }
}
