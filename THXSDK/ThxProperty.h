#pragma once
// One property of the THX audio-properties service as the program keeps it: the service's
// message in plain types, so that only the client module needs the service's schema library.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The service's type tags, same numbers as on the wire.
enum class ThxPropertyType : int {
    None = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    String = 4,
    StringArray = 5,
    FloatArray = 6,
};

struct ThxProperty {
    std::string id;
    ThxPropertyType type = ThxPropertyType::None;
    std::optional<float> floatValue;
    std::optional<std::int64_t> intValue;
    std::optional<bool> boolValue;
    std::optional<std::string> stringValue;
    std::vector<std::string> stringArrayValue;
    std::vector<float> floatArrayValue;

    static ThxProperty Bool(std::string id, bool value)
    {
        ThxProperty p;
        p.id = std::move(id);
        p.type = ThxPropertyType::Bool;
        p.boolValue = value;
        return p;
    }
    static ThxProperty Float(std::string id, float value)
    {
        ThxProperty p;
        p.id = std::move(id);
        p.type = ThxPropertyType::Float;
        p.floatValue = value;
        return p;
    }
};
