#pragma once
// Between the service's message and the program's plain property: for the client module, the
// service stand-in and whatever else links the schema library.
#include "THXSDK/ThxProperty.h"
#include "THXSDK/proto/thx_audio_properties.pb.h"

inline ThxProperty FromProto(const thx::proto::Property& m)
{
    ThxProperty p;
    p.id = m.id();
    // An unknown tag stays as it came; readers compare against the tags they know.
    p.type = static_cast<ThxPropertyType>(m.type());
    if (m.has_float_value())
        p.floatValue = m.float_value();
    if (m.has_int_value())
        p.intValue = m.int_value();
    if (m.has_bool_value())
        p.boolValue = m.bool_value();
    if (m.has_string_value())
        p.stringValue = m.string_value();
    p.stringArrayValue.assign(m.string_array_value().begin(), m.string_array_value().end());
    p.floatArrayValue.assign(m.float_array_value().begin(), m.float_array_value().end());
    return p;
}

inline thx::proto::Property ToProto(const ThxProperty& p)
{
    thx::proto::Property m;
    m.set_id(p.id);
    m.set_type(static_cast<thx::proto::PropertyType>(p.type));
    if (p.floatValue)
        m.set_float_value(*p.floatValue);
    if (p.intValue)
        m.set_int_value(*p.intValue);
    if (p.boolValue)
        m.set_bool_value(*p.boolValue);
    if (p.stringValue)
        m.set_string_value(*p.stringValue);
    for (const std::string& s : p.stringArrayValue)
        m.add_string_array_value(s);
    for (float f : p.floatArrayValue)
        m.add_float_array_value(f);
    return m;
}
